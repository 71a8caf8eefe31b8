#include "analysis/reading/textblock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "analysis/reading/textdecoding.h"

namespace orvalis {

namespace {

bool isLineBreak(unsigned c)
{
    return c == '\n' || c == '\r';
}

/// An ASCII character that is no letter: it separates the tokens of running text, folded or not.
bool isSeparator(unsigned c)
{
    return c < 0x80 && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

} // namespace

struct TextBlock::Impl
{
    std::shared_ptr<const std::filesystem::path> file;
    std::unique_ptr<char[], FreeDeleter> data;
    size_t capacity = 0;
    size_t size = 0;
    size_t textBegin = 0; // after the byte-order mark, in the file's first block
    Encoding encoding = Encoding::Utf8;
    std::string codePage;

    std::string_view text() const { return { data.get() + textBegin, size - textBegin }; }

    /// Room for `bytes` bytes, the first `size` kept.
    void reserve(size_t bytes, const std::filesystem::path& path)
    {
        if (bytes <= capacity)
            return;
        try {
            const size_t grown = std::max(bytes, capacity + capacity / 2);
            auto larger = allocateBytes(grown);
            if (size != 0)
                std::memcpy(larger.get(), data.get(), size);
            data = std::move(larger);
            capacity = grown;
        } catch (const std::bad_alloc&) {
            throwCannotOpen(path, kFileTooLarge);
        }
    }
};

TextBlock::TextBlock()
    : impl_(std::make_unique<Impl>())
{
}

TextBlock::~TextBlock() = default;
TextBlock::TextBlock(TextBlock&&) noexcept = default;
TextBlock& TextBlock::operator=(TextBlock&&) noexcept = default;

bool TextBlock::decode(const std::function<void(std::span<char16_t> piece)>& onPiece) const
{
    const Impl& m = *impl_;
    Decoder decoder(TextLayout { m.encoding, 0, 0, m.codePage }, m.text());
    return decodePieces(decoder, *m.file, onPiece, [](bool) {});
}

size_t TextBlock::size() const
{
    return impl_->size;
}

std::string_view TextBlock::bytes() const
{
    return impl_->text();
}

Encoding TextBlock::encoding() const
{
    return impl_->encoding;
}

const std::filesystem::path& TextBlock::file() const
{
    return *impl_->file;
}

bool TextBlock::endAtNul()
{
    Impl& m = *impl_;
    const auto* s = reinterpret_cast<const uint8_t*>(m.data.get());
    switch (m.encoding) {
    case Encoding::Utf8:
    case Encoding::Cp1252: {
        // Strict UTF-8 has no other form of U+0000, and Windows-1252 maps only the byte 00 to it.
        const void* nul = std::memchr(s + m.textBegin, 0, m.size - m.textBegin);
        if (!nul)
            return false;
        m.size = static_cast<size_t>(static_cast<const uint8_t*>(nul) - s);
        return true;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        for (size_t at = m.textBegin; at + 2 <= m.size; at += 2) {
            if (s[at] == 0 && s[at + 1] == 0) {
                m.size = at;
                return true;
            }
        }
        return false;
    case Encoding::Icu:
        return false;
    }
    return false;
}

struct TextBlockReader::Impl
{
    std::shared_ptr<const std::filesystem::path> file;
    FileDescriptor fd { -1 };
    Decoding decoding = Decoding::Utf8;
    AnsiCodePage ansi;
    BlockEnd end = BlockEnd::LineBreak;
    uint64_t size = 0;
    uint64_t limit = 0;
    FileStamp stamp;
    bool badAhead = false; // `settleRest` found the text not well-formed
    bool settled = false;
    Settled encoding { Encoding::Utf8, 0, Check::None, {} };
    std::string carry; // read beyond the last block's last line break
    uint64_t position = 0; // the file offset where `carry` begins
    uint64_t read = 0; // bytes read since the start (or restart)
    bool eof = false;
    bool done = false;
    bool restarted = false;
    bool malformed = false;

    const std::filesystem::path& path() const { return *file; }

    /// Reads until the block holds `want` bytes or the file ends.
    void fill(TextBlock::Impl& block, size_t want)
    {
        block.reserve(want, path());
        while (block.size < want && !eof) {
            const ssize_t n = ::read(fd.get(), block.data.get() + block.size, block.capacity - block.size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwCannotOpen(path(), systemReason(errno));
            }
            if (n == 0) {
                eof = true;
                checkUnchanged(fd.get(), path(), stamp, read);
                break;
            }
            block.size += static_cast<size_t>(n);
            read += static_cast<uint64_t>(n);
            if (read > limit)
                throwCannotOpen(path(), kFileTooLarge);
        }
    }

    bool wide() const
    {
        return encoding.encoding == Encoding::Utf16LE || encoding.encoding == Encoding::Utf16BE;
    }

    /// Where the block's last whole line ends: after its line break, but before a final CR whose LF may
    /// follow; the text's start when there is no such line. Bytes before `from` are known to hold no
    /// line break but such a final CR.
    size_t lastLineEnd(const TextBlock::Impl& block, size_t from) const
    {
        return lastEnd(block, from, isLineBreak, true);
    }

    /// The same after the block's last separator (`isSeparator`), a final CR included.
    size_t lastSeparatorEnd(const TextBlock::Impl& block, size_t from) const
    {
        return lastEnd(block, from, isSeparator, false);
    }

    template <class IsEnd>
    size_t lastEnd(const TextBlock::Impl& block, size_t from, IsEnd isEnd, bool beforeFinalCr) const
    {
        const auto* s = reinterpret_cast<const uint8_t*>(block.data.get());
        const size_t begin = block.textBegin;
        if (wide()) {
            const int hi = encoding.encoding == Encoding::Utf16BE ? 0 : 1;
            const auto unit
                = [&](size_t at) { return static_cast<unsigned>(s[at + hi] << 8 | s[at + 1 - hi]); };
            const size_t low = std::max(begin, begin + (std::max(from, begin + 2) - begin - 2) / 2 * 2);
            size_t p = begin + (block.size - begin) / 2 * 2;
            if (beforeFinalCr && p != begin && unit(p - 2) == '\r')
                p -= 2;
            while (p > low && !isEnd(unit(p - 2)))
                p -= 2;
            return p > low ? p : begin;
        }
        // In UTF-8 and in Windows-1252 every byte below 80 is the ASCII character of that value.
        const size_t low = std::max(begin, from > 0 ? from - 1 : 0);
        size_t p = block.size;
        if (beforeFinalCr && p != begin && s[p - 1] == '\r')
            --p;
        while (p > low && !isEnd(s[p - 1]))
            --p;
        return p > low ? p : begin;
    }

    /// Reads what is left of the file, so that a read error still shows.
    void drain(TextBlock::Impl& block)
    {
        while (!eof) {
            block.size = 0;
            fill(block, block.capacity);
        }
    }

    /// Reads the file again from its start.
    void rewind()
    {
        if (::lseek(fd.get(), 0, SEEK_SET) != 0)
            throwCannotOpen(path(), systemReason(errno));
        carry.clear();
        position = 0;
        read = 0;
        eof = false;
    }
};

TextBlockReader::TextBlockReader(
    const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi, BlockEnd end)
    : impl_(std::make_unique<Impl>())
{
    Impl& m = *impl_;
    m.end = end;
    m.file = std::make_shared<const std::filesystem::path>(file);
    m.decoding = decoding;
    m.ansi = ansi;
    OpenedFile opened = openForReading(file);
    m.fd.reset(opened.fd.release());
    m.size = opened.size;
    m.limit = opened.limit;
    m.stamp = opened.stamp;
}

bool TextBlockReader::settleRest()
{
    Impl& m = *impl_;
    if (m.badAhead)
        return false;
    if (!m.settled || m.encoding.check == Check::None || m.done)
        return !m.malformed;
    // The bytes from `position` on have not been checked: the carry, then the file from where it was
    // read to. They are checked in pieces cut after an ASCII byte, which ends no character.
    constexpr size_t kPiece = size_t { 1 } << 20;
    std::string piece = m.carry;
    uint64_t offset = m.position + m.carry.size();
    bool end = m.eof;
    while (!piece.empty() || !end) {
        size_t have = piece.size();
        if (!end) {
            piece.resize(have + kPiece);
            ssize_t n;
            do
                n = ::pread(m.fd.get(), piece.data() + have, kPiece, static_cast<off_t>(offset));
            while (n < 0 && errno == EINTR);
            if (n < 0)
                throwCannotOpen(m.path(), systemReason(errno));
            end = n == 0;
            offset += static_cast<uint64_t>(n);
            have += static_cast<size_t>(n);
            piece.resize(have);
        }
        size_t cut = have;
        if (!end) {
            while (cut > 0 && static_cast<unsigned char>(piece[cut - 1]) >= 0x80)
                --cut;
            if (cut == 0 && have < 4 * kPiece)
                continue; // no ASCII byte yet: read on
            if (cut == 0)
                cut = have; // no character is that long: malformed in any case
        }
        if (!isWellFormedUtf8(std::string_view(piece).substr(0, cut))) {
            m.badAhead = true;
            return false;
        }
        piece.erase(0, cut);
    }
    m.encoding.check = Check::None;
    return true;
}

TextBlockReader::~TextBlockReader() = default;

uint64_t TextBlockReader::size() const
{
    return impl_->size;
}

bool TextBlockReader::restarted() const
{
    return impl_->restarted;
}

bool TextBlockReader::malformed() const
{
    return impl_->malformed;
}

uint64_t TextBlockReader::bytesRead() const
{
    return impl_->read;
}

bool TextBlockReader::finished() const
{
    return impl_->done || (impl_->eof && impl_->carry.empty());
}

bool TextBlockReader::next(TextBlock& out, size_t bytes)
{
    Impl& m = *impl_;
    TextBlock::Impl& block = *out.impl_;
    m.restarted = false;
    if (m.done)
        return false;
    for (;;) {
        block.file = m.file;
        block.size = 0;
        block.textBegin = 0;
        const uint64_t begin = m.position;
        // At least the four bytes that show a byte-order mark; no more than the file should still hold
        // (one more shows its end), so that a short file takes little memory.
        const uint64_t left = m.size > begin + m.carry.size() ? m.size - begin - m.carry.size() + 1 : 1;
        const size_t want
            = std::max<size_t>({ std::min<uint64_t>(bytes, m.carry.size() + left), m.carry.size(), 4 });
        block.reserve(want, m.path());
        std::memcpy(block.data.get(), m.carry.data(), m.carry.size());
        block.size = m.carry.size();
        m.carry.clear();
        m.fill(block, want);
        if (block.size == 0) {
            m.done = true;
            return false;
        }
        if (!m.settled) {
            m.encoding = settleEncoding(block.text(), m.decoding, m.ansi);
            m.settled = true;
        }
        if (begin == 0)
            block.textBegin = std::min(m.encoding.markLength, block.size);

        if (m.encoding.encoding == Encoding::Icu) {
            // A code page of ICU's may read the bytes 0A and 0D as something else: its text stays whole.
            while (!m.eof)
                m.fill(block, block.capacity == block.size ? block.capacity * 2 : block.capacity);
        } else if (!m.eof) {
            size_t cut;
            size_t searched = 0;
            const auto lastCut = [&] {
                const size_t line = m.lastLineEnd(block, searched);
                return line == block.textBegin && m.end == BlockEnd::Separator
                    ? m.lastSeparatorEnd(block, searched)
                    : line;
            };
            while ((cut = lastCut()) == block.textBegin && !m.eof) {
                // A line longer than a block: the block grows, to no more than the file should hold.
                searched = block.size;
                const uint64_t whole = m.size > begin ? m.size - begin + 1 : 0;
                m.fill(block, std::max<size_t>(block.size + 1, std::min<uint64_t>(block.size * 2, whole)));
            }
            if (!m.eof) {
                m.carry.assign(block.data.get() + cut, block.size - cut);
                block.size = cut;
            }
        }
        m.position = begin + block.size;

        if (m.encoding.check != Check::None && (m.badAhead || !isWellFormedUtf8(block.text()))) {
            m.badAhead = false;
            if (m.encoding.check == Check::Utf8) {
                m.malformed = true;
                m.drain(block);
                m.done = true;
                return false;
            }
            // Not UTF-8 after all: the whole file is read again, in the code page.
            m.encoding = Settled { Encoding::Cp1252, 0, Check::None, {} };
            m.rewind();
            m.restarted = true;
            continue;
        }
        block.encoding = m.encoding.encoding;
        block.codePage = m.encoding.codePage;
        return true;
    }
}

} // namespace orvalis
