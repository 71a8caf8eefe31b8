// How one analysis run ended, as a value that the front ends decide by.
#pragma once

#include <string>

namespace orvalis {

enum class RunStatus {
    Done, // results shown, or the batch run finished
    Refused, // a name list was empty
    NoData, // fewer than two word types in a frequency list
    NotContained, // the contains flag was set, but the reference corpus does not hold the explored text
    Failed, // a file could not be read or written, or memory ran out
};

struct RunOutcome
{
    RunStatus status = RunStatus::Done;
    std::u16string message; // the text the user was given for it; empty for Done
};

} // namespace orvalis
