// Word type patterns as the find box takes them: any text is a pattern or an Error, never a crash; a
// row found is one of the rows, and it matches again when asked alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "analysis/base/error.h"
#include "analysis/text/utf.h"
#include "results/filters.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256)
        return 0; // a pattern as long as a user types; longer ones only slow the search down
    static const Results rows = [] {
        Results r;
        for (const char16_t* type : { u"Emma", u"the", u"The", u"\u010Dal", u"", u"a b", u"x\u0301", u"12" })
            r.Data.append(type, TDatova {});
        return r;
    }();
    const std::u16string pattern = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const bool caseSensitive : { true, false }) {
        try {
            WordMatcher matcher(pattern, caseSensitive);
            const std::optional<size_t> row = findRow(rows, matcher, size % rows.Data.count());
            if (row && (*row >= rows.Data.count() || !matcher.matches(rows.Data.text(*row))))
                std::abort();
        } catch (const Error&) {
        }
    }
    return 0;
}
