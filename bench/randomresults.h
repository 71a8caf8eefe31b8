// A results list for the benchmarks, the same in every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "results/resultslist.h"

namespace orvalis::bench {

/// Word types of 2 to 14 letters, some capitalised or accented; most MR values are exactly 1 as in real
/// results, the rest spread over several orders of magnitude. Reference counts below `maxF`, explored
/// counts below `maxFSub`.
inline ResultsList randomResults(size_t rows, uint32_t maxF, uint32_t maxFSub)
{
    std::mt19937 random(42);
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzáčéěíňóřšťúůýž";
    const size_t letterCount = std::size(letters) - 1;
    ResultsList list;
    list.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        std::u16string word;
        const size_t length = 2 + random() % 13;
        for (size_t k = 0; k < length; ++k)
            word += letters[random() % (k == 0 ? 26 : letterCount)];
        if (random() % 10 == 0)
            word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
        TDatova d;
        d.LPR = random() % 10 < 7 ? 1.0 : std::ldexp(static_cast<double>(random() % 100000 + 1), -10);
        d.F = random() % maxF;
        d.FSub = random() % maxFSub;
        d.LCL = d.FSub / 2;
        d.UCL = d.FSub * 2 + 1;
        list.append(std::move(word), d);
    }
    return list;
}

} // namespace orvalis::bench
