// Reads the input as a file with `zmer`, in blocks on threads. That must give exactly the word types,
// counts and order that counting the whole text cut into lines gives; and reading the file as lines
// must give those lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/frequencylists/textfrequencylist.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/casefold.h"
#include "fuzz/counts.h"
#include "fuzz/scratch.h"

using namespace orvalis;

namespace {

// Small blocks put block ends everywhere: inside CR LF, before a U+0000, in a malformed sequence.
constexpr size_t kBlockBytes[8] = { 0, 1, 2, 3, 7, 16, 100, 4096 };

} // namespace

// The first byte holds the options: bit 0 the UTF-8 locale (else windows-1251 stands in for files
// without a mark), bit 1 case folding, bits 2 to 4 the format (7 stands for an unknown format, which reads
// nothing; the tagged formats have targets of their own), bits 5 to 7 the size of the blocks (0: the
// size zmer chooses) and, with it, one thread or two.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("counting-fuzz");
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const AnsiCodePage ansi { (options & 1) ? "" : "windows-1251" };
    const bool fold = (options & 2) != 0;
    const int formatBits = (options >> 2) & 7;
    const int format = formatBits < kInputFormatCount ? formatBits : formatBits + kAllInputFormatCount;
    const unsigned block = options >> 5;
    file.write(data + 1, size - 1);

    CountingOptions counting { !fold, ansi };
    counting.blockBytes = kBlockBytes[block];
    counting.threads = block == 0 ? 0 : 1 + (block & 1);
    NameList names { fromUtf8(file.path().string()) };
    FrequencyList read;
    if (format == TextFrequencyList) {
        // A list with text counts: refused for its first line, or the counts its reader gives.
        FrequencyList expected;
        TextCounts texts;
        bool refused = false, refusedByZmer = false;
        try {
            readTextFrequencyList(expected, texts, decodeText(bytes, Decoding::Utf8), u"fuzz");
        } catch (const Error&) {
            refused = true;
        }
        try {
            zmer(read, names, format, counting);
        } catch (const Error&) {
            refusedByZmer = true;
        }
        if (refused != refusedByZmer || (!refused && fuzz::counts(read) != fuzz::counts(expected)))
            std::abort();
        return 0;
    }
    zmer(read, names, format, counting);
    if (format >= kInputFormatCount) {
        if (!read.empty())
            std::abort();
        return 0;
    }

    const Decoding decoding = format == StandardText ? Decoding::ByteOrderMark : Decoding::Utf8;
    std::u16string text = decodeText(bytes, decoding, ansi);
    if (readTextFile(file.path(), decoding, ansi) != cutLines(text))
        std::abort();
    if (fold && format != Concordance)
        foldCase(text);
    FrequencyList expected;
    countLinesAs(expected, cutLines(text), format);
    if (fuzz::counts(read) != fuzz::counts(expected))
        std::abort();
    return 0;
}
