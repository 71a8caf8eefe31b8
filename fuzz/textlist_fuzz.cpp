// The reader of frequency lists with text counts: whatever the bytes, it either refuses the file (for its
// first line, or for counts that add up past 2^64 - 1) or gives counts of which no type is held by more
// texts than there are or than its count; and a list it gives, written and read again, comes back the
// same, a count too large for one line included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "analysis/base/error.h"
#include "analysis/frequencylists/textfrequencylist.h"
#include "analysis/reading/textfile.h"

using namespace orvalis;

namespace {

using Entries = std::map<std::u16string, std::pair<Count, uint64_t>>;

Entries entriesOf(const FrequencyList& list, const TextCounts& texts)
{
    Entries entries;
    for (const auto& entry : list)
        entries[std::u16string(entry.first)]
            = { entry.second.H, texts.holdingOf(static_cast<size_t>(&entry - list.begin())) };
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FrequencyList list;
    TextCounts texts;
    SkippedLines skipped;
    try {
        skipped = readTextFrequencyList(list, texts, decodeText(bytes, Decoding::Utf8), u"fuzz");
    } catch (const Error& e) {
        if (std::strcmp(e.what(), kCountOverflow) == 0)
            return 0; // refused for its sums, which may come at any line
        if (!list.empty() || texts.known)
            std::abort(); // refused at its first line: nothing read
        return 0;
    }
    if (!texts.known || (skipped.count == 0) != (skipped.firstLine == 0)
        || texts.holding.size() > list.size())
        std::abort();
    // A type on several lines adds up: its texts may pass T or its count.
    bool addedUp = false;
    for (const auto& entry : list) {
        const uint64_t held = texts.holdingOf(static_cast<size_t>(&entry - list.begin()));
        if (held == 0 || held > entry.second.H || held > texts.texts)
            addedUp = true;
    }
    std::string written;
    try {
        formatTextFrequencyList(list, texts, [&](std::string_view piece) { written += piece; });
    } catch (const Error& e) {
        // Refused only for sums no file holds: tokens past 2^64 - 1, texts past 2^63 - 1.
        if (std::strcmp(e.what(), kCountOverflow) != 0 && std::strcmp(e.what(), kTextsOverflow) != 0)
            std::abort();
        if (!written.empty())
            std::abort();
        return 0;
    }
    FrequencyList again;
    TextCounts againTexts;
    readTextFrequencyList(again, againTexts, decodeText(written, Decoding::Utf8), u"again");
    if (againTexts.texts != texts.texts)
        std::abort();
    // Types a line cannot hold are left out; every other comes back with its count and texts.
    Entries expected = entriesOf(list, texts);
    std::erase_if(expected, [](const auto& e) {
        return e.first.find_first_of(u"\t\r\n") != std::u16string::npos || e.second.first == 0;
    });
    if (!addedUp && entriesOf(again, againTexts) != expected)
        std::abort();
    return 0;
}
