/*
 * Turns a frequency list in memory into sorted UTF-8 lines and puts them in a file. entriesToWrite
 * picks and orders the entries, putEntries gathers their lines into pieces, and
 * formatFrequencyList joins the two with the line form of format 5. Both steps fill one summary:
 * the first counts what is left out, the second what is written. The chosen entries are pointers
 * into the list, so the list must not change until the last piece is out. writeFrequencyList runs
 * all this inside the safe write.
 */
#include "analysis/frequencylists/frequencylistwriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/utf.h"

namespace orvalis {

namespace {

bool lineCanHold(std::u16string_view type)
{
    return type.find_first_of(u"\t\r\n") == std::u16string_view::npos;
}

void appendLine(std::string& out, const std::string& type, Count count)
{
    out += type;
    out += '\t';
    // The largest count, 2^64 - 1, has 20 digits, so to_chars cannot run short of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out.append(digits, end);
    out += '\n';
}

} // namespace

std::vector<const FrequencyList::Entry*> entriesToWrite(
    const FrequencyList& list, FrequencyListSummary& summary, Count largestCount)
{
    // Refused before a byte is handed over: the summary's sums below cannot pass 2^64 - 1 then.
    (void)tokenTotal(list);
    std::vector<const FrequencyList::Entry*> entries;
    entries.reserve(list.size());
    for (const auto& entry : list) {
        // Zero is tested first: a type with a tab and a count of 0 goes to zeroTypes, not to
        // leftOutTypes.
        if (entry.second.H == 0) {
            ++summary.zeroTypes;
        } else if (!lineCanHold(entry.first) || entry.second.H > largestCount) {
            ++summary.leftOutTypes;
            summary.leftOutTokens += entry.second.H;
        } else {
            entries.push_back(&entry);
        }
    }
    // std::u16string compares code unit by code unit, as unsigned 16-bit values.
    std::sort(
        entries.begin(), entries.end(), [](const FrequencyList::Entry* a, const FrequencyList::Entry* b) {
            if (a->second.H != b->second.H)
                return a->second.H > b->second.H;
            return a->first < b->first;
        });
    return entries;
}

void putEntries(const std::vector<const FrequencyList::Entry*>& entries, FrequencyListSummary& summary,
    std::string head, const std::function<void(std::string_view bytes)>& put,
    const std::function<void(std::string& out, const FrequencyList::Entry& entry)>& line)
{
    constexpr size_t kPiece = size_t { 1 } << 20;
    std::string out = std::move(head);
    // The size is looked at only after an entry's lines are in, so a piece can pass 1 MiB; the
    // spare 4096 bytes take a short overrun without a new allocation.
    out.reserve(kPiece + 4096);
    for (const FrequencyList::Entry* entry : entries) {
        line(out, *entry);
        ++summary.types;
        summary.tokens += entry->second.H;
        if (out.size() >= kPiece) {
            put(out);
            out.clear();
        }
    }
    if (!out.empty())
        put(out);
}

FrequencyListSummary formatFrequencyList(
    const FrequencyList& list, const std::function<void(std::string_view bytes)>& put)
{
    FrequencyListSummary summary;
    const std::vector<const FrequencyList::Entry*> entries = entriesToWrite(list, summary, kMaxCount);

    std::string head;
    if (!entries.empty() && entries.front()->first.starts_with(u'\uFEFF'))
        head = "\xEF\xBB\xBF";
    putEntries(
        entries, summary, std::move(head), put, [](std::string& out, const FrequencyList::Entry& entry) {
            const std::string type = toUtf8(entry.first);
            // A count of 2^64 - 1 makes three lines: 2^63 - 1 twice, then 1.
            forEachLineCount(entry.second.H, [&](Count count, bool) { appendLine(out, type, count); });
        });
    return summary;
}

FrequencyListSummary writeFrequencyList(const std::filesystem::path& file, const FrequencyList& list)
{
    FrequencyListSummary summary;
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) {
        // Through a stream of its own on a copy of the descriptor, which the safe write closes itself.
        const int copy = ::dup(fd);
        std::FILE* out = copy < 0 ? nullptr : ::fdopen(copy, "wb");
        if (!out) {
            const int err = errno;
            if (copy >= 0)
                ::close(copy);
            return err;
        }
        int err = 0;
        // Cleared so that a short write that sets no errno is reported as EIO and not as an older
        // error.
        errno = 0;
        summary = formatFrequencyList(list, [&](std::string_view bytes) {
            if (err == 0 && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
                err = errno != 0 ? errno : EIO;
        });
        // fclose writes out what the stream still buffers, so a full disk may show only here.
        if (std::fclose(out) != 0 && err == 0)
            err = errno != 0 ? errno : EIO;
        return err;
    });
    return summary;
}

} // namespace orvalis
