/*
 * Builds the lines from hits already held in UTF-16, turning each text back to UTF-8 as it goes.
 * `saveKwicFile` passes the file's write function to `writeKwicLines`, which calls `kwicLine` for
 * each hit, so only one line is built at a time.
 */
#include "analysis/kwic/kwicwriter.h"

#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"

namespace orvalis {

std::string kwicLine(std::u16string_view file, const KwicHit& hit)
{
    std::string line = toUtf8(file); // a byte that is no UTF-8 shows as U+FFFD
    line += '\t';
    line += std::to_string(hit.line);
    line += '\t';
    line += toUtf8(hit.left());
    line += '\t';
    line += toUtf8(hit.keyword());
    line += '\t';
    line += toUtf8(hit.right());
    return line;
}

void writeKwicLines(const NameList& names, size_t count, const std::function<const KwicHit&(size_t)>& hitAt,
    const std::function<void(std::string_view bytes)>& write)
{
    write(kKwicHeader);
    write("\n");
    // With a `count` of 0 the header line is still written, and `hitAt` is never called.
    for (size_t i = 0; i < count; ++i) {
        const KwicHit& hit = hitAt(i);
        std::string line = kwicLine(names[hit.file], hit);
        line += '\n';
        write(line);
    }
}

void saveKwicFile(const std::filesystem::path& file, const NameList& names, size_t count,
    const std::function<const KwicHit&(size_t)>& hitAt)
{
    writeFileWith(file, [&](const std::function<void(std::string_view)>& write) {
        writeKwicLines(names, count, hitAt, write);
    });
}

} // namespace orvalis
