// Searches the input, read as a file, for word types that the counting found in it: the hits of each
// must be exactly as many as its count, whatever the format, the case setting and the blocks, and no
// context may hold a tab or a line break. Running text is searched both straight from its bytes (on two
// threads, unless the blocks are tiny) and decoded: the hits must be the same, texts and lines and all,
// and so must their places among the file's tokens, which must be as many as the counting counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/counting/counting.h"
#include "analysis/files/filenames.h"
#include "analysis/kwic/kwic.h"
#include "analysis/kwic/kwicdispersion.h"
#include "fuzz/scratch.h"

using namespace orvalis;

namespace {

constexpr size_t kBlockBytes[8] = { 0, 1, 2, 3, 7, 16, 100, 4096 };

bool hasBreak(std::u16string_view text)
{
    return text.find_first_of(u"\t\r\n") != std::u16string_view::npos;
}

bool sameHits(const KwicHits& a, const KwicHits& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].file != b[i].file || a[i].line != b[i].line || a[i].left() != b[i].left()
            || a[i].keyword() != b[i].keyword() || a[i].right() != b[i].right())
            return false;
    return true;
}

/// The places of the hits of `type`, every token of the file counted.
KwicDispersion placed(const NameList& names, int format, std::u16string_view type, KwicOptions options)
{
    options.positions = true;
    NameList again = names;
    KwicDispersion dispersion;
    KwicDispersionSink sink(dispersion);
    findInContext(again, format, type, options, sink);
    return dispersion;
}

bool samePlaces(const KwicDispersion& a, const KwicDispersion& b, uint64_t tokens, Count hits)
{
    if (a.files.size() != 1 || b.files.size() != 1)
        return false;
    const FileDispersion& x = a.files[0];
    const FileDispersion& y = b.files[0];
    return x.tokens == tokens && y.tokens == tokens && x.hits == hits && y.hits == hits
        && x.places == y.places;
}

} // namespace

// The first byte holds the options: bit 0 the UTF-8 locale (else windows-1251 stands in for files
// without a mark, or windows-1252 where bits 2 to 4 are 5 to 7), bit 1 case folding, bits 2 to 4 the
// format (0 to 4, 5 to 7 as 0 to 2), bits 5 to 7 the size of the blocks. The second byte is the width
// of the contexts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("kwic-fuzz");
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const bool fold = (options & 2) != 0;
    const int format = ((options >> 2) & 7) % 5;
    const AnsiCodePage ansi { (options & 1) ? ""
            : ((options >> 2) & 7) >= 5     ? "windows-1252"
                                            : "windows-1251" };
    file.write(data + 2, size - 2);

    NameList names { pathToName(file.path()) };
    FrequencyList list;
    zmer(list, names, format, CountingOptions { !fold, ansi });

    KwicOptions search;
    search.caseSensitive = !fold;
    search.ansiCodePage = ansi;
    search.width = data[1] % 50;
    search.blockBytes = kBlockBytes[options >> 5];
    // Tiny blocks are searched on one thread: handing each to another would take most of the time.
    search.threads = search.blockBytes == 0 || search.blockBytes >= 16 ? 2 : 1;
    KwicOptions decoded = search;
    decoded.fromBytes = false;
    uint64_t tokens = 0;
    for (const auto& [type, box] : list)
        tokens += box.H;
    size_t checked = 0;
    for (const auto& [type, box] : list) {
        // Every type of a short list; of a long one a few.
        if (list.size() > 16 && (checked++ % (list.size() / 4 + 1)) != 0)
            continue;
        KwicHits hits;
        NameList again = names;
        findInContext(again, format, type, search, hits);
        if (hits.size() != box.H)
            std::abort();
        if (format == StandardText) {
            KwicHits slow;
            NameList third = names;
            findInContext(third, format, type, decoded, slow);
            if (!sameHits(hits, slow))
                std::abort();
            if (!samePlaces(
                    placed(names, format, type, search), placed(names, format, type, decoded), tokens, box.H))
                std::abort();
        }
        for (const KwicHit& hit : hits)
            if (hasBreak(hit.left()) || hasBreak(hit.keyword()) || hasBreak(hit.right()) || hit.line == 0)
                std::abort();
    }
    return 0;
}
