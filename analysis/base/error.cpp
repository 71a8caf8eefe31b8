/*
 * Turns system error numbers, exceptions and file failures into the user's text, and throws file
 * failures and count overflow as `Error`.
 */
#include "analysis/base/error.h"

#include "analysis/base/count.h"

#include <cstring>
#include <new>

namespace orvalis {

std::string systemReason(int err)
{
    // strerrordesc_np gives the English text whatever LC_MESSAGES says.
    if (const char* text = strerrordesc_np(err))
        return text;
    return "Unknown error " + std::to_string(err);
}

std::string failureText(const std::exception& failure)
{
    // Told apart by type, since what() of a bad_alloc is the library's wording and no message for
    // the user.
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return kOutOfMemory;
    return failure.what();
}

namespace {

std::string fullPath(const std::filesystem::path& file)
{
    // The error_code form keeps a failed lookup of the working directory from throwing in place of
    // the real failure; the path is then shown as it was given.
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

} // namespace

void throwCannotOpen(const std::filesystem::path& file, const std::string& reason)
{
    throw Error("Cannot open file \"" + fullPath(file) + "\". " + reason);
}

void throwCannotCreate(const std::filesystem::path& file, const std::string& reason)
{
    throw Error("Cannot create file \"" + fullPath(file) + "\". " + reason);
}

void throwCountOverflow()
{
    throw Error(kCountOverflow);
}

} // namespace orvalis
