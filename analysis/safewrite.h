// Writing files safely: the new content goes beside the file and replaces it only when complete.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "text.h"

namespace orvalis {

/// Takes the next bytes of a file's content.
using WriteBytes = std::function<void(std::string_view bytes)>;

/// Replaces a file with the bytes that `content` hands, in order, to the function it is given. The bytes
/// are written beside the file and renamed over it, so a failure leaves the old file as it was; the new
/// file keeps the old one's permissions (and owner and group where the system lets it). A device or a
/// pipe cannot be replaced and is written as it is. Throws "Cannot create file ..." on any failure; an
/// exception from `content` leaves the old file as it was and goes on.
void writeFileSafely(
    const std::filesystem::path& file, const std::function<void(const WriteBytes& write)>& content);

/// Writes lines as UTF-8 with byte-order mark, every line ended by CR LF, replacing the file as
/// `writeFileSafely` does. Throws "Cannot create file ..." on any failure.
void writeTextFile(const std::filesystem::path& file, const Lines& lines);

} // namespace orvalis
