// XML word elements: the word, lemma and tag of each <w>, what is no token, text breaks, and XML that
// is not well-formed.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "analysis/reading/xmlwords.h"
#include "tests/support/taggedsink.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using Seen = std::vector<std::string>;

Seen read(const std::string& xml, const std::string& tagAttribute = {})
{
    test::RecordingTokens sink;
    XmlFault fault;
    EXPECT_TRUE(readXmlWords(xml, tagAttribute, sink, fault)) << fault.reason;
    return sink.seen;
}

TEST(XmlWords, WordElementsAreTokens)
{
    // BNC style: hw and c5 and pos; a multiword unit counts its words once each; punctuation and
    // text outside <w> is no token.
    const std::string bnc = "<?xml version=\"1.0\"?>\n<bncDoc><stext><div><p><s n=\"1\">"
                            "<w c5=\"AJ0\" hw=\"great\" pos=\"ADJ\">Great </w>"
                            "<mw c5=\"AV0\"><w c5=\"PRP\" hw=\"a\" pos=\"PREP\">a </w>"
                            "<w c5=\"NN1\" hw=\"priori\" pos=\"SUBST\">priori</w></mw>"
                            "<c c5=\"PUN\">.</c> loose text</s></p></div></stext></bncDoc>";
    EXPECT_EQ(read(bnc), (Seen { "Great|great|ADJ", "a|a|PREP", "priori|priori|SUBST" }));
    EXPECT_EQ(read(bnc, "c5"), (Seen { "Great|great|AJ0", "a|a|PRP", "priori|priori|NN1" }));

    // TEI style with a namespace, lemma before hw, the tag from type or ana when there is no pos,
    // white space trimmed, markup and entities inside a word, an empty element, CDATA.
    const std::string tei = "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><text><body>"
                            "<w lemma=\"be\" hw=\"x\" type=\"VERB\">\n  is\t</w>"
                            "<w ana=\"#n\">R&amp;<hi>D</hi></w><w pos=\"X\" type=\"Y\"/>"
                            "<w><![CDATA[a<b]]></w></body></text></TEI>";
    EXPECT_EQ(read(tei), (Seen { "#", "is|be|VERB", "R&D||#n", "||X", "a<b||" }));
}

TEST(XmlWords, TextAndDocElementsBeginTexts)
{
    EXPECT_EQ(read("<corpus><doc><w>a</w></doc><doc><text><w>b</w></text></doc><textual/></corpus>"),
        (Seen { "#", "a||", "#", "#", "b||" }));
}

TEST(XmlWords, NotWellFormedIsAFaultWithItsPlace)
{
    struct Case
    {
        const char* xml;
        int line;
    };
    const Case cases[] = {
        { "<s>\n<w>a</w>\n<w>b</s>", 3 }, { "<s><w lemma=\"x>a</w></s>", 1 }, { "", 1 },
        { "<s>&nbsp;</s>", 1 }, // an entity that nothing declares
        { "<s><w>a</w></s><s/>", 1 }, // two roots
    };
    for (const Case& c : cases) {
        test::RecordingTokens sink;
        XmlFault fault;
        EXPECT_FALSE(readXmlWords(c.xml, {}, sink, fault)) << c.xml;
        EXPECT_EQ(fault.line, c.line) << c.xml;
        EXPECT_FALSE(fault.reason.empty()) << c.xml;
    }
}

TEST(XmlWords, FileReadInSmallBlocksAndItsErrors)
{
    const test::TempDir dir;
    std::string xml = "<text>";
    Seen expected { "#" };
    for (int i = 0; i < 2000; ++i) {
        xml += "<w lemma=\"l" + std::to_string(i % 7) + "\" pos=\"P\">w" + std::to_string(i) + "</w> ";
        expected.push_back("w" + std::to_string(i) + "|l" + std::to_string(i % 7) + "|P");
    }
    xml += "</text>";
    const auto file = dir.write("words.xml", xml);
    for (const size_t block : { size_t { 1 }, size_t { 7 }, size_t { 0 } }) {
        test::RecordingTokens sink;
        size_t bytes = 0;
        readXmlWordsFile(file, {}, sink, block, [&](size_t n) { bytes += n; });
        EXPECT_EQ(sink.seen, expected) << block;
        EXPECT_EQ(bytes, xml.size()) << block;
    }

    const auto broken = dir.write("broken.xml", "<text>\n<w>a</w>\n<w>b</x></text>");
    test::RecordingTokens sink;
    try {
        readXmlWordsFile(broken, {}, sink);
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("\"" + broken.string() + "\" is not well-formed XML (line 3, column "), 0u)
            << text;
        EXPECT_NE(text.find("mismatch"), std::string::npos) << text;
    }
    EXPECT_THROW(readXmlWordsFile(dir.path() / "missing.xml", {}, sink), Error);
}

TEST(XmlWords, DeclaredEncodingsAndNoPrinting)
{
    const test::TempDir dir;
    // UTF-8 unless the file declares another encoding; a namespace name that is no URI is no fault of
    // form.
    const auto declared = dir.write("latin.xml",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><TEI xmlns=\"not a "
        "uri\"><w>\xE9t\xE9</w></TEI>");
    const auto notUtf8 = dir.write("bytes.xml", "<text><w>\xE9t\xE9</w></text>");
    testing::internal::CaptureStderr();
    test::RecordingTokens sink;
    readXmlWordsFile(declared, {}, sink);
    EXPECT_EQ(sink.seen, (Seen { "\xC3\xA9t\xC3\xA9||" }));
    EXPECT_THROW(readXmlWordsFile(notUtf8, {}, sink), Error);
    XmlFault fault;
    EXPECT_FALSE(readXmlWords("<text><w>\xE9</w></text>", {}, sink, fault));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // the reading never prints
}

TEST(XmlWords, AFileThatChangesWhileReadFails)
{
    const test::TempDir dir;
    const auto file = dir.write("grows.xml", "<text>" + std::string(300, ' ') + "<w>a</w></text>");
    bool grown = false;
    test::RecordingTokens sink;
    try {
        readXmlWordsFile(file, {}, sink, 64, [&](size_t) {
            if (!std::exchange(grown, true))
                std::ofstream(file, std::ios::app) << "\n";
        });
        ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file.string() + "\". " + kFileChanged);
    }
}

TEST(XmlWords, NoExternalEntityIsFetched)
{
    const test::TempDir dir;
    const auto secret = dir.write("secret.txt", "secret");
    const std::string xml
        = "<!DOCTYPE s [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><s><w>&x;</w><w>b</w></s>";
    test::RecordingTokens sink;
    XmlFault fault;
    readXmlWords(xml, {}, sink, fault);
    for (const std::string& token : sink.seen)
        EXPECT_EQ(token.find("secret"), std::string::npos);
}

} // namespace
} // namespace orvalis
