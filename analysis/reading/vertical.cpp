/*
 * Turns one line of tab-separated text at a time into a token or a text break for the sink. The
 * constructor works out how many columns must be present, and the line method relies on that count
 * to reject short lines and to stop early on long ones.
 */
#include "analysis/reading/vertical.h"

#include <utility>

namespace orvalis {

namespace {

/// `<NAME` followed by white space, '>' or '/'.
bool opensElement(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() + 1 || line.substr(1, name.size()) != name)
        return false;
    const char next = line[name.size() + 1];
    return next == '>' || next == ' ' || next == '\t' || next == '/';
}

} // namespace

VerticalReader::VerticalReader(std::vector<VerticalColumn> columns)
    : columns_(std::move(columns))
{
    // Word, Other, Tag, Other gives 3: the last column may be missing, the second may not.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] != VerticalColumn::Other)
            needed_ = i + 1;
}

bool VerticalReader::line(std::string_view line, TaggedTokenSink& sink)
{
    if (line.empty())
        return true;
    if (line[0] == '<') {
        if (opensElement(line, "doc") || opensElement(line, "text"))
            sink.textBreak();
        return true;
    }
    TaggedToken token;
    for (size_t i = 0; i < needed_; ++i) {
        const size_t tab = line.find('\t');
        // Only the last needed column may end without a tab; its value is then the rest of the
        // line.
        if (tab == std::string_view::npos && i + 1 < needed_)
            return false;
        const std::string_view value = line.substr(0, tab);
        switch (columns_[i]) {
        case VerticalColumn::Word:
            token.word = value;
            break;
        case VerticalColumn::Lemma:
            token.lemma = value;
            break;
        case VerticalColumn::Tag:
            token.tag = value;
            break;
        case VerticalColumn::Other:
            break;
        }
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    if (token.lemma == "<unknown>")
        token.lemma = token.word;
    sink.token(token);
    return true;
}

} // namespace orvalis
