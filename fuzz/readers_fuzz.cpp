// Decodes the input both ways and counts it with every reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/casefold.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Bit 0 picks the code page and bit 1 the folding, so a first byte of 2 reads as windows-1251
    // and folds the case.
    const uint8_t options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const AnsiCodePage ansi { (options & 1) ? "" : "windows-1251" };
    for (Decoding decoding : { Decoding::ByteOrderMark, Decoding::Utf8 }) {
        std::u16string text = decodeText(bytes, decoding, ansi);
        if (options & 2)
            foldCase(text);
        // Folding comes before the cutting, so the readers below all see the folded text.
        const Lines lines = cutLines(text);
        FrequencyList list;
        // The readers all add to the one list, so later ones also meet word types that are already
        // there. No counts are compared.
        countText(list, lines);
        countArabicText(list, lines);
        countLines(list, lines);
        countDelimited(list, lines, u' ');
        countDelimited(list, lines, u'\t');
        countConcordance(list, lines);
    }
    return 0;
}
