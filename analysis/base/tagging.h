// What a token of a tagged corpus is counted by, and the settings of the tagged formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

/// The attribute of a token that makes its word type.
enum class TokenAttribute {
    Word,
    Lemma,
    Tag,
    LemmaTag, // lemma, '_', tag
};

/// The command-line name of an attribute: word, lemma, tag, lemma+tag.
std::string_view attributeName(TokenAttribute attribute);
/// The attribute of a command-line name; nothing for any other text.
std::optional<TokenAttribute> attributeFromName(std::string_view name);

/// What a column of vertical text holds. Columns of other names are read past.
enum class VerticalColumn { Word, Lemma, Tag, Other };

/// The settings of the tagged formats, one set for the run.
struct TaggedSettings
{
    TokenAttribute attribute = TokenAttribute::Word;
    /// Vertical text: the columns of a token line, in order.
    std::vector<VerticalColumn> columns { VerticalColumn::Word, VerticalColumn::Tag, VerticalColumn::Lemma };
    /// Text with embedded tags: what stands between a word and its tag (UTF-8, not empty).
    std::string tagSeparator = "_";
    /// XML: the attribute of a word element that holds the tag; empty: the first of pos, c5, type, ana.
    std::string tagAttribute;
};

/// The columns of a comma-separated list of names (word,tag,lemma); names other than word, lemma and
/// tag stand for columns read past. Nothing when the list lacks word, or names word, lemma or tag twice,
/// or has an empty name.
std::optional<std::vector<VerticalColumn>> parseColumns(std::string_view list);

/// Why a run cannot count `attribute` in `format`, in the user's words; empty when it can. Only the
/// tagged formats carry attributes other than the word (text with embedded tags has no lemmas); a
/// frequency list is taken as it is.
std::u16string attributeProblem(int format, TokenAttribute attribute);

} // namespace orvalis
