#include "textfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "error.h"
#include "filenames.h"

namespace orvalis {

namespace {

constexpr char kDevice[] = "It is a device, not a file.";

// ---- Decoding ----

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

bool eightAscii(const uint8_t* s)
{
    uint64_t word;
    std::memcpy(&word, s, 8);
    return (word & kHighBits) == 0;
}

/// Strict UTF-8: no stray or missing continuation byte, no overlong form, no encoded surrogate,
/// nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        while (i + 8 <= n && eightAscii(s + i))
            i += 8;
        if (i == n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        int32_t used = 0;
        const auto length = static_cast<int32_t>(std::min<size_t>(4, n - i));
        UChar32 c;
        U8_NEXT(s + i, used, length, c);
        if (c < 0)
            return false;
        i += static_cast<size_t>(used);
    }
    return true;
}

// Windows-1252 with its five undefined bytes as the C1 controls of the same value, so that every
// byte decodes (ICU's converter has no mapping for them).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

constexpr std::array<char16_t, 256> kCp1252 = [] {
    std::array<char16_t, 256> table {};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
    return table;
}();

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

bool isCp1252(UConverter* converter)
{
    Converter reference = openConverter("windows-1252");
    UErrorCode a = U_ZERO_ERROR;
    UErrorCode b = U_ZERO_ERROR;
    return reference && std::strcmp(ucnv_getName(converter, &a), ucnv_getName(reference.get(), &b)) == 0;
}

// A byte the code page leaves undefined decodes as the code unit of the same value, as in
// Windows-1252 above, so that every byte decodes in every code page.
void byteValueCallback(const void*, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    for (int32_t k = 0; k < length && U_SUCCESS(*status); ++k) {
        const auto unit = static_cast<UChar>(static_cast<uint8_t>(codeUnits[k]));
        ucnv_cbToUWriteUChars(args, &unit, 1, 0, status);
    }
}

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp1252, Icu };

/// How a file's bytes are read: the encoding, and where the text lies among the bytes (after any
/// byte-order mark; nowhere when strict UTF-8 found them malformed).
struct TextLayout
{
    Encoding encoding = Encoding::Utf8;
    size_t begin = 0;
    size_t end = 0;
    std::string codePage; // the ICU converter, for Encoding::Icu
};

/// What must hold of the whole text before it is read as the encoding says.
enum class Check {
    None,
    Utf8, // strict UTF-8: malformed bytes give the empty text
    Utf8OrCp1252, // UTF-8 when the whole text is well-formed, else Windows-1252
};

struct Settled
{
    Encoding encoding;
    size_t markLength; // the byte-order mark skipped
    Check check;
    std::string codePage;
};

/// The encoding by byte-order mark and decoding, from the file's first bytes (at least three, unless the
/// file is shorter).
Settled settleEncoding(std::string_view start, Decoding decoding, const AnsiCodePage& ansi)
{
    if (startsWith(start, "\xEF\xBB\xBF"))
        return { Encoding::Utf8, 3, Check::Utf8, {} };
    if (decoding == Decoding::Utf8)
        return { Encoding::Utf8, 0, Check::Utf8, {} };
    if (startsWith(start, "\xFF\xFE"))
        return { Encoding::Utf16LE, 2, Check::None, {} };
    if (startsWith(start, "\xFE\xFF"))
        return { Encoding::Utf16BE, 2, Check::None, {} };
    if (ansi.name.empty())
        return { Encoding::Utf8, 0, Check::Utf8OrCp1252, {} };
    // An unknown name falls back to the Western code page rather than losing the file.
    const Converter converter = openConverter(ansi.name.c_str());
    if (!converter || isCp1252(converter.get()))
        return { Encoding::Cp1252, 0, Check::None, {} };
    return { Encoding::Icu, 0, Check::None, ansi.name };
}

TextLayout findLayout(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi)
{
    const Settled settled = settleEncoding(bytes, decoding, ansi);
    TextLayout layout { settled.encoding, settled.markLength, bytes.size(), settled.codePage };
    const bool wellFormed = settled.check == Check::None || isWellFormedUtf8(bytes.substr(layout.begin));
    if (!wellFormed && settled.check == Check::Utf8)
        layout.end = layout.begin; // malformed UTF-8 gives the empty text
    if (!wellFormed && settled.check == Check::Utf8OrCp1252)
        layout.encoding = Encoding::Cp1252;
    return layout;
}

/// Decodes text bytes a stretch at a time into the caller's buffer.
class Decoder
{
public:
    /// `text`: bytes of the text in the layout's encoding, beginning where a character begins.
    Decoder(const TextLayout& layout, std::string_view text)
        : encoding_(layout.encoding)
        , s_(reinterpret_cast<const uint8_t*>(text.data()))
        , n_(text.size())
    {
        if (encoding_ == Encoding::Icu) {
            converter_ = openConverter(layout.codePage.c_str());
            if (!converter_) {
                encoding_ = Encoding::Cp1252;
                return;
            }
            UErrorCode status = U_ZERO_ERROR;
            ucnv_setToUCallBack(converter_.get(), byteValueCallback, nullptr, nullptr, nullptr, &status);
        }
    }

    /// Decodes the next stretch into [out, out + capacity), capacity at least 2; returns the number of
    /// code units written, 0 only at the end of the text.
    size_t next(char16_t* out, size_t capacity)
    {
        switch (encoding_) {
        case Encoding::Utf8:
            return nextUtf8(out, capacity);
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            return nextUtf16(out, capacity);
        case Encoding::Cp1252:
            return nextCp1252(out, capacity);
        case Encoding::Icu:
            return nextIcu(out, capacity);
        }
        return 0;
    }

    /// How many of the bytes given are still to be decoded.
    size_t remaining() const { return n_ - i_; }

private:
    // Well-formed by now, so the sequences need no checks.
    size_t nextUtf8(char16_t* out, size_t capacity)
    {
        char16_t* q = out;
        char16_t* const end = out + capacity;
        while (i_ < n_) {
            if (i_ + 8 <= n_ && q + 8 <= end && eightAscii(s_ + i_)) {
                for (int k = 0; k < 8; ++k)
                    q[k] = s_[i_ + k];
                q += 8;
                i_ += 8;
                continue;
            }
            if (q == end)
                break;
            if (s_[i_] < 0x80) {
                *q++ = s_[i_++];
                continue;
            }
            int32_t used = 0;
            UChar32 c;
            U8_NEXT_UNSAFE(s_ + i_, used, c);
            if (U_IS_BMP(c)) {
                *q++ = static_cast<char16_t>(c);
            } else if (q + 2 <= end) {
                *q++ = U16_LEAD(c);
                *q++ = U16_TRAIL(c);
            } else {
                break; // the pair goes into the next stretch
            }
            i_ += static_cast<size_t>(used);
        }
        return static_cast<size_t>(q - out);
    }

    // UTF-16 as it stands: an odd last byte is dropped, unpaired surrogates stay as they are.
    size_t nextUtf16(char16_t* out, size_t capacity)
    {
        const size_t units = std::min(capacity, (n_ - i_) / 2);
        const int hi = encoding_ == Encoding::Utf16BE ? 0 : 1;
        for (size_t k = 0; k < units; ++k, i_ += 2)
            out[k] = static_cast<char16_t>(s_[i_ + hi] << 8 | s_[i_ + 1 - hi]);
        return units;
    }

    size_t nextCp1252(char16_t* out, size_t capacity)
    {
        const size_t units = std::min(capacity, n_ - i_);
        for (size_t k = 0; k < units; ++k)
            out[k] = kCp1252[s_[i_ + k]];
        i_ += units;
        return units;
    }

    size_t nextIcu(char16_t* out, size_t capacity)
    {
        const char* const sourceLimit = reinterpret_cast<const char*>(s_ + n_);
        UChar* target = out;
        // Some bytes (shift sequences) give no output: go on until there is some, or the end.
        while (target == out && !icuDone_) {
            const char* source = reinterpret_cast<const char*>(s_ + i_);
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(
                converter_.get(), &target, out + capacity, &source, sourceLimit, nullptr, true, &status);
            i_ = static_cast<size_t>(reinterpret_cast<const uint8_t*>(source) - s_);
            icuDone_ = status != U_BUFFER_OVERFLOW_ERROR && (source == sourceLimit || U_FAILURE(status));
        }
        return static_cast<size_t>(target - out);
    }

    Encoding encoding_;
    const uint8_t* s_;
    size_t n_;
    size_t i_ = 0;
    Converter converter_;
    bool icuDone_ = false;
};

// ---- Reading ----

/// Closes a descriptor at the end of its scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : fd_(other.release())
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

/// The largest file that may be read: its bytes are held whole, and half of memory and swap leaves
/// room for what is made of them.
uint64_t readableSize()
{
    struct sysinfo info = {};
    if (::sysinfo(&info) != 0)
        return UINT64_MAX;
    const uint64_t memory = (static_cast<uint64_t>(info.totalram) + info.totalswap) * info.mem_unit;
    return memory / 2;
}

struct FreeDeleter
{
    void operator()(char* p) const { std::free(p); }
};

/// A file's bytes; the buffer is not zeroed before the file fills it.
struct Bytes
{
    std::unique_ptr<char[], FreeDeleter> data;
    size_t size = 0;

    std::string_view view() const { return { data.get(), size }; }
};

/// An uninitialised buffer. A large one asks for huge pages: filling it then costs far fewer page
/// faults.
std::unique_ptr<char[], FreeDeleter> allocateBytes(size_t capacity)
{
    constexpr size_t kHugePage = size_t { 1 } << 21;
    char* p = nullptr;
    if (capacity >= 2 * kHugePage) {
        const size_t rounded = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        p = static_cast<char*>(std::aligned_alloc(kHugePage, rounded));
        if (p)
            ::madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = static_cast<char*>(std::malloc(capacity));
    }
    if (!p)
        throw std::bad_alloc();
    return std::unique_ptr<char[], FreeDeleter>(p);
}

/// A file opened for reading.
struct OpenedFile
{
    FileDescriptor fd;
    uint64_t size; // a regular file's size; 0 for a pipe, which has none
    uint64_t limit; // the most that may be read (see `readableSize`)
};

/// Opens a file for reading. A folder or a device is refused: a device such as /dev/zero never ends,
/// and one such as a terminal waits for input. A named pipe is opened without waiting for a writer; with
/// none, it reads as empty. A regular file larger than may be read is refused before anything is read.
OpenedFile openForReading(const std::filesystem::path& file)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwCannotOpen(file, systemReason(errno));
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        throwCannotOpen(file, systemReason(errno));
    if (S_ISDIR(st.st_mode))
        throwCannotOpen(file, systemReason(EISDIR));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        throwCannotOpen(file, kDevice);
    // Reads wait for data again, as reads of a pipe should.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwCannotOpen(file, systemReason(errno));
    const uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    const uint64_t limit = readableSize();
    if (size > limit)
        throwCannotOpen(file, kFileTooLarge);
    return OpenedFile { std::move(fd), size, limit };
}

Bytes readBytes(const std::filesystem::path& file)
{
    const OpenedFile opened = openForReading(file);
    const FileDescriptor& fd = opened.fd;
    const uint64_t limit = opened.limit;
    const uint64_t expected = opened.size;

    Bytes bytes;
    try {
        // One byte more than expected, so that the end of the file shows without a second buffer.
        size_t capacity = static_cast<size_t>(expected) + 1;
        bytes.data = allocateBytes(capacity);
        for (;;) {
            if (bytes.size == capacity) {
                // The file grew, or has no size of its own (a pipe).
                if (capacity > limit)
                    throwCannotOpen(file, kFileTooLarge);
                capacity = static_cast<size_t>(
                    std::min<uint64_t>(std::max<size_t>(capacity * 2, 1 << 16), limit + 1));
                auto larger = allocateBytes(capacity);
                std::memcpy(larger.get(), bytes.data.get(), bytes.size);
                bytes.data = std::move(larger);
            }
            const ssize_t n = ::read(fd.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwCannotOpen(file, systemReason(errno));
            }
            if (n == 0)
                break;
            bytes.size += static_cast<size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        throwCannotOpen(file, kFileTooLarge);
    }
    return bytes;
}

/// Where the last whole line of [begin, end) ends: after its line break, but before a final CR whose
/// LF may follow later. `begin` when there is no such line.
char16_t* afterLastLineBreak(char16_t* begin, char16_t* end)
{
    char16_t* p = end;
    if (p != begin && p[-1] == u'\r')
        --p;
    while (p != begin && p[-1] != u'\r' && p[-1] != u'\n')
        --p;
    return p;
}

// ---- Writing ----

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

/// 0 on success, else the errno value of the failed write.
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

std::u16string decodeText(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi)
{
    const TextLayout layout = findLayout(bytes, decoding, ansi);
    Decoder decoder(layout, bytes.substr(layout.begin, layout.end - layout.begin));
    std::u16string text(std::max<size_t>(bytes.size(), 16), u'\0');
    size_t length = 0;
    for (;;) {
        if (text.size() - length < 2)
            text.resize(text.size() * 2);
        const size_t n = decoder.next(text.data() + length, text.size() - length);
        if (n == 0)
            break;
        length += n;
    }
    text.resize(length);
    return text;
}

std::u16string_view textBeforeNul(std::u16string_view text)
{
    return text.substr(0, text.find(u'\0'));
}

Lines cutLines(std::u16string_view text)
{
    Lines lines;
    forEachLine(textBeforeNul(text), [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

namespace {

/// Hands the decoder's text to `onPiece` in pieces of whole lines, up to the first U+0000, and calls
/// `afterPiece(end)` after each. Returns true when a U+0000 ended the text.
template <class AfterPiece>
bool decodePieces(Decoder& decoder, const std::filesystem::path& file,
    const std::function<void(std::span<char16_t> piece)>& onPiece, AfterPiece&& afterPiece)
{
    constexpr size_t kPiece = 1 << 16;
    // Code units after the buffer that may be read, never written (see `readTextPieces`).
    constexpr size_t kPadding = 8;
    // A short text needs no whole piece: a byte never gives more than one code unit, but in a code page.
    const size_t room = std::min(kPiece / 2, decoder.remaining() + 2);
    std::u16string buffer(2 * room + kPadding, u'\0');
    size_t kept = 0; // the start of a line not yet handed over
    bool nul = false;
    for (bool end = false; !end;) {
        if (buffer.size() - kPadding - kept < room) {
            // A line longer than a piece: the buffer grows to hold it.
            try {
                buffer.resize((buffer.size() - kPadding) * 2 + kPadding);
            } catch (const std::bad_alloc&) {
                throwCannotOpen(file, kFileTooLarge);
            }
        }
        char16_t* const data = buffer.data();
        const size_t n = decoder.next(data + kept, buffer.size() - kPadding - kept);
        char16_t* filled = data + kept + n;
        if (n == 0) {
            end = true;
        } else if (char16_t* at = std::find(data + kept, filled, u'\0'); at != filled) {
            filled = at;
            end = true;
            nul = true;
        }
        char16_t* const cut = end ? filled : afterLastLineBreak(data, filled);
        if (cut != data)
            onPiece(std::span<char16_t>(data, cut));
        kept = static_cast<size_t>(filled - cut);
        std::copy(cut, filled, data);
        afterPiece(end);
    }
    return nul;
}

bool isLineBreak(unsigned c)
{
    return c == '\n' || c == '\r';
}

} // namespace

void readTextPieces(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi,
    const std::function<void(std::span<char16_t> piece)>& onPiece,
    const std::function<void(size_t bytes)>& onBytes)
{
    const Bytes bytes = readBytes(file);
    const TextLayout layout = findLayout(bytes.view(), decoding, ansi);
    Decoder decoder(layout, bytes.view().substr(layout.begin, layout.end - layout.begin));
    size_t reported = 0; // bytes told to onBytes
    decodePieces(decoder, file, onPiece, [&](bool end) {
        // What follows a U+0000 counts as taken: it is never read.
        const size_t taken = end ? bytes.size : layout.end - decoder.remaining();
        // Counted from the file's start, so the first report includes bytes skipped before the
        // text: with layout.begin 3 and 100 bytes decoded, taken is 103. Stretches that add
        // nothing are not reported.
        if (onBytes && taken > reported) {
            onBytes(taken - reported);
            reported = taken;
        }
    });
}

// ---- Reading in blocks ----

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
    uint64_t size = 0;
    uint64_t limit = 0;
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
        const auto* s = reinterpret_cast<const uint8_t*>(block.data.get());
        const size_t begin = block.textBegin;
        if (wide()) {
            const int hi = encoding.encoding == Encoding::Utf16BE ? 0 : 1;
            const auto unit
                = [&](size_t at) { return static_cast<unsigned>(s[at + hi] << 8 | s[at + 1 - hi]); };
            const size_t low = std::max(begin, begin + (std::max(from, begin + 2) - begin - 2) / 2 * 2);
            size_t p = begin + (block.size - begin) / 2 * 2;
            if (p != begin && unit(p - 2) == '\r')
                p -= 2;
            while (p > low && !isLineBreak(unit(p - 2)))
                p -= 2;
            return p > low ? p : begin;
        }
        // In UTF-8 and in Windows-1252 the bytes 0A and 0D are always LF and CR.
        const size_t low = std::max(begin, from > 0 ? from - 1 : 0);
        size_t p = block.size;
        if (p != begin && s[p - 1] == '\r')
            --p;
        while (p > low && !isLineBreak(s[p - 1]))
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
    const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi)
    : impl_(std::make_unique<Impl>())
{
    Impl& m = *impl_;
    m.file = std::make_shared<const std::filesystem::path>(file);
    m.decoding = decoding;
    m.ansi = ansi;
    OpenedFile opened = openForReading(file);
    m.fd.reset(opened.fd.release());
    m.size = opened.size;
    m.limit = opened.limit;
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
            while ((cut = m.lastLineEnd(block, searched)) == block.textBegin && !m.eof) {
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

        if (m.encoding.check != Check::None && !isWellFormedUtf8(block.text())) {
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

Lines readTextFile(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi)
{
    Lines lines;
    try {
        readTextPieces(file, decoding, ansi, [&](std::span<char16_t> piece) {
            forEachLine(std::u16string_view(piece.data(), piece.size()),
                [&](std::u16string_view line) { lines.emplace_back(line); });
        });
    } catch (const std::bad_alloc&) {
        throwCannotOpen(file, kFileTooLarge);
    }
    return lines;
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

std::string readFileBytes(const std::filesystem::path& file)
{
    try {
        const Bytes bytes = readBytes(file);
        return std::string(bytes.view());
    } catch (const std::bad_alloc&) {
        throwCannotOpen(file, kFileTooLarge);
    }
}

void writeBinaryFile(const std::filesystem::path& file, std::string_view bytes)
{
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) { return writeAll(fd, bytes); });
}

} // namespace orvalis
