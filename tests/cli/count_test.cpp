// orvalis-cli count end to end: a list made once gives a keyword run the results of the files it was
// counted from, and the lists of the parts of a corpus add up to the list of the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

using Outcome = test::CliOutcome;

class Count : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two halves of a corpus with mixed case, accents and a few words of their own, and an
        // explored text; format 0 with a byte-order mark.
        std::mt19937 rng(3);
        const std::string words[] = { "The", "the", "THE", "cat", "Cat", "sat", "on", "mat",
            "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "dog", "Dog", "ran", "far", "and", "wide",
            "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1" };
        const auto text = [&](int lines, const std::string& own) {
            std::string out = "\xEF\xBB\xBF";
            for (int line = 0; line < lines; ++line) {
                for (int k = 0; k < 12; ++k)
                    out += words[rng() % std::size(words)] + (k % 4 == 3 ? ". " : " ");
                out += own + "\n";
            }
            return out;
        };
        dir.write("a.txt", text(300, "Alpha"));
        dir.write("b.txt", text(200, "beta"));
        dir.write("explore.txt", text(20, "cat Cat CAT gamma"));
    }

    Outcome run(const std::vector<std::string>& args) { return test::runCli(dir.path(), args); }

    std::string bytes(const std::string& name) const { return readBytes(dir.path() / name); }

    TempDir dir;
};

// The results of a run: the two totals, the header, and the rows in any order (rows with equal keys
// keep the order in which the reference list yielded them).
std::vector<std::string> results(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() > 3)
        std::sort(lines.begin() + 3, lines.end());
    return lines;
}

TEST_F(Count, ListGivesTheResultsOfTheFilesCaseSensitiveAndNot)
{
    using Args = std::vector<std::string>;
    for (const bool ignoreCase : { false, true }) {
        const std::string list = ignoreCase ? "folded.tsv" : "reference.tsv";
        Args count = { "count", "a", "b.txt", "-o", list };
        if (ignoreCase)
            count.push_back("--ignore-case");
        const Outcome counted = run(count);
        ASSERT_EQ(counted.status, 0) << counted.err;
        EXPECT_EQ(counted.out, "");
        EXPECT_EQ(counted.err, "");

        // Every word type, and the positive keywords only.
        for (const Args& options : { Args { "--all" }, Args {} }) {
            Args onFiles = { "-e", "explore.txt", "-r", "a.txt", "b.txt" };
            Args onList = { "-e", "explore.txt", "-r", list, "--reference-format", "freq" };
            for (Args* args : { &onFiles, &onList }) {
                args->insert(args->end(), options.begin(), options.end());
                if (ignoreCase)
                    args->push_back("--ignore-case");
            }
            const Outcome files = run(onFiles), fromList = run(onList);
            ASSERT_EQ(files.status, 0) << files.err;
            ASSERT_EQ(fromList.status, 0) << fromList.err;
            EXPECT_GT(results(files.out).size(), options.empty() ? 4u : 15u);
            EXPECT_EQ(results(fromList.out), results(files.out)) << "ignore case: " << ignoreCase;
        }
    }
}

TEST_F(Count, ListsOfTheHalvesAddUpToTheListOfTheWhole)
{
    ASSERT_EQ(run({ "count", "a.txt", "b.txt", "-o", "whole.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "a.txt", "-o", "a.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "b.txt", "-o", "b.tsv" }).status, 0);
    const Outcome combined = run({ "count", "--format", "freq", "b.tsv", "a.tsv" });
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(combined.out, bytes("whole.tsv"));
    // Highest count first, no byte-order mark, LF line ends.
    std::istringstream lines(bytes("whole.tsv"));
    unsigned long previous = ~0ul, types = 0;
    for (std::string line; std::getline(lines, line); ++types) {
        const unsigned long count = std::stoul(line.substr(line.find('\t') + 1));
        EXPECT_LE(count, previous) << line;
        previous = count;
    }
    EXPECT_EQ(types, 19u);
    EXPECT_NE(bytes("whole.tsv").substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes("whole.tsv").find('\r'), std::string::npos);

    // The same with a list of names, and case folded.
    dir.write("names.txt", "a.txt\nb.txt\n");
    ASSERT_EQ(run({ "count", "--ignore-case", "--list", "names.txt", "-o", "whole-folded.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--ignore-case", "a.txt", "-o", "a-folded.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--ignore-case", "b.txt", "-o", "b-folded.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--format", "5", "a-folded.tsv", "b-folded.tsv", "-o", "sum.tsv" }).status, 0);
    EXPECT_EQ(bytes("sum.tsv"), bytes("whole-folded.tsv"));
    EXPECT_NE(bytes("sum.tsv"), bytes("whole.tsv"));
}

// The lines of an export, the header first and the rows sorted.
std::vector<std::string> sortedRecords(const std::string& csv)
{
    std::vector<std::string> lines = results(csv);
    std::sort(lines.begin() + 1, lines.end());
    return lines;
}

TEST_F(Count, TextListsGiveTheTextColumnsOfTheFilesAndAddUp)
{
    ASSERT_EQ(run({ "count", "--texts", "a.txt", "b.txt", "-o", "whole.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--texts", "a.txt", "-o", "a.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--texts", "b.txt", "-o", "b.tsv" }).status, 0);
    const Outcome combined = run({ "count", "--format", "freqtexts", "b.tsv", "a.tsv" });
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(combined.out, bytes("whole.tsv"));
    const std::string whole = bytes("whole.tsv");
    EXPECT_EQ(whole.substr(0, 8), "texts\t2\n");
    EXPECT_NE(whole.find("\nAlpha\t300\t1\n"), std::string::npos) << whole;
    EXPECT_NE(whole.find("\nbeta\t200\t1\n"), std::string::npos) << whole;

    // A run against the list gives the export of the run against the files, text columns and all.
    dir.write("second.txt", "gamma gamma Alpha the cat\n");
    for (const std::string contains : { "", "--contains" }) {
        std::vector<std::string> onFiles { "-e", "explore.txt", "second.txt", "-r", "a.txt", "b.txt", "--all",
            "--export", "files.csv", "-o", "files.tsv" };
        std::vector<std::string> onList { "-e", "explore.txt", "second.txt", "-r", "whole.tsv",
            "--reference-format", "freqtexts", "--all", "--export", "list.csv", "-o", "list.tsv" };
        if (!contains.empty()) {
            ASSERT_EQ(
                run({ "count", "--texts", "a.txt", "b.txt", "explore.txt", "second.txt", "-o", "whole.tsv" })
                    .status,
                0);
            for (auto* args : { &onFiles, &onList })
                args->push_back(contains);
            onFiles.insert(onFiles.begin() + 6, { "explore.txt", "second.txt" });
        }
        const Outcome files = run(onFiles), list = run(onList);
        ASSERT_EQ(files.status, 0) << files.err;
        ASSERT_EQ(list.status, 0) << list.err;
        const auto expected = sortedRecords(bytes("files.csv"));
        EXPECT_GT(expected.size(), 15u);
        EXPECT_EQ(sortedRecords(bytes("list.csv")), expected) << contains;
        // Reference texts and text limits are filled in.
        EXPECT_NE(bytes("list.csv").find(",1,50,"), std::string::npos) << bytes("list.csv");
    }

    // A frequency list without texts cannot give them.
    EXPECT_EQ(run({ "count", "--texts", "--format", "freq", "a.tsv" }).status, 2);
    dir.write("bad.tsv", "a\t3\n");
    const Outcome bad = run({ "count", "--format", "freqtexts", "bad.tsv" });
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("is not a frequency list with text counts"), std::string::npos) << bad.err;
}

TEST_F(Count, TypesWithTabsOrLineBreaksAreLeftOutAndReported)
{
    dir.write("words.txt", "plain\na\tb\nplain\nc\td\n");
    Outcome o = run({ "count", "--format", "lines", "words.txt" });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "plain\t2\n");
    EXPECT_EQ(o.err,
        "Left out 2 word type(s) with 2 token(s): a word type with a tab or a line break cannot stand in a "
        "frequency list.\n");

    // Format 3 keeps the line breaks inside its tokens.
    o = run({ "count", "--format", "spaces", "words.txt" });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("Left out 1 word type(s) with 1 token(s)"), std::string::npos) << o.err;
}

// Skipped lines of a frequency list are reported once per file, by count and by the run.
TEST_F(Count, SkippedLinesOfAListAreReportedOncePerFile)
{
    dir.write("list.tsv", "a\t3\nb\t2 \nc\t1\n\nd\t1\tx\ne\n");
    dir.write("good.tsv", "a\t1\nz\t4\n");
    const std::string note
        = "3 lines of list.tsv are not word<TAB>count lines and were skipped; the first is line 2.\n";
    Outcome o = run({ "count", "--format", "freq", "list.tsv", "good.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "a\t4\nz\t4\nc\t1\n");
    EXPECT_EQ(o.err, note);

    o = run({ "-e", "good.tsv", "--explore-format", "freq", "-r", "list.tsv", "--reference-format", "freq",
        "--all", "-o", "keywords.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, note);
}

TEST_F(Count, FailuresAndUsage)
{
    Outcome o = run({ "count", "missing.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "No data to process. Perhaps the input is in unexpected formating.\n");

    o = run({ "count" });
    EXPECT_EQ(o.status, 2);
    o = run({ "count", "--format", "11", "a.txt" });
    EXPECT_EQ(o.status, 2);

    // An output that cannot be written leaves the old list as it was.
    dir.write("kept.tsv", "old\t1\n");
    ::chmod((dir.path() / "kept.tsv").c_str(), 0444);
    o = run({ "count", "a.txt", "-o", "kept.tsv" });
    if (::geteuid() != 0) {
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.rfind("Cannot create file \"", 0), 0u) << o.err;
        EXPECT_EQ(bytes("kept.tsv"), "old\t1\n");
    }

    o = run({ "count", "--help" });
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--ignore-case"), std::string::npos);
    o = run({ "--help" });
    EXPECT_NE(o.out.find("count"), std::string::npos);
}

// Decimal digits added as a schoolchild does: sums that no machine integer of the program takes part in.
std::string addDecimal(const std::string& a, const std::string& b)
{
    std::string sum;
    int carry = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int digit = carry + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0)
            + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        sum.insert(sum.begin(), static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    return sum;
}

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Word type -> count as decimal digits, of the lines "type<TAB>count" of frequency lists, added up.
using DecimalCounts = std::map<std::string, std::string>;

void addLines(DecimalCounts& counts, const std::string& list)
{
    for (const std::string& line : linesOf(list)) {
        const size_t tab = line.find('\t');
        std::string& count = counts[line.substr(0, tab)];
        count = addDecimal(count, line.substr(tab + 1));
    }
}

TEST_F(Count, ShardListsAddUpPastThirtyTwoBitsAndUpToSixtyFour)
{
    // Counts that cross 2^32 only in the sum, and a count of 2^32 on one line.
    const std::string lists[] = { "wide\t4294967295\nsmall\t3\nbig\t2147483648\n",
        "wide\t1\nsmall\t4\nbig\t4294967296\n", "big\t2147483648\nsmall\t16\n" };
    DecimalCounts expected;
    for (int i = 0; i < 3; ++i) {
        dir.write("s" + std::to_string(i) + ".tsv", lists[i]);
        addLines(expected, lists[i]);
    }
    const Outcome combined
        = run({ "count", "--format", "freq", "s0.tsv", "s1.tsv", "s2.tsv", "-o", "all.tsv" });
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(bytes("all.tsv"), "big\t8589934592\nwide\t4294967296\nsmall\t23\n");
    DecimalCounts read;
    addLines(read, bytes("all.tsv"));
    EXPECT_EQ(read, expected);

    // A sum of exactly 2^64 - 1 from lines of at most 2^63 - 1, the largest a line holds: written on
    // three lines.
    dir.write("t1.tsv", "top\t9223372036854775807\n");
    dir.write("t2.tsv", "top\t$7FFFFFFFFFFFFFFF\ntop\t1\n");
    ASSERT_EQ(run({ "count", "--format", "freq", "t1.tsv", "t2.tsv", "-o", "top.tsv" }).status, 0);
    EXPECT_EQ(bytes("top.tsv"), "top\t9223372036854775807\ntop\t9223372036854775807\ntop\t1\n");
    read.clear();
    addLines(read, bytes("top.tsv"));
    EXPECT_EQ(read["top"], "18446744073709551615");
    // Combined with a list of its own it still reads back whole.
    ASSERT_EQ(run({ "count", "--format", "freq", "top.tsv", "-o", "again.tsv" }).status, 0);
    EXPECT_EQ(bytes("again.tsv"), bytes("top.tsv"));

    // A reference of more than 2^53 tokens is refused: its limits could not be exact.
    dir.write("x.tsv", "top\t2\nother\t1\n");
    dir.write("r.tsv", "top\t9007199254740988\nother\t5\n");
    const Outcome analysed = run({ "-e", "x.tsv", "--explore-format", "freq", "-r", "r.tsv",
        "--reference-format", "freq", "--contains" });
    EXPECT_EQ(analysed.status, 1);
    EXPECT_NE(analysed.err.find("more than 9007199254740992 (2^53)"), std::string::npos) << analysed.err;
    // 2^53 itself is taken.
    dir.write("r.tsv", "top\t9007199254740987\nother\t5\n");
    const Outcome largest = run({ "-e", "x.tsv", "--explore-format", "freq", "-r", "r.tsv",
        "--reference-format", "freq", "--contains", "--all" });
    EXPECT_EQ(largest.status, 0) << largest.err;
    EXPECT_EQ(largest.out.substr(0, 17), "9007199254740992\n") << largest.out;

    // One token more than 2^64 - 1 is refused, in one type or in the total, and nothing is written.
    for (const char* more : { "top\t1\n", "other\t1\n" }) {
        dir.write("more.tsv", more);
        const Outcome over = run({ "count", "--format", "freq", "top.tsv", "more.tsv", "-o", "over.tsv" });
        EXPECT_EQ(over.status, 1) << more;
        EXPECT_EQ(over.err,
            "The counts add up to more than 18446744073709551615 tokens, more than Orvalis can count.\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "over.tsv"));
    }
}

// Lists with text counts take counts as format 5 does: shards past 2^32 and 2^63 add up, a count above
// 2^63 - 1 goes on several lines with its texts once, and a sum past 2^64 - 1 is refused.
TEST_F(Count, TextListsAddUpAsFrequencyListsDo)
{
    dir.write("t1.tsv", "texts\t3\ntop\t9223372036854775807\t3\nwide\t4294967295\t2\n");
    dir.write("t2.tsv", "texts\t2\ntop\t1\t1\nwide\t1\t1\nrare\t1\t1\n");
    const Outcome combined = run({ "count", "--format", "freqtexts", "t1.tsv", "t2.tsv", "-o", "all.tsv" });
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(combined.err, "");
    const std::string all = "texts\t5\ntop\t9223372036854775807\t4\ntop\t1\t0\n"
                            "wide\t4294967296\t3\nrare\t1\t1\n";
    EXPECT_EQ(bytes("all.tsv"), all);
    // Read again, the split type counts its texts once.
    ASSERT_EQ(run({ "count", "--format", "freqtexts", "all.tsv", "-o", "again.tsv" }).status, 0);
    EXPECT_EQ(bytes("again.tsv"), all);

    dir.write("more.tsv", "texts\t1\nrare\t9223372036854775807\t1\nrare\t9223372036854775807\t0\n");
    const Outcome over = run({ "count", "--format", "freqtexts", "all.tsv", "more.tsv", "-o", "over.tsv" });
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err,
        "The counts add up to more than 18446744073709551615 tokens, more than Orvalis can count.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "over.tsv"));
}

// The confidence limits as the documented steps compute them, transcribed here on their own: the first
// phase with its start count, then the walk upward from it.
std::pair<int64_t, int64_t> transcribedLimits(int64_t N, int64_t K, int64_t n, double alpha)
{
    const auto d = [](int64_t v) { return static_cast<double>(v); };
    double c = 1;
    int64_t s = 0;
    for (int64_t j = 1; j <= K; ++j) {
        c = c * d(N - n + 1 + s - j) / d(N + 1 - j);
        if (s >= 1)
            c = c * d(j) / d(j - s);
        if (c < 1e-280) {
            c = c * d(j - s) / d(s + 1) * d(n - s) / d(N - n - j + s + 1);
            s = s + 1;
        }
    }
    double S = 0;
    int64_t i = s, lcl = 0, ucl = 0;
    bool lclFound = false, uclFound = false;
    for (;;) {
        S = S + c;
        if (!lclFound && S > alpha) {
            lcl = i == 0 ? 0 : i - 1;
            lclFound = true;
        }
        if (!uclFound && alpha > 1 - (S - c)) {
            ucl = i;
            uclFound = true;
        }
        c = c * d(K - i) / d(i + 1) * d(n - i) / d(N - K - n + i + 1);
        i = i + 1;
        if (i == n + 1 || alpha > 1 - (S - c))
            break;
    }
    if (!uclFound)
        ucl = i;
    return { lcl, ucl };
}

// A reference of more than 2^32 tokens made of shard lists: the keyword run on it gives the totals,
// counts and limits of an independent computation.
TEST_F(Count, ReferenceCombinedFromShardListsPastThirtyTwoBitsIsExact)
{
    std::mt19937_64 rng(2026);
    std::vector<std::string> shards;
    std::string allShards;
    for (int shard = 0; shard < 8; ++shard) {
        std::string list;
        for (int w = 0; w < 60; ++w) {
            if (rng() % 3 == 0)
                continue;
            // A few types of billions of tokens a shard, most of thousands to millions.
            const uint64_t count = w < 4 ? 1'000'000'000 + rng() % 3'000'000'000u
                                         : 1 + rng() % (uint64_t { 1 } << (10 + w % 14));
            list += "w" + std::to_string(w) + "\t" + std::to_string(count) + "\n";
        }
        shards.push_back("shard" + std::to_string(shard) + ".tsv");
        dir.write(shards.back(), list);
        allShards += list;
    }
    std::vector<std::string> args { "count", "--format", "freq", "-o", "reference.tsv" };
    args.insert(args.end(), shards.begin(), shards.end());
    ASSERT_EQ(run(args).status, 0);
    DecimalCounts reference;
    addLines(reference, allShards);
    DecimalCounts read;
    addLines(read, bytes("reference.tsv"));
    ASSERT_EQ(read, reference);

    // The explored text, added to the reference as the run does without --contains; one type of its own.
    std::string explore;
    DecimalCounts x;
    for (int w = 0; w < 60; w += 3) {
        const std::string count = std::to_string(1 + rng() % 700);
        explore += "w" + std::to_string(w) + "\t" + count + "\n";
        x["w" + std::to_string(w)] = count;
    }
    explore += "own\t9\n";
    x["own"] = "9";
    dir.write("explore.tsv", explore);
    std::string N = "0", K = "0";
    for (const auto& [type, count] : reference)
        N = addDecimal(N, count);
    for (const auto& [type, count] : x)
        K = addDecimal(K, count);
    N = addDecimal(N, K);
    ASSERT_GT(N.size(), 10u); // beyond 4294967295

    const Outcome analysed = run({ "-e", "explore.tsv", "--explore-format", "freq", "-r", "reference.tsv",
        "--reference-format", "freq", "--all", "-o", "results.tsv" });
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const std::vector<std::string> lines = linesOf(bytes("results.tsv"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF" + N);
    EXPECT_EQ(lines[1], K);
    EXPECT_NE(lines[2].find("(out of " + N + " tokens)"), std::string::npos);
    std::set<std::string> types;
    for (const auto& [type, count] : reference)
        types.insert(type);
    types.insert("own");
    ASSERT_EQ(lines.size(), 3 + types.size());
    for (size_t i = 3; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        std::istringstream in(lines[i]);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 6u) << lines[i];
        const std::string& type = fields[0];
        const std::string xs = x.count(type) ? x[type] : "0";
        const std::string ns = addDecimal(reference.count(type) ? reference[type] : "0", xs);
        EXPECT_EQ(fields[2], reference.count(type) ? reference[type] : "0") << type;
        EXPECT_EQ(fields[3], xs) << type;
        const auto [lcl, ucl] = transcribedLimits(std::stoll(N), std::stoll(K), std::stoll(ns), 0.025);
        EXPECT_EQ(fields[4], std::to_string(lcl)) << type;
        EXPECT_EQ(fields[5], std::to_string(ucl)) << type;
        const double observed = std::stod(xs);
        const double mr = observed >= static_cast<double>(ucl) ? observed / static_cast<double>(ucl)
            : observed <= static_cast<double>(lcl) && lcl > 0  ? observed / static_cast<double>(lcl)
                                                               : 1.0;
        EXPECT_NEAR(std::stod(fields[1]), mr, 1e-14 * mr) << type;
    }
}

} // namespace
} // namespace orvalis
