// Opening files and reading them whole: the descriptors and buffers that reading and writing share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "analysis/memory/largememory.h"

namespace orvalis {

/// Closes a descriptor at the end of its scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : fd_(other.release())
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

/// The deleter of a block of `allocateBytes`, by its older name.
using FreeDeleter = LargeDeleter;

/// A file's bytes; the buffer is not zeroed before the file fills it.
struct Bytes
{
    std::unique_ptr<char[], LargeDeleter> data;
    size_t size = 0;

    std::string_view view() const { return { data.get(), size }; }
};

/// An uninitialised buffer. A large one asks for huge pages: filling it then costs far fewer page
/// faults. Throws std::bad_alloc.
std::unique_ptr<char[], LargeDeleter> allocateBytes(size_t capacity);

inline constexpr char kFileChanged[] = "The file changed while it was read.";

/// What shows that a regular file changed: its size and its time of last change.
struct FileStamp
{
    bool regular = false; // a pipe has no stamp
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds
};

/// A file opened for reading.
struct OpenedFile
{
    FileDescriptor fd;
    uint64_t size; // a regular file's size; 0 for a pipe, which has none
    uint64_t limit; // the most that may be read (see `readableSize`)
    FileStamp stamp; // as it was opened
};

/// Throws "Cannot open file ...: The file changed while it was read." when the regular file open at `fd`
/// no longer has the size and time of `stamp`, or when `bytesRead` (all of it, read to its end) is not
/// that size: what was read may mix its old and new content.
void checkUnchanged(int fd, const std::filesystem::path& file, const FileStamp& stamp, uint64_t bytesRead);

/// Opens a file for reading. A folder or a device is refused: a device such as /dev/zero never ends,
/// and one such as a terminal waits for input. A named pipe is opened without waiting for a writer; with
/// none, it reads as empty. A regular file larger than may be read is refused before anything is read.
OpenedFile openForReading(const std::filesystem::path& file);

/// Reads a whole file. Throws "Cannot open file ..." when it cannot be opened or read, or does not fit.
Bytes readBytes(const std::filesystem::path& file);

} // namespace orvalis
