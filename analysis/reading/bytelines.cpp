#include "analysis/reading/bytelines.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"

namespace orvalis {

namespace {

/// The first CR or LF from `p` on, or `end`. Eight bytes at a time: lines of tagged text are short, too
/// short for a call of memchr per line to pay.
const char* lineEnd(const char* p, const char* const end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    const auto hasByte = [](uint64_t word, uint64_t pattern) {
        const uint64_t x = word ^ pattern;
        return (x - kOnes) & ~x & kHighs;
    };
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (hasByte(word, kOnes * '\n') | hasByte(word, kOnes * '\r'))
            break;
    }
    while (p != end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

/// Cuts bytes into lines, block after block; a line that runs over the end of a block waits in `pending_`.
class LineCutter
{
public:
    explicit LineCutter(const std::function<void(std::string_view, uint64_t)>& onLine)
        : onLine_(onLine)
    {
    }

    /// Takes the next bytes; returns false once a zero byte has ended the text.
    bool feed(std::string_view bytes)
    {
        if (ended_)
            return false;
        if (atStart_) {
            // The byte-order mark may itself arrive in pieces.
            static constexpr std::string_view kMark = "\xEF\xBB\xBF";
            while (!bytes.empty() && markSeen_ < kMark.size() && bytes[0] == kMark[markSeen_]) {
                ++markSeen_;
                bytes.remove_prefix(1);
            }
            if (bytes.empty() && markSeen_ < kMark.size())
                return true;
            atStart_ = false;
            if (markSeen_ != kMark.size())
                pending_.assign(kMark.substr(0, markSeen_)); // not a mark after all: text
        }
        if (const void* nul = std::memchr(bytes.data(), 0, bytes.size())) {
            bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()));
            ended_ = true;
        }
        if (afterCr_ && !bytes.empty()) {
            afterCr_ = false;
            if (bytes[0] == '\n')
                bytes.remove_prefix(1);
        }
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p != end) {
            const char* q = lineEnd(p, end);
            if (q == end) {
                pending_.append(p, end);
                break;
            }
            if (pending_.empty()) {
                onLine_(std::string_view(p, static_cast<size_t>(q - p)), ++number_);
            } else {
                pending_.append(p, q);
                onLine_(pending_, ++number_);
                pending_.clear();
            }
            if (*q == '\r') {
                if (q + 1 == end)
                    afterCr_ = true;
                else if (q[1] == '\n')
                    ++q;
            }
            p = q + 1;
        }
        return !ended_;
    }

    void finish()
    {
        if (atStart_ && markSeen_ > 0 && markSeen_ < 3)
            pending_.assign(std::string_view("\xEF\xBB\xBF", markSeen_));
        if (!pending_.empty())
            onLine_(pending_, ++number_);
        pending_.clear();
    }

private:
    const std::function<void(std::string_view, uint64_t)>& onLine_;
    std::string pending_;
    uint64_t number_ = 0;
    size_t markSeen_ = 0;
    bool atStart_ = true;
    bool afterCr_ = false;
    bool ended_ = false;
};

} // namespace

void forEachByteLine(const std::filesystem::path& file, size_t blockBytes,
    const std::function<void(std::string_view line, uint64_t number)>& onLine,
    const std::function<void(size_t bytes)>& onBytes)
{
    OpenedFile opened = openForReading(file);
    const size_t size = blockBytes == 0 ? kByteLineBlock : blockBytes;
    std::string buffer(size, '\0');
    LineCutter cutter(onLine);
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(opened.fd.get(), buffer.data(), size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwCannotOpen(file, systemReason(errno));
        }
        if (got == 0) {
            checkUnchanged(opened.fd.get(), file, opened.stamp, total); // read to its end
            break;
        }
        total += static_cast<uint64_t>(got);
        const bool more = cutter.feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
        if (onBytes)
            onBytes(static_cast<size_t>(got));
        if (!more)
            break;
    }
    cutter.finish();
}

void forEachByteLine(
    std::string_view text, const std::function<void(std::string_view line, uint64_t number)>& onLine)
{
    LineCutter cutter(onLine);
    cutter.feed(text);
    cutter.finish();
}

} // namespace orvalis
