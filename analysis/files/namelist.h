// The name list of input files: its cleaning, and the bytes of the files it names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/base/progress.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// The name-list cleaning of `zmer`: empty lines dropped, ".txt" appended to names without an
/// extension, names of no regular file dropped.
void cleanNameList(NameList& names);

/// The names that the cleaning drops although they are not empty, as it tried them (".txt" appended
/// where it appends it), in list order; and whether a pipe is among them.
struct LeftOutNames
{
    NameList names;
    bool pipes = false;
};
LeftOutNames leftOutNames(const NameList& names);

/// True if the name has an extension: the last of '.' and '/' in it is a '.'.
bool hasExtension(std::u16string_view name);

/// The bytes of the named files together (those whose size can be found).
uint64_t totalBytes(const NameList& names);

/// The total of the phase that the run has begun: the bytes of all files to read.
void startProgress(const NameList& names, RunProgress& progress);

/// Starts the phase as startProgress does, and returns what a reader calls with the bytes it has just
/// read: it advances the progress and throws when the run was cancelled. Empty without a progress.
std::function<void(size_t)> progressByBytes(const NameList& names, RunProgress* progress);

} // namespace orvalis
