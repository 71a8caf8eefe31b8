// Failures the user must see travel as exceptions carrying the exact text; the front end shows them.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvalis {

/// A failure that leaves the running action; what() is the user's text, UTF-8.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The system's reason for errno value `err`, in English and independent of the process locale.
std::string systemReason(int err);

/// The reason given when a file does not fit in memory.
inline constexpr char kFileTooLarge[] = "The file is too large to be read into memory.";

/// The user's text when memory runs out outside the reading of a file.
inline constexpr char kOutOfMemory[] = "Out of memory: the task is too large for the memory available.";

/// The user's text for a failure: what() of an `Error` or any other exception, `kOutOfMemory` when
/// memory ran out.
std::string failureText(const std::exception& failure);

/// "Cannot open file "%s". %s" with the full path and the reason.
[[noreturn]] void throwCannotOpen(const std::filesystem::path& file, const std::string& reason);

/// "Cannot create file "%s". %s" with the full path and the reason.
[[noreturn]] void throwCannotCreate(const std::filesystem::path& file, const std::string& reason);

} // namespace orvalis
