// Running text (format 0) counted in blocks, cut straight from the bytes where the encoding allows,
// against the plain reading: the whole file decoded, cut into lines, folded and counted line by line.
// Both must give the same word types, counts and order of first tokens.
//
// The input is built from fragments chosen for the edges of cutting bytes: ASCII letters and words of
// every length around 8 and 16, letters beyond ASCII inside words, characters that are letters only
// once folded (the Kelvin sign, the dotted capital I), separators beyond ASCII, a pair of surrogates,
// line breaks, a U+0000 and malformed bytes; or, in raw mode, the bytes as they come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/casefold.h"
#include "fuzz/counts.h"
#include "fuzz/scratch.h"

using namespace orvalis;

namespace {

constexpr std::string_view kFragments[] = {
    "a", "Z", "the", "The", "THE", "eight8ch", "Eightchr", "ninechars", "sixteencharacter",
    "Seventeencharacte",
    "\xC3\xA9", // é
    "\xC3\x89", // É
    "\xC4\xB0", // İ, folds to i
    "\xC3\x9F", // ß
    "\xE1\xBA\x9E", // ẞ
    "\xCE\xA3", // Σ
    "\xCF\x82", // ς
    "\xCF\x83", // σ
    "\xE2\x84\xAA", // Kelvin sign, folds to k
    "\xE2\x80\x99", // right single quotation mark: a separator
    "\xE2\x80\x94", // em dash
    "\xF0\x9F\x98\x80", // outside the BMP
    "\xD8\xA3", // Arabic alef with hamza above
    " ", " ", "  ", "\t", "\r\n", "\r", "\n", ",", "-", "1", "@", "[", "`", "{", std::string_view("\0", 1),
    "\x80", // malformed in UTF-8, a letter-less sign in Windows-1252
    "\xE9", // malformed in UTF-8, é in Windows-1252
    "\x8A", // malformed in UTF-8, Š in Windows-1252
    "\xC3", // a lead byte alone
    "\xEF\xBB\xBF", // a byte-order mark, where it is no mark
};

// Small blocks put block ends everywhere: inside a token, in a multi-byte sequence, before a U+0000.
constexpr size_t kBlockBytes[8] = { 0, 1, 2, 3, 5, 8, 64, 100 };

} // namespace

// The first byte holds the options: bit 0 case folding; bits 1 and 2 the reading (0: a UTF-8 locale,
// 1: the same after a byte-order mark, 2: Windows-1252 for files without a mark, 3: a UTF-8 locale and
// the bytes taken raw); bits 3 to 5 the size of the blocks; bit 6 two threads, else one. Every further
// byte picks a fragment.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("runningtext-fuzz");
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const bool fold = (options & 1) != 0;
    const unsigned reading = (options >> 1) & 3;
    std::string bytes = reading == 1 ? "\xEF\xBB\xBF" : "";
    if (reading == 3) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        for (size_t i = 1; i < size; ++i)
            bytes += kFragments[data[i] % std::size(kFragments)];
    }
    const AnsiCodePage ansi { reading == 2 ? "windows-1252" : "" };
    file.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    CountingOptions counting { !fold, ansi };
    counting.blockBytes = kBlockBytes[(options >> 3) & 7];
    counting.threads = (options & 0x40) != 0 ? 2 : 1;
    NameList names { fromUtf8(file.path().string()) };
    FrequencyList read;
    zmer(read, names, StandardText, counting);

    std::u16string text = decodeText(bytes, Decoding::ByteOrderMark, ansi);
    if (fold)
        foldCase(text);
    FrequencyList expected;
    countText(expected, cutLines(text));
    if (fuzz::counts(read) != fuzz::counts(expected))
        std::abort();
    return 0;
}
