/*
 * Translates between attribute names and values, reads the column list of vertical text, and
 * decides which attributes a format can be counted by. Both name lookups walk one table, and the
 * refusal texts take their attribute name from it too.
 */
#include "analysis/base/tagging.h"

#include <array>
#include <utility>

#include "analysis/base/inputformat.h"

namespace orvalis {

namespace {

// An attribute missing here could not be chosen by name, and `attributeName` would report it as
// "word".
constexpr std::array<std::pair<std::string_view, TokenAttribute>, 4> kAttributes { {
    { "word", TokenAttribute::Word },
    { "lemma", TokenAttribute::Lemma },
    { "tag", TokenAttribute::Tag },
    { "lemma+tag", TokenAttribute::LemmaTag },
} };

} // namespace

std::string_view attributeName(TokenAttribute attribute)
{
    for (const auto& [name, value] : kAttributes)
        if (value == attribute)
            return name;
    return "word";
}

std::optional<TokenAttribute> attributeFromName(std::string_view name)
{
    for (const auto& [text, value] : kAttributes)
        if (text == name)
            return value;
    return std::nullopt;
}

std::optional<std::vector<VerticalColumn>> parseColumns(std::string_view list)
{
    std::vector<VerticalColumn> columns;
    // Indexed by Word 0, Lemma 1 and Tag 2; Other is 3 and would lie outside, hence the check
    // before the array is used.
    bool seen[3] = { false, false, false };
    for (;;) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        // Refuses the empty list, a doubled comma and a trailing one: after "word," an empty rest
        // is left for one more round. Spaces are not trimmed, so " tag" counts as Other.
        if (name.empty())
            return std::nullopt;
        VerticalColumn column = VerticalColumn::Other;
        if (name == "word")
            column = VerticalColumn::Word;
        else if (name == "lemma")
            column = VerticalColumn::Lemma;
        else if (name == "tag")
            column = VerticalColumn::Tag;
        if (column != VerticalColumn::Other) {
            bool& already = seen[static_cast<int>(column)];
            if (already)
                return std::nullopt;
            already = true;
        }
        // Other columns are kept as well, because the position in the vector is the column's
        // position in the line: "word,x,lemma" puts the lemma third.
        columns.push_back(column);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    if (!seen[static_cast<int>(VerticalColumn::Word)])
        return std::nullopt;
    return columns;
}

std::u16string attributeProblem(int format, TokenAttribute attribute)
{
    // Must come before the test for tagged formats, which would otherwise refuse a frequency list.
    if (attribute == TokenAttribute::Word || format == Concordance || format == TextFrequencyList)
        return {};
    std::u16string name;
    for (const char c : attributeName(attribute))
        name.push_back(static_cast<char16_t>(c));
    if (!isTaggedFormat(format))
        return u"Counting by " + name
            + u" needs a tagged format (conllu, vertical, embedded or xml); this format has only words.";
    // LemmaTag is refused here along with Lemma, as it needs the lemma too.
    if (format == EmbeddedTags && attribute != TokenAttribute::Tag)
        return u"Counting by " + name + u" needs lemmas, and text with embedded tags has none.";
    return {};
}

} // namespace orvalis
