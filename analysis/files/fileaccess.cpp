/*
 * Opens a file, refuses folders, devices and files too large to hold, and reads the rest whole
 * into memory. `openForReading` returns the descriptor with the size, limit and stamp taken at
 * opening. `readBytes` reads to the end, then hands its byte count and that stamp to
 * `checkUnchanged`, which compares them with the file's state after the read.
 */
#include "analysis/files/fileaccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>

#include "analysis/base/error.h"
#include "analysis/memory/largememory.h"

namespace orvalis {

namespace {

constexpr char kDevice[] = "It is a device, not a file.";

/// The largest file that may be read: its bytes are held whole, and half of memory and swap leaves
/// room for what is made of them.
uint64_t readableSize()
{
    struct sysinfo info = {};
    if (::sysinfo(&info) != 0)
        return UINT64_MAX;
    // `sysinfo` counts in units of `mem_unit` bytes. With 4 GiB of memory and 2 GiB of swap the
    // limit is 3 GiB.
    const uint64_t memory = (static_cast<uint64_t>(info.totalram) + info.totalswap) * info.mem_unit;
    return memory / 2;
}

FileStamp stampOf(const struct stat& st)
{
    // The default stamp has `regular` false, which makes `checkUnchanged` return at once for a
    // pipe.
    if (!S_ISREG(st.st_mode))
        return {};
    // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005.
    return { true, static_cast<uint64_t>(st.st_size),
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

} // namespace

void checkUnchanged(int fd, const std::filesystem::path& file, const FileStamp& stamp, uint64_t bytesRead)
{
    if (!stamp.regular)
        return;
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        throwCannotOpen(file, systemReason(errno));
    const FileStamp now = stampOf(st);
    // The byte count is compared too, since size and time describe the file only at two moments
    // and not what the reads returned.
    if (now.size != stamp.size || now.modified != stamp.modified || bytesRead != stamp.size)
        throwCannotOpen(file, kFileChanged);
}

std::unique_ptr<char[], LargeDeleter> allocateBytes(size_t capacity)
{
    return std::unique_ptr<char[], LargeDeleter>(static_cast<char*>(allocateLarge(capacity)));
}

OpenedFile openForReading(const std::filesystem::path& file)
{
    // `O_NONBLOCK` keeps the opening of a named pipe from waiting for a writer. The checks below
    // ask the open descriptor, not the path, so they judge the very file that is read even if the
    // name comes to mean another.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwCannotOpen(file, systemReason(errno));
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        throwCannotOpen(file, systemReason(errno));
    // Opening a folder read-only succeeds on Linux, so it has to be refused here, with the
    // system's own reason.
    if (S_ISDIR(st.st_mode))
        throwCannotOpen(file, systemReason(EISDIR));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        throwCannotOpen(file, kDevice);
    // Reads wait for data again, as reads of a pipe should.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // With the flag left on, a pipe whose writer has sent nothing yet would fail with `EAGAIN`,
    // which `readBytes` reports as an error.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwCannotOpen(file, systemReason(errno));
    // A pipe counts as 0 here and so passes the size check; its real length shows only while it is
    // read.
    const uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    const uint64_t limit = readableSize();
    if (size > limit)
        throwCannotOpen(file, kFileTooLarge);
    return OpenedFile { std::move(fd), size, limit, stampOf(st) };
}

Bytes readBytes(const std::filesystem::path& file)
{
    const OpenedFile opened = openForReading(file);
    const FileDescriptor& fd = opened.fd;
    const uint64_t limit = opened.limit;
    const uint64_t expected = opened.size;

    Bytes bytes;
    try {
        // One byte more than expected, so that the end of the file shows without a second buffer.
        size_t capacity = static_cast<size_t>(expected) + 1;
        bytes.data = allocateBytes(capacity);
        for (;;) {
            // A full buffer does not mean the end; only a read of 0 bytes does. A regular file
            // that keeps its size never gets here, thanks to the spare byte, while a pipe starts
            // with room for 1 byte.
            if (bytes.size == capacity) {
                // The file grew, or has no size of its own (a pipe).
                if (capacity > limit)
                    throwCannotOpen(file, kFileTooLarge);
                capacity = static_cast<size_t>(
                    std::min<uint64_t>(std::max<size_t>(capacity * 2, 1 << 16), limit + 1));
                auto larger = allocateBytes(capacity);
                std::memcpy(larger.get(), bytes.data.get(), bytes.size);
                bytes.data = std::move(larger);
            }
            const ssize_t n = ::read(fd.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
            if (n < 0) {
                // A signal interrupted the call before any data came, so the read is tried again.
                if (errno == EINTR)
                    continue;
                throwCannotOpen(file, systemReason(errno));
            }
            if (n == 0)
                break;
            bytes.size += static_cast<size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        throwCannotOpen(file, kFileTooLarge);
    }
    checkUnchanged(fd.get(), file, opened.stamp, bytes.size);
    return bytes;
}

} // namespace orvalis
