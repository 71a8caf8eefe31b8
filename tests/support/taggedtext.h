// One small tagged text in the four tagged formats, for the tests of the counting and the keyword in
// context.
#pragma once

#include <string>
#include <vector>

namespace orvalis::test::tagged {

/// The tokens of one tagged text (word, lemma, tag) and the four files that carry them, each with the
/// format's own extras: comments, a range and an empty node; structure lines and <unknown>; <c>, <mw>
/// and other text.
struct Token
{
    std::string word, lemma, tag;
};
inline const std::vector<Token> kTokens {
    { "The", "the", "DET" },
    { "Dogs", "dog", "NOUN" },
    { "were", "be", "AUX" },
    { "barking", "bark", "VERB" },
    { "the", "the", "DET" },
    { "dog", "dog", "NOUN" },
    { "is", "be", "AUX" },
    { "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "NOUN" },
    { "Is", "be", "VERB" },
    { "be", "be", "AUX" },
};

inline std::string conllu()
{
    std::string out = "# newdoc id = one\n# text = whatever\n";
    int id = 1;
    for (const Token& t : kTokens) {
        if (id == 3)
            out += "3-4\twerebarking\t_\t_\t_\t_\t_\t_\t_\t_\n";
        out += std::to_string(id) + "\t" + t.word + "\t" + t.lemma + "\t" + t.tag + "\tXX\t_\t0\tdep\t_\t_\n";
        if (id == 5)
            out += "5.1\tghost\tghost\tNOUN\t_\t_\t_\t_\t5:dep\t_\n\n# sent_id = 2\n";
        ++id;
    }
    return out + "\n";
}

inline std::string vertical()
{
    std::string out = "<doc id=\"one\">\n<s>\n";
    for (const Token& t : kTokens)
        out += t.word + "\t" + t.tag + "\t" + (t.word == t.lemma ? "<unknown>" : t.lemma) + "\n";
    return out + "</s>\n</doc>\n";
}

inline std::string embedded()
{
    std::string out;
    for (size_t i = 0; i < kTokens.size(); ++i)
        out += kTokens[i].word + "_" + kTokens[i].tag + (i % 4 == 3 ? "\r\n" : "  ");
    return out;
}

inline std::string xml()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEI><text><body><p><s>";
    for (size_t i = 0; i < kTokens.size(); ++i) {
        const Token& t = kTokens[i];
        const std::string w = "<w lemma=\"" + t.lemma + "\" pos=\"" + t.tag + "\">" + t.word + "</w>";
        out += i == 2 ? "<mw pos=\"X\">" + w : i == 3 ? w + "</mw>" : w + " ";
        if (i == 4)
            out += "<c pos=\"PUNCT\">,</c> and text ";
    }
    return out + "</s></p></body></text></TEI>\n";
}

} // namespace orvalis::test::tagged
