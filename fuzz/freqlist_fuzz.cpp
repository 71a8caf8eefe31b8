// A frequency list written by `formatFrequencyList` and read back as format 5 gives every word type it
// could hold its exact count and nothing else, and the bytes do not depend on the order of filling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/frequencylists/frequencylistwriter.h"
#include "analysis/reading/textfile.h"
#include "fuzz/input.h"

using namespace orvalis;

namespace {

bool isLead(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isTrail(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::string format(const FrequencyList& list, FrequencyListSummary& summary)
{
    std::string bytes;
    summary = formatFrequencyList(list, [&](std::string_view piece) { bytes += piece; });
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each entry: 1 byte type length, the type (UTF-16), 8 bytes count added to the type's count.
    std::vector<std::pair<std::u16string, Count>> entries;
    Count total = 0;
    fuzz::FieldReader input(data, size);
    const auto take = [&](void* out, size_t n) { return input.take(out, n); };
    for (;;) {
        uint8_t length;
        if (!take(&length, 1))
            break;
        std::u16string type;
        for (uint8_t i = 0; i < length % 16; ++i) {
            char16_t c;
            if (!take(&c, 2))
                break;
            type.push_back(c == 0 ? u'0' : c); // a U+0000 ends every text that is read
        }
        // Word types are well-formed UTF-16: a lone surrogate cannot come out of the readers.
        for (size_t i = 0; i < type.size(); ++i) {
            if (isLead(type[i]) && i + 1 < type.size() && isTrail(type[i + 1]))
                ++i;
            else if (isLead(type[i]) || isTrail(type[i]))
                type[i] = u'?';
        }
        Count count = 1;
        take(&count, 8);
        // The list's tokens stay within 2^64 - 1, as the writer requires.
        if (__builtin_add_overflow(total, count, &total))
            break;
        entries.emplace_back(std::move(type), count);
    }

    FrequencyList forward, backward;
    for (const auto& [type, count] : entries)
        forward[type].H += count;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        backward[it->first].H += it->second;
    FrequencyListSummary summary, again;
    const std::string bytes = format(forward, summary);
    if (format(backward, again) != bytes)
        std::abort();

    std::map<std::u16string, Count> expected;
    uint64_t leftOut = 0, zero = 0;
    for (const auto& [type, box] : forward) {
        if (box.H == 0)
            ++zero;
        else if (type.find_first_of(u"\t\r\n") != std::u16string::npos)
            ++leftOut;
        else
            expected[std::u16string(type)] = box.H;
    }
    if (summary.types != expected.size() || summary.leftOutTypes != leftOut || summary.zeroTypes != zero)
        std::abort();

    FrequencyList read;
    countConcordance(read, cutLines(decodeText(bytes, Decoding::Utf8)));
    std::map<std::u16string, Count> got;
    for (const auto& [type, box] : read)
        got[std::u16string(type)] = box.H;
    if (got != expected)
        std::abort();
    return 0;
}
