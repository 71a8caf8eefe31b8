/*
 * Gathers output in a buffer of up to 64 KiB for file descriptor 1 and turns a failed write into
 * an exception, which reportFailure turns into exit status 1. Bytes still gathered go out only
 * through close, so a command that skips it loses them.
 */
#include "cli/output.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/files/safewrite.h"

namespace orvalis::cli {

namespace {

constexpr size_t kPiece = size_t { 64 } << 10;

[[noreturn]] void throwWriteFailure(int err)
{
    if (err == EPIPE)
        throw OutputClosed();
    throw Error(cannotWriteStandardOutput(err));
}

} // namespace

std::string cannotWriteStandardOutput(int err)
{
    std::string reason = systemReason(err);
    if (!reason.empty() && reason.back() != '.')
        reason += '.';
    return "Cannot write to standard output. " + reason;
}

StandardOutput::StandardOutput()
{
    buffer_.reserve(kPiece);
}

void StandardOutput::write(std::string_view bytes)
{
    // Flushing first keeps the order: with 60 KiB gathered and 10 KiB coming, the 60 go out and
    // the 10 start the next piece.
    if (buffer_.size() + bytes.size() > kPiece)
        flush();
    if (bytes.size() >= kPiece) {
        if (const int err = writeAll(STDOUT_FILENO, bytes))
            throwWriteFailure(err);
        return;
    }
    buffer_.append(bytes);
}

void StandardOutput::flush()
{
    if (buffer_.empty())
        return;
    const int err = writeAll(STDOUT_FILENO, buffer_);
    // Emptied before the throw, so that a later close does not write the same bytes again.
    buffer_.clear();
    if (err)
        throwWriteFailure(err);
}

void StandardOutput::close()
{
    if (closed_)
        return;
    flush();
    closed_ = true;
    // A file system may report a failed write only here; EINTR leaves the descriptor closed on Linux.
    const int err = ::close(STDOUT_FILENO) != 0 && errno != EINTR ? errno : 0;
    // Descriptor 1 stays taken, so that no file opened later (an export, a plot) becomes standard output.
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0 && null != STDOUT_FILENO) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    // Thrown last, when descriptor 1 is already taken again.
    if (err)
        throwWriteFailure(err);
}

std::function<void(std::string_view bytes)> StandardOutput::sink()
{
    return [this](std::string_view bytes) { write(bytes); };
}

int reportFailure(const std::exception& failure)
{
    if (dynamic_cast<const OutputClosed*>(&failure))
        return 1;
    std::cerr << failureText(failure) << '\n';
    return 1;
}

} // namespace orvalis::cli
