// Reading a UTF-8 file's lines as bytes, a block at a time, so that a file of any size is read in
// bounded memory: what the readers of the tagged line formats share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace orvalis {

/// The block size `forEachByteLine` reads with when it is given 0.
inline constexpr size_t kByteLineBlock = size_t { 1 } << 20;

/// Calls `onLine(line, number)` for every line of the file, numbered from 1, without its line break
/// (CR LF, CR or LF). A leading EF BB BF is skipped; the first zero byte ends the text; a final line
/// break makes no empty last line. The file is read `blockBytes` at a time (a line longer than a block
/// is gathered whole); `onBytes`, when given, is told after each block how many bytes it took. Throws
/// "Cannot open file ..." when the file cannot be opened or read, or changed while it was read to its end.
void forEachByteLine(const std::filesystem::path& file, size_t blockBytes,
    const std::function<void(std::string_view line, uint64_t number)>& onLine,
    const std::function<void(size_t bytes)>& onBytes = {});

/// The same over bytes in memory: the plain reading that the one in blocks must match.
void forEachByteLine(
    std::string_view text, const std::function<void(std::string_view line, uint64_t number)>& onLine);

} // namespace orvalis
