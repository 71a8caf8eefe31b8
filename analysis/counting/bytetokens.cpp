#include "analysis/counting/bytetokens.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/text/bytemasks.h"
#include "analysis/text/wordruns.h"

namespace orvalis {

namespace {

constexpr size_t kWindow = kMaskWindow;
constexpr size_t kStretch = size_t { 1 } << 16; // bytes cut between calls of `beforeStretch`
constexpr size_t kScratch = size_t { 1 } << 16; // code units of tokens held until the pipe is flushed
constexpr size_t kPadding = 16; // code units after a token that may be read, or written by `widenBytes`

/// Cuts one text into tokens: the runs of bytes that may belong to a token, between ASCII separators,
/// found 64 bytes at a time; a run of ASCII letters is a token, any other run is decoded and cut as
/// decoded text is.
class ByteRuns
{
public:
    ByteRuns(TokenPipe& pipe, std::string_view bytes, Encoding encoding, bool fold,
        const std::filesystem::path& file)
        : pipe_(pipe)
        , s_(reinterpret_cast<const uint8_t*>(bytes.data()))
        , n_(bytes.size())
        , bytes_(bytes)
        , encoding_(encoding)
        , fold_(fold)
        , units_(tokenUnits(fold))
        , file_(file)
        , scratch_(std::min(kScratch, n_ + kPadding) + kPadding, u'\0')
    {
    }

    void run(const std::function<void()>& beforeStretch)
    {
        ByteRunCutter cutter;
        const auto onRun = [this](size_t begin, size_t end, bool high) { token(begin, end, high); };
        uint8_t last[kWindow];
        for (size_t base = 0; base < n_; base += kWindow) {
            if (base % kStretch == 0)
                beforeStretch();
            cutter.window(base, classifyBytes<false>(maskWindowAt(s_, n_, base, last)), onRun);
        }
        cutter.finish(n_, onRun);
        // The tokens' texts go with the scratch.
        pipe_.flush();
    }

private:
    /// The run [begin, end): a token when it is all ASCII letters, else decoded and cut.
    [[gnu::always_inline]] void token(size_t begin, size_t end, bool high)
    {
        // The most common tokens by far, counted without a call.
        if (!high && end - begin <= 8 && std::endian::native == std::endian::little)
            asciiToken<1>(begin, end - begin);
        else
            otherToken(begin, end, high);
    }

    [[gnu::noinline]] void otherToken(size_t begin, size_t end, bool high)
    {
        const size_t length = end - begin;
        if (!high && length <= 16 && std::endian::native == std::endian::little) {
            asciiToken<2>(begin, length);
            return;
        }
        char16_t* const out = room(length);
        if (!high) {
            // The ASCII letters folded to lower case by setting bit 20; 16 bytes at a time where as many
            // are left to read.
            const uint8_t caseBit = fold_ ? 0x20 : 0;
            if (n_ - begin >= (length + 15) / 16 * 16)
                widenBytes(s_ + begin, length, caseBit, out);
            else
                scalar::widenBytes(s_ + begin, length, caseBit, out);
            pipe_.addPadded(out, length);
            used_ += length;
            return;
        }
        // A byte never gives more than one code unit: UTF-8 takes 4 for a pair.
        Decoder decoder(TextLayout { encoding_, 0, 0, {} }, bytes_.substr(begin, length));
        const size_t capacity = length + 2;
        size_t units = 0;
        for (size_t got; (got = decoder.next(out + units, capacity - units)) != 0;)
            units += got;
        pipeWordRuns(pipe_, units_, out, out + units);
        used_ += units;
    }

    /// A token of 1 to 8 × `kWords` ASCII letters, straight from its bytes.
    template <size_t kWords> void asciiToken(size_t begin, size_t length)
    {
        typename AsciiCounts<kWords>::Key key {};
        // Whole words where the text goes on (a copy of constant size is one load each).
        if (n_ - begin >= 8 * kWords)
            std::memcpy(key.data(), s_ + begin, 8 * kWords);
        else
            std::memcpy(key.data(), s_ + begin, length);
        for (size_t k = 0; k < kWords; ++k) {
            const size_t bytes = length - 8 * k; // of the token in this word, at least 1
            const uint64_t mask = bytes >= 8 ? ~uint64_t { 0 } : (uint64_t { 1 } << (8 * bytes)) - 1;
            key[k] &= mask;
            if (fold_)
                key[k] |= 0x2020202020202020u & mask;
        }
        pipe_.addAscii<kWords>(key);
    }

    /// Scratch room for a token of up to `length` code units, with its padding. Where the scratch is
    /// full, the pipe counts the tokens that use it first.
    char16_t* room(size_t length)
    {
        const size_t need = (length + 15) / 16 * 16 + kPadding;
        if (scratch_.size() - used_ < need) {
            pipe_.flush();
            used_ = 0;
            if (scratch_.size() < need) {
                try {
                    scratch_.assign(need, u'\0');
                } catch (const std::bad_alloc&) {
                    throwCannotOpen(file_, kFileTooLarge);
                }
            }
        }
        return scratch_.data() + used_;
    }

    TokenPipe& pipe_;
    const uint8_t* const s_;
    const size_t n_;
    const std::string_view bytes_;
    const Encoding encoding_;
    const bool fold_;
    const TokenUnits& units_;
    const std::filesystem::path& file_;
    std::vector<char16_t> scratch_; // the tokens not yet counted
    size_t used_ = 0;
};

} // namespace

bool cutsFromBytes(Encoding encoding)
{
    return encoding == Encoding::Utf8 || encoding == Encoding::Cp1252;
}

void pipeWordRunBytes(TokenPipe& pipe, std::string_view bytes, Encoding encoding, bool fold,
    const std::filesystem::path& file, const std::function<void()>& beforeStretch)
{
    ByteRuns(pipe, bytes, encoding, fold, file).run(beforeStretch);
}

} // namespace orvalis
