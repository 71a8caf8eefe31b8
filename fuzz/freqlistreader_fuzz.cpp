// The reader of frequency lists that works on the bytes gives the same word types, counts and order as
// decoding the whole text and reading it line by line; so does the reader of files, which reads the
// file in blocks (here of a few bytes, so that lines, CR LF pairs and characters fall across their
// edges).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "analysis/counting/plaincounting.h"
#include "analysis/frequencylists/frequencylistreader.h"
#include "analysis/reading/textfile.h"

using namespace orvalis;

namespace {

bool same(const FrequencyList& a, const FrequencyList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a.begin()[i].first != b.begin()[i].first || a.begin()[i].second.H != b.begin()[i].second.H)
            return false;
    return true;
}

/// A file in memory that each input is written to, named by its descriptor.
const std::string& fileOf(std::string_view bytes)
{
    static const int fd = ::memfd_create("freqlist", 0);
    static const std::string name = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0
        || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FrequencyList plain;
    const SkippedLines skippedLineByLine
        = countConcordance(plain, cutLines(decodeText(bytes, Decoding::Utf8)));
    FrequencyList fast;
    size_t reported = 0;
    const SkippedLines skipped = readFrequencyListBytes(fast, bytes, [&](size_t n) { reported += n; });
    if (reported != size || !same(fast, plain))
        std::abort();
    // Skipped lines: none without a first, the first within the text; the same however it is read.
    if ((skipped.count == 0) != (skipped.firstLine == 0) || skipped.firstLine > size + 1)
        std::abort();
    if (skippedLineByLine.count != skipped.count || skippedLineByLine.firstLine != skipped.firstLine)
        std::abort();
    FrequencyList fromFile;
    reported = 0;
    const SkippedLines skippedInBlocks = readFrequencyListFile(
        fromFile, fileOf(bytes), [&](size_t n) { reported += n; }, 4 + size * 7 % 61);
    if (reported != size || !same(fromFile, plain))
        std::abort();
    if (skippedInBlocks.count != skipped.count || skippedInBlocks.firstLine != skipped.firstLine)
        std::abort();
    return 0;
}
