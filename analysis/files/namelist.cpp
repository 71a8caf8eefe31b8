/*
 * Decides which names stand for regular files and measures those files for the progress display.
 * `cleanNameList` edits the list in place, while `leftOutNames` applies the same rules to report
 * what it drops, so a change to one belongs in the other.
 */
#include "analysis/files/namelist.h"

#include <cstdint>
#include <system_error>

#include "analysis/files/filenames.h"

namespace orvalis {

namespace {

bool isRegularFile(const std::u16string& name)
{
    // With an error code the call does not throw for a missing or unreachable file: it returns
    // false, and the name counts as no file.
    std::error_code ec;
    // Follows symbolic links: a link to a regular file counts, a directory or a device does not.
    return std::filesystem::is_regular_file(nameToPath(name), ec);
}

bool isPipe(const std::u16string& name)
{
    std::error_code ec;
    // A named pipe, or what a shell's <(...) gives: /dev/fd/N, a link to a pipe.
    return std::filesystem::is_fifo(nameToPath(name), ec);
}

} // namespace

bool hasExtension(std::u16string_view name)
{
    const size_t last = name.find_last_of(u"./");
    // A dot before the last slash does not count: "a.b/c" has no extension, but ".profile" has
    // one.
    return last != std::u16string_view::npos && name[last] == u'.';
}

void cleanNameList(NameList& names)
{
    size_t position = 0;
    while (position < names.size()) {
        std::u16string& name = names[position];
        if (name.empty()) {
            // The next name moves into this place, so `position` stays. `name` must not be used
            // after the erase.
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(position));
            continue;
        }
        // Comes before the file check: "notes" is looked for only as "notes.txt", even if a file
        // "notes" exists.
        if (!hasExtension(name))
            name += u".txt";
        if (isRegularFile(name))
            ++position;
        else
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

LeftOutNames leftOutNames(const NameList& names)
{
    LeftOutNames left;
    for (const std::u16string& given : names) {
        if (given.empty())
            continue;
        const std::u16string name = hasExtension(given) ? given : given + u".txt";
        if (isRegularFile(name))
            continue;
        left.names.push_back(name);
        left.pipes = left.pipes || isPipe(name);
    }
    return left;
}

uint64_t totalBytes(const NameList& names)
{
    uint64_t total = 0;
    for (const std::u16string& name : names) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(nameToPath(name), ec);
        // On an error `file_size` returns the largest value of its type, which would spoil the
        // sum.
        if (!ec)
            total += size;
    }
    return total;
}

void startProgress(const NameList& names, RunProgress& progress)
{
    progress.startPhase(progress.snapshot().phase, totalBytes(names));
}

std::function<void(size_t)> progressByBytes(const NameList& names, RunProgress* progress)
{
    if (!progress)
        return {};
    startProgress(names, *progress);
    // The function keeps the bare pointer, so the progress must outlive it. Bytes are counted
    // before the check for cancelling, so the last block read is included even when this throws.
    return [progress](size_t bytes) {
        progress->advance(bytes);
        progress->throwIfCancelled();
    };
}

} // namespace orvalis
