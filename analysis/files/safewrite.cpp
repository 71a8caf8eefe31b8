#include "analysis/files/safewrite.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "analysis/files/filenames.h"

namespace orvalis {

namespace {

mode_t currentUmask()
{
    // Reading the mask from /proc leaves it untouched for other threads.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

/// The file that a name finally denotes, after every symbolic link on the way.
std::filesystem::path followLinks(const std::filesystem::path& file)
{
    std::filesystem::path target = file;
    for (int hops = 0;; ++hops) {
        struct stat st = {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        if (hops == 40)
            throwCannotCreate(file, systemReason(ELOOP));
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec)
            throwCannotCreate(file, systemReason(ec.value()));
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
}

/// Writes the bytes that `content` produces, in chunks; 0 on success, else the errno value of the
/// first failed write (nothing is written after it).
int writeContent(int fd, const FileContent& content)
{
    constexpr size_t kChunk = 1 << 20;
    std::string buffer;
    int err = 0;
    content([&](std::string_view bytes) {
        if (err != 0)
            return;
        buffer += bytes;
        if (buffer.size() >= kChunk) {
            err = writeAll(fd, buffer);
            buffer.clear();
        }
    });
    return err != 0 ? err : writeAll(fd, buffer);
}

/// Writes the file's content: UTF-8 with byte-order mark, CR LF after every line.
int writeLines(int fd, const Lines& lines, LineBytes bytes)
{
    return writeContent(fd, [&](const std::function<void(std::string_view)>& write) {
        write("\xEF\xBB\xBF");
        for (const std::u16string& line : lines) {
            write(bytes == LineBytes::FileNames ? nameToBytes(line) : toUtf8(line));
            write("\r\n");
        }
    });
}

/// Devices and pipes cannot be replaced by renaming: they are written as they are.
void writeInPlace(
    const std::filesystem::path& file, const std::filesystem::path& target, const FileWriter& write)
{
    // Non-blocking open, so that a pipe without a reader fails instead of hanging.
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwCannotCreate(file, systemReason(errno));
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (int err = write(fd.get(), target))
        throwCannotCreate(file, systemReason(err));
    if (::close(fd.release()) != 0)
        throwCannotCreate(file, systemReason(errno));
}

} // namespace

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

void writeFileSafely(const std::filesystem::path& file, const FileWriter& write)
{
    const std::filesystem::path target = followLinks(file);

    struct stat old = {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throwCannotCreate(file, systemReason(EISDIR));
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(file, target, write);
        return;
    }
    // A file that may not be written is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throwCannotCreate(file, systemReason(errno));
    const mode_t mode = exists ? (old.st_mode & 0777) : (0666 & ~currentUmask());

    // The new content goes to a hidden file beside the target and replaces it only when complete.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string hidden = ".";
    hidden.append(target.filename().string(), 0, 200); // room for the suffix within a name's 255 bytes
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throwCannotCreate(file, systemReason(errno));

    int err = 0;
    if (::fchmod(fd, mode) != 0)
        err = errno;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keep the old owner and group where the system lets us.
        [[maybe_unused]] const bool kept = ::fchown(fd, old.st_uid, old.st_gid) == 0
            || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    }
    if (err == 0) {
        try {
            err = write(fd, std::filesystem::path(temporary));
        } catch (const std::bad_alloc&) {
            err = ENOMEM;
        } catch (...) {
            ::close(fd);
            ::unlink(temporary.c_str());
            throw;
        }
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temporary.c_str());
        throwCannotCreate(file, systemReason(err));
    }

    // Make the rename itself durable; the content is already safe, so a failure here is not reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void writeFileWith(const std::filesystem::path& file, const FileContent& content)
{
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) { return writeContent(fd, content); });
}

void writeTextFile(const std::filesystem::path& file, const Lines& lines, LineBytes bytes)
{
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) { return writeLines(fd, lines, bytes); });
}

void writeBinaryFile(const std::filesystem::path& file, std::string_view bytes)
{
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) { return writeAll(fd, bytes); });
}

} // namespace orvalis
