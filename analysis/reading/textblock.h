// Reading a file's text in blocks of whole lines, for counting on several threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "analysis/reading/textfile.h"

namespace orvalis {

enum class Encoding;

/// A stretch of whole lines of a file, as `TextBlockReader` read it: the bytes and how to decode them.
/// Decoding does not change it, so several blocks can be decoded at once on different threads.
class TextBlock
{
public:
    TextBlock();
    ~TextBlock();
    TextBlock(TextBlock&&) noexcept;
    TextBlock& operator=(TextBlock&&) noexcept;

    /// Decodes the block and hands its text to `onPiece` piece by piece, as `readTextPieces` does.
    /// Returns true when a U+0000 ended the text in this block. Throws "Cannot open file ..." when a line
    /// does not fit into memory.
    bool decode(const std::function<void(std::span<char16_t> piece)>& onPiece) const;

    /// Ends the block's text just before its first U+0000 and returns true, when it has one. A code page
    /// of ICU's is left for `decode` to stop at it.
    bool endAtNul();

    /// The bytes the block holds.
    size_t size() const;

    /// The block's text undecoded: its bytes after any byte-order mark, in `encoding()`.
    std::string_view bytes() const;
    Encoding encoding() const;
    /// The file the block was read from.
    const std::filesystem::path& file() const;

private:
    friend class TextBlockReader;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Where a block may end: after a line break only, or, where a line is longer than a block, also after
/// any ASCII character that is no letter (U+0000 to U+007F but A to Z and a to z). Running text (formats
/// 0 and 1) is cut at such characters anyway, so that its tokens never run across such an end.
enum class BlockEnd { LineBreak, Separator };

/// Reads a file's text in blocks of whole lines, so that a large file is never held whole and blocks
/// can be counted while the next ones are read. The encoding is settled as `readTextFile` settles it,
/// and every block is checked before it is handed out where strict UTF-8 is read; only the end of the
/// file tells whether the text was well-formed (or `settleRest`). A regular file that changes while it
/// is read fails at its end: "Cannot open file ...: The file changed while it was read."
class TextBlockReader
{
public:
    /// Opens the file. Throws "Cannot open file ..." as `readTextFile` does.
    TextBlockReader(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi,
        BlockEnd end = BlockEnd::LineBreak);
    ~TextBlockReader();
    TextBlockReader(const TextBlockReader&) = delete;
    TextBlockReader& operator=(const TextBlockReader&) = delete;

    /// The file's size when it was opened.
    uint64_t size() const;

    /// Reads the next block of about `bytes` bytes (more when a line is longer) into `block`, reusing its
    /// memory. Each block but the last ends just after a line break, never between CR and LF; with
    /// `BlockEnd::Separator`, where no line break ends a block of about that size, after a separator. Returns
    /// false at the end of the file. Throws "Cannot open file ..." when the file cannot be read.
    bool next(TextBlock& block, size_t bytes);

    /// True when the block that `next` just gave begins the file again: it was not UTF-8 after all and is
    /// now read in the code page. The blocks given before it do not count.
    bool restarted() const;
    /// After `next` returned false: true when strict UTF-8 found the bytes malformed, so that the text is
    /// empty and no block given before counts.
    bool malformed() const;
    /// The bytes read from the file so far (since a restart).
    uint64_t bytesRead() const;
    /// True when the file has been read to its end: `next` gives no more blocks.
    bool finished() const;

    /// Reads the rest of the file ahead, where it may still turn out not to be UTF-8, and tells whether
    /// the blocks given so far count: true when the text is well-formed to its end (no block is checked
    /// again) or needs no check; false when it is not, and the next call of `next` restarts the file in
    /// the code page or ends it as `malformed`. Throws "Cannot open file ..." when it cannot be read.
    bool settleRest();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvalis
