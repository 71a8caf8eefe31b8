// Filters of the results table on the worked example (reference.txt {A: 50, B: 2, C: 48}, explore.txt
// {B: 8, A: 2}, all keywords, by MR descending: B A C), as command-line options and as the record both
// front ends fill: the command line's tests and the Output window's run the same cases. A case with
// `secondText` explores explore2.txt {C: 6, A: 4} too: A in both texts, B and C in one text each.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "results/filters.h"

namespace orvalis::test {

struct FilterCase
{
    const char* name;
    std::vector<std::string> options; // "--stop-list" is followed by the stop list file's path
    std::function<void(RowFilters&)> set; // the same filters, but the stop list
    std::string stopWords; // the stop list file's text, when there is one
    std::string kept; // the word types kept, in the table's order
    bool secondText = false; // explore2.txt explored beside explore.txt
};

/// explore2.txt: C x 6, A x 4.
inline const char* const kSecondText = "C C C C C C A A A A";

inline const std::vector<FilterCase>& filterCases()
{
    static const std::vector<FilterCase> cases {
        { "none", {}, [](RowFilters&) {}, "", "B A C" },
        { "min freq", { "--min-freq", "2" }, [](RowFilters& f) { f.minFreq = 2; }, "", "B A" },
        { "min ref freq", { "--min-ref-freq", "40" }, [](RowFilters& f) { f.minRefFreq = 40; }, "", "A C" },
        // C is in no explored text.
        { "min range", { "--min-range", "1" }, [](RowFilters& f) { f.minRange = 1; }, "", "B A" },
        { "min range, types in one text only", { "--min-range", "2" }, [](RowFilters& f) { f.minRange = 2; },
            "", "A", true },
        { "max p", { "--max-p", "0.01" }, [](RowFilters& f) { f.maxP = 0.01; }, "", "B C" },
        { "top", { "--top", "2" }, [](RowFilters& f) { f.top = 2; }, "", "B A" },
        { "stop list", { "--stop-list" }, [](RowFilters&) {}, "A\r\n", "B C" },
        { "together", { "--min-freq", "1", "--top", "1", "--stop-list" },
            [](RowFilters& f) {
                f.minFreq = 1;
                f.top = 1;
            },
            "B\n", "A" },
    };
    return cases;
}

} // namespace orvalis::test
