// The reader of frequency lists that works on the bytes gives the same word types, counts and order as
// decoding the whole text and reading it line by line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/frequencylistreader.h"
#include "analysis/linecounting.h"
#include "analysis/textfile.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FrequencyList plain;
    countConcordance(plain, cutLines(decodeText(bytes, Decoding::Utf8)));
    FrequencyList fast;
    size_t reported = 0;
    readFrequencyListBytes(fast, bytes, [&](size_t n) { reported += n; });
    if (reported != size || fast.size() != plain.size())
        std::abort();
    for (size_t i = 0; i < fast.size(); ++i) {
        const auto& a = fast.begin()[i];
        const auto& b = plain.begin()[i];
        if (a.first != b.first || a.second.H != b.second.H)
            std::abort();
    }
    return 0;
}
