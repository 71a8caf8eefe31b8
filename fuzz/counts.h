// The word types of a frequency list in its order, with their counts: what two countings that must
// agree are compared by.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/frequencylists/frequencylist.h"

namespace orvalis::fuzz {

using Counts = std::vector<std::pair<std::u16string, Count>>;

inline Counts counts(const FrequencyList& list)
{
    Counts out;
    for (const auto& [type, box] : list)
        out.emplace_back(type, box.H);
    return out;
}

} // namespace orvalis::fuzz
