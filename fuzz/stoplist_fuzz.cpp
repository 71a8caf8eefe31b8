// Stop lists: any bytes give word types without a line break, never more than the bytes have lines,
// and folding the case never gives more word types than keeping it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "results/filters.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto exact = parseStopList(bytes, true);
    const auto folded = parseStopList(bytes, false);
    size_t lines = 1;
    for (const char c : bytes)
        lines += c == '\n';
    if (exact.size() > lines || folded.size() > exact.size())
        std::abort();
    for (const auto* words : { &exact, &folded })
        for (const std::u16string& word : *words)
            if (word.empty() || word.find(u'\n') != std::u16string::npos)
                std::abort();
    return 0;
}
