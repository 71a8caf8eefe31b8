// Writing files safely: the new content goes beside the file and replaces it only when complete.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "analysis/text/utf.h"

namespace orvalis {

/// Writes a file's whole content: gets a descriptor open for writing and the path it was opened by;
/// returns 0, or the errno value of the failure. It may also write through the path itself (opened
/// anew, not appended to) and then leave the descriptor unused.
using FileWriter = std::function<int(int fd, const std::filesystem::path& path)>;

/// Replaces `file` with what `write` writes: into a new file beside it, renamed over it only when
/// complete, so a failure leaves the old file as it was; the new file keeps the old one's permissions
/// (and owner and group where the system lets it). Devices and pipes are written in place. Throws
/// "Cannot create file ..." on any failure; an exception of `write` leaves as it is, with the new file
/// removed.
void writeFileSafely(const std::filesystem::path& file, const FileWriter& write);

/// A file's content: hands its bytes, in pieces, to the function it is given.
using FileContent = std::function<void(const std::function<void(std::string_view bytes)>& write)>;

/// Replaces `file` with the bytes that `content` produces, safely as `writeFileSafely` does. Throws
/// "Cannot create file ..." on any failure.
void writeFileWith(const std::filesystem::path& file, const FileContent& content);

/// 0 when all the bytes were written to the descriptor, else the errno value of the failed write.
int writeAll(int fd, std::string_view bytes);

/// How lines become bytes: as UTF-8 (a lone surrogate as U+FFFD), or, for lines that name files, with
/// the bytes of a name that are not UTF-8 written back as they were (see filenames.h).
enum class LineBytes { Text, FileNames };

/// Writes lines as UTF-8 with byte-order mark, every line ended by CR LF, replacing the file as
/// `writeFileSafely` does. Throws "Cannot create file ..." on any failure.
void writeTextFile(const std::filesystem::path& file, const Lines& lines, LineBytes bytes = LineBytes::Text);

/// Writes bytes as they are, replacing the file as `writeTextFile` does.
void writeBinaryFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace orvalis
