// Standard output of the commands, every write checked up to the close; and the one line on stderr
// with which a failure ends a command.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace orvalis::cli {

/// Thrown when the reader of standard output went away (EPIPE, with SIGPIPE ignored): the command ends
/// with status 1 and says nothing, as other tools do when `head` has read enough.
class OutputClosed : public std::exception
{
public:
    const char* what() const noexcept override { return "standard output closed"; }
};

/// Standard output, gathered in pieces and written to file descriptor 1. A write that fails throws
/// `Error` "Cannot write to standard output. <the system's reason>." (or `OutputClosed`); so does
/// `close()`, which must end every command that wrote here.
class StandardOutput
{
public:
    StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    void write(std::string_view bytes);
    /// Writes what is gathered and closes standard output, where the system reports the last failures.
    void close();
    /// `write`, for the writers that take a function.
    std::function<void(std::string_view bytes)> sink();

private:
    void flush();

    std::string buffer_;
    bool closed_ = false;
};

/// The user's text when standard output cannot be written: "Cannot write to standard output. <reason>."
std::string cannotWriteStandardOutput(int err);

/// Ends a command that failed: writes the failure's text to stderr (nothing for `OutputClosed`; the
/// "… is too large …" text when memory ran out) and returns the exit status, 1.
int reportFailure(const std::exception& failure);

} // namespace orvalis::cli
