// Where the hits lie in their files: each hit's place among the tokens of its file, and each file's
// tokens, are those of the word counting, on every path of the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/counting/counting.h"
#include "analysis/kwic/kwic.h"
#include "analysis/kwic/kwicdispersion.h"
#include "tests/support/taggedtext.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::u8;

NameList namesOf(const std::vector<fs::path>& files)
{
    NameList names;
    for (const auto& file : files)
        names.push_back(fromUtf8(file.string()));
    return names;
}

// Filled by position, as in { format, caseSensitive, blockBytes, threads }, so the order of the
// fields matters; the defaults serve the tests that pass {}.
struct Search
{
    int format = StandardText;
    bool caseSensitive = true;
    size_t blockBytes = 0;
    unsigned threads = 0;
};

// Runs one search and returns what the sink gathered. It takes no choice between the fast path and
// the plain twin: that hangs on whether the caller holds a ForcedPlainTwins at the time of the
// call.
KwicDispersion disperse(
    const std::vector<fs::path>& files, std::u16string_view type, const Search& s, KwicSink* inner = nullptr)
{
    NameList names = namesOf(files);
    KwicOptions options;
    options.caseSensitive = s.caseSensitive;
    options.width = 3;
    options.blockBytes = s.blockBytes;
    options.threads = s.threads;
    options.positions = true;
    KwicDispersion dispersion;
    KwicDispersionSink sink(dispersion, inner);
    findInContext(names, s.format, type, options, sink);
    // The number of names goes in after the search, because the tests index the result by a file's
    // place in the list and expect an entry even for a file that was not searched.
    sink.finish(names.size());
    return dispersion;
}

/// The tokens of each file, as the counting counts them file by file.
std::vector<uint64_t> countedTokens(const std::vector<fs::path>& files, const Search& s)
{
    std::vector<uint64_t> tokens;
    // One list per file: a list over all the files would merge their counts, and the tokens of a
    // single file could not be told from it.
    for (const fs::path& file : files) {
        NameList names = namesOf({ file });
        FrequencyList list;
        CountingOptions options;
        options.caseSensitive = s.caseSensitive;
        zmer(list, names, s.format, options);
        uint64_t n = 0;
        // The frequencies of all types add up to the tokens: "x y x\nx" has x 3 times and y once,
        // so 4.
        for (const auto& [type, box] : list)
            n += box.H;
        tokens.push_back(n);
    }
    return tokens;
}

void expectSame(const KwicDispersion& a, const KwicDispersion& b)
{
    // Guards the indexing of b below. A failure leaves only this function, and the caller goes on.
    ASSERT_EQ(a.files.size(), b.files.size());
    for (size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_EQ(a.files[i].tokens, b.files[i].tokens) << "file " << i;
        EXPECT_EQ(a.files[i].hits, b.files[i].hits) << "file " << i;
        EXPECT_EQ(a.files[i].places, b.files[i].places) << "file " << i;
        EXPECT_EQ(a.files[i].searched, b.files[i].searched) << "file " << i;
    }
}

/// The invariant: the hits of all the word types of a list take every token of every file once, each
/// file has the tokens that the counting gives it, and the plain twin places the hits alike.
void expectEveryTokenPlacedOnce(const std::vector<fs::path>& files, const Search& s)
{
    const std::vector<uint64_t> tokens = countedTokens(files, s);
    NameList names = namesOf(files);
    FrequencyList list;
    CountingOptions counting;
    counting.caseSensitive = s.caseSensitive;
    zmer(list, names, s.format, counting);
    ASSERT_EQ(names.size(), files.size()); // no name dropped by the cleaning
    // One counter for each token of each file, raised whenever a hit of some type claims that
    // token.
    std::vector<std::vector<int>> taken(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        taken[i].assign(tokens[i], 0);
    for (const auto& [type, box] : list) {
        const KwicDispersion dispersion = disperse(files, type, s);
        ASSERT_EQ(dispersion.files.size(), files.size());
        // The list was counted over all the files together, so box.H is compared with the hits
        // summed over the files.
        EXPECT_EQ(dispersion.hits(), box.H) << u8(type);
        for (size_t i = 0; i < files.size(); ++i) {
            const FileDispersion& file = dispersion.files[i];
            EXPECT_TRUE(file.searched);
            ASSERT_EQ(file.tokens, tokens[i]) << "file " << i << ", " << u8(type);
            // The tally needs a place for every hit; a file that kept only some of its places
            // would leave counters at 0.
            ASSERT_EQ(file.shift, 0u);
            for (size_t k = 0; k < file.places.size(); ++k) {
                // Must stop the test rather than just report: the place is the index into the
                // counters on the next line.
                ASSERT_LT(file.places[k], file.tokens);
                ++taken[i][file.places[k]];
                EXPECT_GE(file.position(k), 0.0);
                EXPECT_LT(file.position(k), 1.0);
            }
        }
        // Forced only after the first search, and released at the end of this pass, so that the
        // next type starts on the normal path again.
        const test::ForcedPlainTwins twin({ .kwic = true });
        expectSame(dispersion, disperse(files, type, s));
    }
    // A token missed (0) or claimed twice (2) both lower the number of ones, so equality means
    // each was taken exactly once. For the empty file, 0 equals 0.
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::count(taken[i].begin(), taken[i].end(), 1), static_cast<std::ptrdiff_t>(tokens[i]))
            << "file " << i;
}

std::vector<fs::path> fixtures(const TempDir& dir)
{
    std::string late = "\xEF\xBB\xBF"; // well-formed at first, malformed far into the file
    for (int i = 0; i < 200; ++i)
        late += "late word here\n";
    // 0xC3 opens a sequence of two bytes in UTF-8, and a space cannot continue it. About 3000 good
    // bytes come before.
    late += "bad \xC3 byte\n";
    std::string latin; // UTF-8 as far as a block reaches, then a byte that makes it the code page
    for (int i = 0; i < 300; ++i)
        latin += "caf\xC3\xA9 word\n";
    latin += "na\xEFve caf\xE9\n";
    std::string long_;
    // Seven lines make 18 + 6 * 17 = 120 bytes, one more than 17 blocks of 7. Each round thus
    // starts one byte further into a block, and over the rounds cuts at every 7 bytes fall at each
    // point of the pattern, also inside an accented letter and between CR and LF.
    for (int i = 0; i < 300; ++i)
        long_ += i % 7 == 0 ? "Caf\xC3\xA9 word\tcaf\xC3\xA9\r\n" : "a  word, another\n";
    return {
        dir.write("crlf.txt", "Hello, hello HELLO!\r\nsecond line, hello\r\n\r\n"),
        dir.write("cr.txt", "a b\rc  d\r\rHello\r"),
        dir.write("bom.txt",
            "\xEF\xBB\xBF"
            "caf\xC3\xA9 Caf\xC3\xA9 CAF\xC3\x89\n\xC4\xB0stanbul istanbul a\xE2\x80\x94word"),
        dir.write("le.txt", test::utf16WithMark(u"Naomi said\r\nNAOMI\tnaomi \U0001F600 Naomi", false)),
        dir.write("arabic.txt",
            u8(u"\u0643\u064E\u062A\u064E\u0628\u064E \u0643\u062A\u0628 \u0651 \u0643\u0640\u062A\u0628\n")),
        dir.write("spaced.txt", "a b\nc d\n\n b  a\r\na"),
        dir.write("long.txt", long_),
        dir.write("late.txt", late),
        dir.write("latin.txt", latin),
        dir.write("empty.txt", ""),
    };
}

TEST(KwicDispersion, EveryTokenIsPlacedOnceAsTheCountingCountsIt)
{
    TempDir dir;
    const std::vector<fs::path> files = fixtures(dir);
    // The formats are walked by number, so one added between these two would be run over the same
    // fixtures.
    for (int format = StandardText; format <= WordsByTabs; ++format)
        for (const bool caseSensitive : { true, false })
            for (const size_t blockBytes : { size_t { 0 }, size_t { 7 } })
                for (const unsigned threads : { 1u, 3u }) {
                    SCOPED_TRACE(testing::Message()
                        << "format " << format << ", case sensitive " << caseSensitive << ", blocks of "
                        << blockBytes << ", threads " << threads);
                    expectEveryTokenPlacedOnce(files, { format, caseSensitive, blockBytes, threads });
                }
}

TEST(KwicDispersion, TaggedFilesPlaceTheirTokensAsTheyAreCounted)
{
    TempDir dir;
    const std::pair<int, fs::path> files[] = {
        { ConllU, dir.write("t.conllu", test::tagged::conllu()) },
        { VerticalText, dir.write("t.vert", test::tagged::vertical()) },
        { EmbeddedTags, dir.write("t.txt", test::tagged::embedded()) },
    };
    for (const auto& [format, file] : files) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        // The same file twice: the places must start again at 0 in the second, and its hits must
        // not be booked to the first.
        expectEveryTokenPlacedOnce({ file, file }, { format, false, 0, 0 });
    }
}

TEST(KwicDispersion, TheRealCorporaPlaceHitsAsThePlainTwinDoes)
{
    const fs::path corpora = test::sharedCorpora();
    if (corpora.empty())
        GTEST_SKIP() << "no shared corpora";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpora / "austen"))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting before the cut to three picks the same
    // files in each run.
    std::sort(files.begin(), files.end());
    // The minimum keeps resize from adding empty paths where there are fewer than three files.
    files.resize(std::min<size_t>(files.size(), 3));
    const Search s { StandardText, false, 0, 4 };
    const std::vector<uint64_t> tokens = countedTokens(files, s);
    for (const std::u16string type : { u"the", u"emma", u"caf\u00e9", u"anne" }) {
        SCOPED_TRACE(u8(type));
        const KwicDispersion fast = disperse(files, type, s);
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(fast.files[i].tokens, tokens[i]);
        const test::ForcedPlainTwins twin({ .kwic = true });
        expectSame(fast, disperse(files, type, s));
    }
}

TEST(KwicDispersion, AFileOfManyHitsKeepsFewerPlacesAndEveryHit)
{
    FileDispersion file;
    // At five times the limit, one place in 8 leaves 0.625 of it, within both bounds below; one in
    // 4 would leave 1.25, one in 16 about 0.31.
    const uint64_t hits = 5 * FileDispersion::kMostPlaces;
    for (uint64_t t = 0; t < hits; ++t)
        file.add(3 * t);
    // The last hit is at 3 * (hits - 1), below this total, so every position stays under 1.
    file.tokens = 3 * hits;
    EXPECT_EQ(file.hits, hits);
    EXPECT_LE(file.places.size(), FileDispersion::kMostPlaces);
    EXPECT_GT(file.places.size(), FileDispersion::kMostPlaces / 2);
    EXPECT_TRUE(std::is_sorted(file.places.begin(), file.places.end()));
    EXPECT_EQ(file.position(0), 0.0);
    EXPECT_LT(file.position(file.places.size() - 1), 1.0);
    // The places kept must span the whole file: keeping just the first ones would end near 0.2.
    EXPECT_GT(file.position(file.places.size() - 1), 0.99);
}

TEST(KwicDispersion, HoldsEveryHitPastTheLimitOfTheWindowsHits)
{
    TempDir dir;
    const std::vector<fs::path> files
        = { dir.write("a.txt", "x y x\nx"), dir.write("b.txt", "y"), dir.write("c.txt", "x x") };
    KwicHits hits;
    // No limit of memory, but one of 2 hits, which a.txt alone exceeds; the counts for c.txt show
    // that the search still went on to the end.
    KwicHitsSink window(hits, 0, 2);
    const KwicDispersion dispersion = disperse(files, u"x", {}, &window);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(window.limited());
    ASSERT_EQ(dispersion.files.size(), 3u);
    // The tokens are x, y, x, x, numbered from 0 across the line break.
    EXPECT_EQ(dispersion.files[0].places, (std::vector<uint64_t> { 0, 2, 3 }));
    EXPECT_EQ(dispersion.files[0].tokens, 4u);
    EXPECT_EQ(dispersion.files[1].hits, 0u);
    EXPECT_EQ(dispersion.files[1].tokens, 1u);
    EXPECT_EQ(dispersion.files[2].places, (std::vector<uint64_t> { 0, 1 }));
    // Place 1 of 2 tokens: 1 / 2.
    EXPECT_DOUBLE_EQ(dispersion.files[2].position(1), 0.5);
}

TEST(KwicDispersion, AWordThatCannotBeATokenLeavesEveryFileUnsearched)
{
    TempDir dir;
    const KwicDispersion dispersion = disperse({ dir.write("a.txt", "a b") }, u"a-b", {});
    ASSERT_EQ(dispersion.files.size(), 1u);
    // Zero hits alone would look like a searched file without the word; this flag tells the two
    // apart.
    EXPECT_FALSE(dispersion.files[0].searched);
    EXPECT_EQ(dispersion.files[0].hits, 0u);
}

} // namespace
} // namespace orvalis
