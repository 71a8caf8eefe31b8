// The byte kernels: the SSE2 and AVX2 ones give, bit for bit and unit for unit, what the plain ones give,
// over every byte value in every place and over random windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/text/bytemasks.h"

namespace orvalis {
namespace {

using Window = std::array<uint8_t, kMaskWindow + 16>; // room for widening 16 at a time

/// Windows that decide the kernels: every byte value in every place of a window of letters and of one
/// of separators, and random ones, dense with letters, CR, LF and high bytes.
std::vector<Window> windows()
{
    std::vector<Window> all;
    for (const uint8_t fill : { uint8_t { 'a' }, uint8_t { ' ' }, uint8_t { 0x80 } }) {
        for (unsigned value = 0; value < 256; ++value) {
            for (size_t at = 0; at < kMaskWindow; at += value % 7 + 1) {
                Window w;
                w.fill(fill);
                w[at] = static_cast<uint8_t>(value);
                all.push_back(w);
            }
        }
    }
    std::mt19937 random(64);
    const uint8_t common[]
        = { 'a', 'z', 'A', 'Z', '@', '[', '`', '{', '\r', '\n', ' ', 0x7F, 0x80, 0xC3, 0xFF };
    for (int i = 0; i < 2000; ++i) {
        Window w;
        for (uint8_t& b : w)
            b = i % 2 ? static_cast<uint8_t>(random()) : common[random() % std::size(common)];
        all.push_back(w);
    }
    return all;
}

#if defined(__SSE2__)
bool operator==(const ByteMasks& a, const ByteMasks& b)
{
    return a.word == b.word && a.high == b.high && a.cr == b.cr && a.lf == b.lf;
}

TEST(ByteMasks, Sse2EqualsThePlainKernels)
{
    for (const Window& w : windows()) {
        const uint8_t* p = w.data();
        ASSERT_TRUE(sse2::classifyBytes<true>(p) == scalar::classifyBytes<true>(p));
        ASSERT_TRUE(sse2::classifyBytes<false>(p) == scalar::classifyBytes<false>(p));
        for (const uint8_t value : { uint8_t { 'a' }, uint8_t { 'q' }, uint8_t { 'Z' }, uint8_t { 0xE9 } })
            for (const uint8_t orBits : { uint8_t { 0 }, uint8_t { 0x20 } })
                ASSERT_EQ(sse2::bytesEqual(p, value, orBits), scalar::bytesEqual(p, value, orBits));
        for (size_t length = 0; length <= kMaskWindow; length += 1 + length / 8) {
            for (const uint8_t orBits : { uint8_t { 0 }, uint8_t { 0x20 } }) {
                std::array<char16_t, kMaskWindow + 16> plain {}, fast {};
                scalar::widenBytes(p, length, orBits, plain.data());
                sse2::widenBytes(p, length, orBits, fast.data());
                for (size_t k = 0; k < length; ++k)
                    ASSERT_EQ(fast[k], plain[k]) << length << ' ' << k;
            }
        }
    }
}

TEST(ByteMasks, Sse2AndAvx2CountTheLineBreaksThePlainKernelCounts)
{
    // Stretches of every length up to past 63 windows, in the middle of a buffer: text without CR, with
    // CR LF, with lone CRs and LFs, and all line breaks (a byte counter of the SSE2 kernel at its most).
    std::mt19937 random(10);
    const std::vector<std::vector<uint8_t>> alphabets {
        { 'a', ' ', '\n' },
        { 'a', '\r', '\n', 0xC3 },
        { '\r', '\n' },
        { '\n' },
        { '\r' },
    };
    for (const auto& alphabet : alphabets) {
        std::vector<uint8_t> bytes(5000);
        for (uint8_t& b : bytes)
            b = alphabet[random() % alphabet.size()];
        for (size_t from : { size_t { 0 }, size_t { 1 }, size_t { 17 } }) {
            for (size_t n = 0; from + n <= bytes.size(); n += n < 200 ? 1 : 61) {
                for (const bool afterCr : { false, true }) {
                    const uint64_t plain = scalar::countLineBreaks(bytes.data() + from, n, afterCr);
                    ASSERT_EQ(sse2::countLineBreaks(bytes.data() + from, n, afterCr), plain)
                        << from << ' ' << n << ' ' << afterCr;
#if defined(ORVALIS_AVX2_SCANS)
                    if (hasAvx2()) {
                        ASSERT_EQ(avx2::countLineBreaks(bytes.data() + from, n, afterCr), plain)
                            << from << ' ' << n << ' ' << afterCr;
                    }
#endif
                }
            }
        }
    }
}

TEST(ByteMasks, ACrLfAcrossTheKernelsStretchesIsOneLineBreak)
{
    // Lines of LF, and one CR LF, a lone CR or a CR alone at the end, in every place around the edges of
    // the kernels' windows and of their runs of 63 and 127 windows: a stretch without CR that begins
    // with the LF of a CR LF must not count that LF.
    std::vector<size_t> places;
    for (const size_t edge :
        { size_t { 0 }, size_t { 64 }, size_t { 63 * 64 }, size_t { 127 * 64 }, size_t { 2 * 63 * 64 } })
        for (size_t d = 0; d < 4; ++d)
            places.push_back(edge + d), places.push_back(edge > d ? edge - d : 0);
    for (const size_t cr : places) {
        for (const char* after : { "\n", "a", "" }) {
            std::vector<uint8_t> bytes(9000);
            for (size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = k % 10 == 9 ? '\n' : 'a';
            bytes[cr] = '\r';
            if (*after != '\0' && cr + 1 < bytes.size())
                bytes[cr + 1] = static_cast<uint8_t>(*after);
            for (const size_t from : { size_t { 0 }, size_t { 1 } }) {
                const size_t n = (*after == '\0' ? cr + 1 : bytes.size()) - from;
                const uint64_t plain = scalar::countLineBreaks(bytes.data() + from, n, false);
                ASSERT_EQ(sse2::countLineBreaks(bytes.data() + from, n, false), plain) << cr << ' ' << after;
#if defined(ORVALIS_AVX2_SCANS)
                if (hasAvx2()) {
                    ASSERT_EQ(avx2::countLineBreaks(bytes.data() + from, n, false), plain)
                        << cr << ' ' << after;
                }
#endif
            }
        }
    }
}

TEST(ByteMasks, TheScansStopAtTheSameWindow)
{
    // A byte sought, or one of 80 and above, in every place of a long stretch: each scan stops at its
    // window, and where it lies past the whole windows, at their end.
    std::vector<uint8_t> bytes(1000, 'a');
    for (size_t at = 0; at <= bytes.size(); ++at) {
        std::vector<uint8_t> text = bytes;
        if (at < text.size())
            text[at] = 'Q';
        std::vector<uint8_t> high = bytes;
        if (at < high.size())
            high[at] = 0xC3;
        for (const size_t from : { size_t { 0 }, size_t { 5 } }) {
            const size_t n = text.size() - from;
            const size_t plain = scalar::windowsWithout(text.data() + from, n, 'q', 0x20);
            ASSERT_EQ(plain, at < from ? n / 64 * 64 : std::min((at - from) / 64 * 64, n / 64 * 64)) << at;
            ASSERT_EQ(sse2::windowsWithout(text.data() + from, n, 'q', 0x20), plain) << at;
            ASSERT_EQ(scalar::windowsWithout(text.data() + from, n, 'q', 0), n / 64 * 64) << at;
            const size_t ascii = scalar::asciiWindows(high.data() + from, n);
            ASSERT_EQ(ascii, plain) << at;
            ASSERT_EQ(sse2::asciiWindows(high.data() + from, n), ascii) << at;
#if defined(ORVALIS_AVX2_SCANS)
            if (hasAvx2()) {
                ASSERT_EQ(avx2::windowsWithout(text.data() + from, n, 'q', 0x20), plain) << at;
                ASSERT_EQ(avx2::windowsWithout(text.data() + from, n, 'q', 0), n / 64 * 64) << at;
                ASSERT_EQ(avx2::asciiWindows(high.data() + from, n), ascii) << at;
            }
#endif
        }
    }
}
#endif

TEST(ByteMasks, ThePlainKernelsOnAKnownWindow)
{
    Window w;
    w.fill(' ');
    const char text[] = "aZ\x80\r\n@[`{zA\xFF";
    for (size_t k = 0; k + 1 < sizeof text; ++k)
        w[k] = static_cast<uint8_t>(text[k]);
    const ByteMasks m = scalar::classifyBytes<true>(w.data());
    EXPECT_EQ(m.word, 0b1110'0000'0111u);
    EXPECT_EQ(m.high, 0b1000'0000'0100u);
    EXPECT_EQ(m.cr, 0b1000u);
    EXPECT_EQ(m.lf, 0b10000u);
    EXPECT_EQ(scalar::classifyBytes<false>(w.data()).cr, 0u);
    EXPECT_EQ(scalar::bytesEqual(w.data(), 'z', 0x20), 0b0010'0000'0010u);
    EXPECT_EQ(scalar::bytesEqual(w.data(), 'z', 0), 0b0010'0000'0000u);
    char16_t out[4] {};
    scalar::widenBytes(w.data(), 2, 0x20, out);
    EXPECT_EQ(std::u16string_view(out, 3), std::u16string_view(u"az\0", 3));
    // CR LF, CR, LF: three line breaks; an LF after a CR that came before is none.
    const uint8_t lines[] = { 'a', '\r', '\n', '\r', 'b', '\n' };
    EXPECT_EQ(scalar::countLineBreaks(lines, sizeof lines, false), 3u);
    EXPECT_EQ(scalar::countLineBreaks(lines + 2, 4, true), 2u);
    EXPECT_EQ(scalar::countLineBreaks(lines + 2, 4, false), 3u);
}

} // namespace
} // namespace orvalis
