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

/// A file opened for reading.
struct OpenedFile
{
    FileDescriptor fd;
    uint64_t size; // a regular file's size; 0 for a pipe, which has none
    uint64_t limit; // the most that may be read (see `readableSize`)
};

/// Opens a file for reading. A folder or a device is refused: a device such as /dev/zero never ends,
/// and one such as a terminal waits for input. A named pipe is opened without waiting for a writer; with
/// none, it reads as empty. A regular file larger than may be read is refused before anything is read.
OpenedFile openForReading(const std::filesystem::path& file);

/// Reads a whole file. Throws "Cannot open file ..." when it cannot be opened or read, or does not fit.
Bytes readBytes(const std::filesystem::path& file);

} // namespace orvalis
