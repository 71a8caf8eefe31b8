// Counting the tagged formats by their attributes: the four formats of one text agree, case folding
// spares tags, skipped lines are noted, XML that is not well-formed ends the run; and the tagged
// corpora on the machine give lemma and tag keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/base/error.h"
#include "analysis/base/messages.h"
#include "analysis/base/plaintwins.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/taggedcounting.h"
#include "analysis/counting/textcounting.h"
#include "analysis/run/run.h"
#include "tests/support/taggedtext.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::Ordered;
using test::TempDir;
using A = TokenAttribute;
using namespace test::tagged;

/// The counts as a plain walk over the tokens gives them.
Ordered expected(A attribute, bool caseSensitive)
{
    // The tokens go straight to the counter, with no file, format or block in between, so the
    // expected counts rest on no parser.
    FrequencyList list;
    TaggedCounter counter(list, attribute, caseSensitive);
    for (const Token& t : kTokens)
        counter.token({ t.word, t.lemma, t.tag });
    counter.finish();
    return test::ordered(list);
}

// gtest builds a new fixture object for each test, so files and notes do not carry over between
// tests. Within one test the notes of successive count() calls pile up.
class TaggedCounting : public ::testing::Test
{
protected:
    // Options and list are fresh in each call, so two calls differ by their arguments alone; the
    // note sink is the one thing they share.
    Ordered count(int format, const std::filesystem::path& file, A attribute, bool caseSensitive = true,
        size_t blockBytes = 0)
    {
        CountingOptions options;
        options.caseSensitive = caseSensitive;
        options.tagged.attribute = attribute;
        options.blockBytes = blockBytes;
        options.notes = &noteSink;
        // zmer takes the names by reference and may clean the list, dropping or completing names,
        // so it gets a local one.
        NameList names { file.u16string() };
        FrequencyList list;
        zmer(list, names, format, options);
        return test::ordered(list);
    }

    TempDir dir;
    test::RecordingSink noteSink;
    // A reference to the sink's own vector, not a copy: what is noted during a count can be read
    // here at once. It stands after noteSink because members are initialised in the order of their
    // declaration.
    std::vector<std::u16string>& notes = noteSink.notes;
};

// Two case settings, four attributes and four formats make 32 combinations; the embedded tags drop
// out of 4, and the two block sizes turn the remaining 28 into 56 counts.
TEST_F(TaggedCounting, TheFourFormatsOfOneTextGiveTheSameCounts)
{
    const std::pair<int, std::filesystem::path> files[] = {
        { ConllU, dir.write("t.conllu", conllu()) },
        { VerticalText, dir.write("t.vert", vertical()) },
        { EmbeddedTags, dir.write("t.txt", embedded()) },
        { XmlWords, dir.write("t.xml", xml()) },
    };
    for (const bool caseSensitive : { true, false }) {
        for (const A attribute : { A::Word, A::Lemma, A::Tag, A::LemmaTag }) {
            const Ordered want = expected(attribute, caseSensitive);
            for (const auto& [format, file] : files) {
                // Embedded tags carry no lemma, so there is nothing to compare; attributeProblem
                // refuses the same two attributes in the last test of this fixture.
                if (format == EmbeddedTags && (attribute == A::Lemma || attribute == A::LemmaTag))
                    continue;
                // A CoNLL-U token line has nine tabs alone, so blocks of three bytes cut through
                // lines and fields. The counts must not depend on where the cuts fall.
                for (const size_t block : { size_t { 0 }, size_t { 3 } })
                    EXPECT_EQ(count(format, file, attribute, caseSensitive, block), want)
                        << format << " " << attributeName(attribute) << " " << caseSensitive << " " << block;
            }
        }
    }
    // The notes have gathered over all the counts above, so one line skipped in any format would
    // show here.
    EXPECT_TRUE(notes.empty());
}

TEST_F(TaggedCounting, ThePlainTwinCountsAlike)
{
    const auto file = dir.write("t.conllu", conllu());
    for (const A attribute : { A::Word, A::LemmaTag }) {
        // Counted before the switch below, while the default way of counting is still in force.
        const Ordered fast = count(ConllU, file, attribute, false);
        PlainTwins twins;
        twins.counting = true;
        setPlainTwins(twins);
        // The number of calls is a running total that earlier tests may have raised, so the
        // difference is what tells about this count.
        const uint64_t before = plainTwinCalls(PlainTwin::Counting);
        const Ordered plain = count(ConllU, file, attribute, false);
        const uint64_t calls = plainTwinCalls(PlainTwin::Counting) - before;
        // The setting outlives the test object, so it is put back by hand; otherwise later tests
        // in the process would count with the plain twin too.
        setPlainTwins({});
        EXPECT_EQ(plain, fast);
        // Without this check, two runs of the fast counting would agree with each other and the
        // test would prove nothing about the twin.
        EXPECT_EQ(calls, 1u);
    }
}

TEST_F(TaggedCounting, CaseFoldingSparesTags)
{
    const auto file = dir.write("t.conllu",
        "1\tThe\tThe\tDET\t_\t_\t_\t_\t_\t_\n2\tthe\tthe\tdet\t_\t_\t_\t_\t_\t_\n"
        "3\t\xC3\x89T\xC3\x89\t\xC3\x89T\xC3\x89\tNOUN\t_\t_\t_\t_\t_\t_\n");
    EXPECT_EQ(count(ConllU, file, A::Word, false), (Ordered { { u"the", 2 }, { u"\u00E9t\u00E9", 1 } }));
    EXPECT_EQ(count(ConllU, file, A::Tag, false), (Ordered { { u"DET", 1 }, { u"det", 1 }, { u"NOUN", 1 } }));
    // Just the part before the underscore is folded: The with DET becomes the_DET. Were the whole
    // key folded, the_det would stand here with a count of 2.
    EXPECT_EQ(count(ConllU, file, A::LemmaTag, false),
        (Ordered { { u"the_DET", 1 }, { u"the_det", 1 }, { u"\u00E9t\u00E9_NOUN", 1 } }));
    EXPECT_EQ(count(ConllU, file, A::LemmaTag, true),
        (Ordered { { u"The_DET", 1 }, { u"the_det", 1 }, { u"\u00C9T\u00C9_NOUN", 1 } }));
}

TEST_F(TaggedCounting, LinesThatDoNotFitAreSkippedAndNotedPerFile)
{
    std::string text;
    for (int i = 1; i <= 50; ++i)
        text += i >= 40 && i % 2 == 0 ? "a line typed by hand\n" : "1\tw\tw\tX\t_\t_\t_\t_\t_\t_\n";
    const auto notes1 = dir.write("notes.conllu", text);
    // Malformed UTF-8 makes a line not fit; it does not empty the file.
    const auto notes2 = dir.write("other.vert", "a\tX\ta\nb\xC3\tX\tb\nc\tX\n");
    const auto clean = dir.write("clean.vert", "a\tX\ta\n");

    EXPECT_EQ(count(ConllU, notes1, A::Word), (Ordered { { u"w", 44 } }));
    // The second line has a broken UTF-8 sequence in its word and the third has two columns
    // instead of three, which leaves the first line alone.
    EXPECT_EQ(count(VerticalText, notes2, A::Word), (Ordered { { u"a", 1 } }));
    // The counts do not matter here. The call is made to show that a file whose lines fit adds no
    // note: the list below has two entries for three files.
    count(VerticalText, clean, A::Word);
    EXPECT_EQ(notes,
        (std::vector<std::u16string> { u"6 lines of " + notes1.u16string()
                + u" are not token lines of CoNLL-U and were skipped; the first is line 40.",
            u"2 lines of " + notes2.u16string()
                + u" are not token lines of vertical text and were skipped; the first is line 2." }));
    // For a single line the wording turns to the singular, and the line number closes the
    // sentence.
    EXPECT_EQ(skippedLinesNote(u"x.conllu", ConllU, 1, 7),
        u"1 line of x.conllu is not a token line of CoNLL-U and was skipped: line 7.");

    // A run goes on, and shows the notes once it is over, one message per file.
    RunSettings settings;
    settings.exploreNames = { u"notes.conllu" };
    settings.referenceNames = { u"other.vert" };
    settings.exploreFormat = ConllU;
    settings.referenceFormat = VerticalText;
    std::unique_ptr<Results> data;
    test::RecordingSink sink;
    const auto here = std::filesystem::current_path();
    // The names in the settings are relative, so they are found from this directory, and the
    // messages below can be compared without the path of the temporary directory. The current
    // directory belongs to the whole process, hence the return to the old one right after the run.
    std::filesystem::current_path(dir.path());
    runAnalysis(settings, data, sink, sink, RunEnvironment {});
    std::filesystem::current_path(here);
    // (Here the run ends for want of data: the lists have one word type each.)
    EXPECT_TRUE(sink.notes.empty());
    // The order is part of the check: the message that ends the run comes first, then the note on
    // the reference file, then the one on the explored file. They arrive as messages, which is why
    // the sink's notes are empty.
    EXPECT_EQ(sink.texts,
        (std::vector<std::u16string> { msg::kNoData,
            u"2 lines of other.vert are not token lines of vertical text and were "
            u"skipped; the first is line 2.",
            u"6 lines of notes.conllu are not token lines of CoNLL-U and were skipped; the first is line "
            u"40." }));
}

TEST_F(TaggedCounting, XmlThatIsNotWellFormedEndsTheRun)
{
    const auto good = dir.write("good.xml", xml());
    const auto bad = dir.write("bad.xml", "<text>\n<w>a</w>\n<w>b</text>\n");
    RunSettings settings;
    settings.exploreNames = { bad.u16string() };
    settings.referenceNames = { good.u16string() };
    settings.exploreFormat = XmlWords;
    settings.referenceFormat = XmlWords;
    auto data = std::make_unique<Results>();
    // A mark on the results of an earlier run, to tell whether the failing run replaces or changes
    // them.
    data->D = 77;
    test::RecordingSink sink;
    const RunOutcome outcome = runAnalysis(settings, data, sink, sink, RunEnvironment {});
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the message begins with the text; the column is left open.
    EXPECT_EQ(
        toUtf8(outcome.message).rfind("\"" + bad.string() + "\" is not well-formed XML (line 3, column ", 0),
        0u)
        << toUtf8(outcome.message);
    EXPECT_EQ(data->D, 77u); // the results of the run before are kept
    EXPECT_EQ(sink.shown, 0);
}

TEST_F(TaggedCounting, TextsInsideFilesAreToldWithTheTokensBeforeThem)
{
    const std::string doc = "1\tw\tw\tX\t_\t_\t_\t_\t_\t_\n";
    // The first mark has no token before it and the second has two. The line "#newdocs" merely
    // begins like a mark and must give none, so this file has two marks, not three.
    const auto first
        = dir.write("a.conllu", "# newdoc\n" + doc + doc + "# newdoc id = 2\n" + doc + "#newdocs\n" + doc);
    // Opening tags of text and doc both count as marks, even the empty doc element at the end: 0,
    // 1 and 3 tokens stand before them.
    const auto second
        = dir.write("b.xml", "<corpus><text><w>a</w></text><text><w>b</w><w>c</w></text><doc/></corpus>");
    const auto third = dir.write("c.vert", "a\tX\ta\n<text id=\"1\">\nb\tX\tb\n<doc>\n");
    std::vector<std::pair<size_t, uint64_t>> marks;
    for (const auto& [format, file] :
        { std::pair { ConllU, first }, { XmlWords, second }, { VerticalText, third } }) {
        CountingOptions options;
        // One vector gathers the marks of all three formats, so the pairs expected below follow
        // the order of the loop: 4, then 6, then 4.
        options.onNewText = [&](size_t index, uint64_t before) { marks.emplace_back(index, before); };
        // The same file stands twice in the list and must be read twice, not dropped as a
        // duplicate.
        NameList names { fromUtf8(file.string()), fromUtf8(file.string()) };
        FrequencyList list;
        zmer(list, names, format, options);
    }
    // Each file is counted twice: the second copy's marks count its own tokens, under its own index.
    EXPECT_EQ(marks,
        (std::vector<std::pair<size_t, uint64_t>> { { 0, 0 }, { 0, 2 }, { 1, 0 }, { 1, 2 }, { 0, 0 },
            { 0, 1 }, { 0, 3 }, { 1, 0 }, { 1, 1 }, { 1, 3 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 2 } }));
}

TEST_F(TaggedCounting, TextsInsideFilesAreTextsOfTheMeasures)
{
    // Two texts in the first file (a mark before any token starts no empty text), one in the second.
    const auto tok
        = [](const char* word) { return "1\t" + std::string(word) + "\tl\tX\t_\t_\t_\t_\t_\t_\n"; };
    // The texts are "a b a" and "c". The second file has no mark at all and is one text as a
    // whole.
    const auto first
        = dir.write("a.conllu", "# newdoc\n" + tok("a") + tok("b") + tok("a") + "# newdoc\n" + tok("c"));
    const auto second = dir.write("b.conllu", tok("b") + tok("b"));
    NameList names { fromUtf8(first.string()), fromUtf8(second.string()) };
    CountingOptions options;
    FrequencyList list;
    TextCounts texts;
    zmerByText(list, texts, names, ConllU, options, true);
    EXPECT_EQ(test::ordered(list), (Ordered { { u"a", 2 }, { u"b", 3 }, { u"c", 1 } }));
    EXPECT_EQ(texts.texts, 3u);
    EXPECT_EQ(texts.files, (std::vector<uint32_t> { 0, 0, 1 }));
    EXPECT_EQ(texts.tokens, (std::vector<uint64_t> { 3, 1, 2 }));
    // The type b has three tokens but is held by two texts, so its figure is 2: texts are counted
    // here, not tokens.
    EXPECT_EQ(texts.holding, (std::vector<uint64_t> { 1, 2, 1 })); // a, b, c
    // The same list as counting without texts.
    EXPECT_EQ(count(ConllU, first, A::Word), (Ordered { { u"a", 2 }, { u"b", 1 }, { u"c", 1 } }));
}

TEST_F(TaggedCounting, AttributesTheFormatsCarry)
{
    // An empty answer means that the format carries the attribute; otherwise the answer is a text.
    EXPECT_TRUE(attributeProblem(StandardText, A::Word).empty());
    EXPECT_TRUE(attributeProblem(Concordance, A::Lemma).empty()); // a list is taken as it is
    EXPECT_TRUE(attributeProblem(EmbeddedTags, A::Tag).empty());
    for (const int format : { ConllU, VerticalText, XmlWords })
        for (const A attribute : { A::Lemma, A::Tag, A::LemmaTag })
            EXPECT_TRUE(attributeProblem(format, attribute).empty());
    for (const int format : { StandardText, ArabicText, WordsByLines, WordsBySpaces, WordsByTabs })
        EXPECT_FALSE(attributeProblem(format, A::Tag).empty());
    EXPECT_FALSE(attributeProblem(EmbeddedTags, A::Lemma).empty());
    EXPECT_FALSE(attributeProblem(EmbeddedTags, A::LemmaTag).empty());
}

// The shared tagged corpus: the same tokens in four formats (its XML writes punctuation as <c>).
class TaggedCorpus : public TaggedCounting
{
protected:
    void SetUp() override
    {
        const auto corpora = test::sharedCorpora();
        // The empty path is tested first, since joining the folder's name to it would give a path
        // relative to the current directory. A skip in SetUp keeps the test body from running, so
        // root is set wherever it is used.
        if (corpora.empty() || !std::filesystem::is_directory(corpora / "austen-tagged"))
            GTEST_SKIP() << "the tagged corpora are not on this machine";
        root = corpora / "austen-tagged";
    }

    std::filesystem::path file(int format, const std::string& stem) const
    {
        switch (format) {
        case ConllU:
            return root / "conllu" / (stem + ".conllu");
        case VerticalText:
            return root / "vertical" / (stem + ".vert");
        case EmbeddedTags:
            return root / "embedded" / (stem + ".txt");
        default:
            return root / "xml" / (stem + ".xml");
        }
    }

    std::filesystem::path root;
};

// Works on counts by tag or by lemma and tag, where the tag can be read from the key. The
// parameter is a copy, so the caller's counts stay whole.
Ordered withoutPunctuation(Ordered counts)
{
    std::erase_if(counts,
        [](const auto& entry) { return entry.first == u"PUNCT" || entry.first.ends_with(u"_PUNCT"); });
    return counts;
}

TEST_F(TaggedCorpus, TheFourFormatsAgree)
{
    const std::string stem = "6-Persuasion";
    for (const A attribute : { A::Word, A::Tag, A::LemmaTag }) {
        const Ordered fromConllu = count(ConllU, file(ConllU, stem), attribute);
        EXPECT_EQ(count(VerticalText, file(VerticalText, stem), attribute), fromConllu);
        if (attribute != A::LemmaTag) {
            EXPECT_EQ(count(EmbeddedTags, file(EmbeddedTags, stem), attribute), fromConllu);
        }
        // Counts by word hold no tag, so punctuation could not be taken out of them for the
        // comparison with the XML.
        if (attribute != A::Word) {
            const Ordered xmlCounts = count(XmlWords, file(XmlWords, stem), attribute);
            EXPECT_EQ(xmlCounts, withoutPunctuation(fromConllu));
        }
    }
    EXPECT_TRUE(notes.empty());
}

TEST_F(TaggedCorpus, LemmaKeywordsOfOneNovelAgainstTwo)
{
    // Persuasion against Pride and Prejudice and Northanger Abbey, by lemma: its heroine and its
    // setting are among its keywords, in whichever format the files are.
    std::vector<std::u16string> rows[2];
    for (int i = 0; i < 2; ++i) {
        const int format = i == 0 ? ConllU : VerticalText;
        RunSettings settings;
        settings.exploreNames = { file(format, "6-Persuasion").u16string() };
        settings.referenceNames = { file(format, "2-Pride_and_Prejudice").u16string(),
            file(format, "5-Northanger_Abbey").u16string() };
        settings.exploreFormat = settings.referenceFormat = format;
        settings.tagged.attribute = A::Lemma;
        std::unique_ptr<Results> data;
        test::RecordingSink sink;
        runAnalysis(settings, data, sink, sink, RunEnvironment {});
        // An assertion that ends the test, because data is still null if the run gave no results
        // and is dereferenced next.
        ASSERT_EQ(sink.shown, 1);
        // These two figures are tied to the corpus files and must come out alike in both formats.
        EXPECT_EQ(data->Subd, 98381u);
        EXPECT_EQ(data->D, 334250u);
        for (size_t row = 0; row < data->Data.count(); ++row)
            rows[i].emplace_back(data->Data.text(row));
    }
    EXPECT_EQ(rows[0], rows[1]);
    for (const std::u16string_view lemma : { u"anne", u"wentworth", u"captain" })
        EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), lemma), rows[0].end()) << test::u8(lemma);
    // A result that simply listed every lemma would pass the loop above; this line would catch it.
    EXPECT_EQ(std::find(rows[0].begin(), rows[0].end(), u"elizabeth"), rows[0].end());
}

} // namespace
} // namespace orvalis
