/*
 * Sorts each line by its first character, its tab count and the form of its ID. Only a line with a
 * plain number as ID reaches the sink as a token. No state is kept between lines, and the token's
 * views point into the line itself.
 */
#include "analysis/reading/conllu.h"

#include <array>

namespace orvalis {

namespace {

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

enum class IdKind { Word, Range, EmptyNode, Bad };

IdKind idKind(std::string_view id)
{
    if (allDigits(id))
        return IdKind::Word;
    const size_t cut = id.find_first_of("-.");
    // Digits are needed on both sides of the first '-' or '.': "5.1" passes, while "5.", "-2" and
    // "1-2-3" are Bad, since the rest after the cut is empty or not all digits.
    if (cut == std::string_view::npos || !allDigits(id.substr(0, cut)) || !allDigits(id.substr(cut + 1)))
        return IdKind::Bad;
    return id[cut] == '-' ? IdKind::Range : IdKind::EmptyNode;
}

/// "# newdoc", alone or followed by white space ("# newdoc id = ...").
bool isNewDoc(std::string_view line)
{
    constexpr std::string_view kMark = "# newdoc";
    return line.starts_with(kMark)
        && (line.size() == kMark.size() || line[kMark.size()] == ' ' || line[kMark.size()] == '\t');
}

} // namespace

bool ConlluReader::line(std::string_view line, TaggedTokenSink& sink)
{
    if (line.empty())
        return true; // the end of a sentence
    if (line[0] == '#') {
        if (isNewDoc(line))
            sink.textBreak();
        return true;
    }
    // The fields by their tabs, in one pass: exactly 9 tabs.
    std::array<std::string_view, 10> fields;
    size_t count = 0;
    const char* start = line.data();
    const char* const end = start + line.size();
    for (const char* p = start; p != end; ++p) {
        if (*p != '\t')
            continue;
        // A tenth tab would start an eleventh field, past the end of the array.
        if (count == fields.size() - 1)
            return false;
        fields[count++] = std::string_view(start, static_cast<size_t>(p - start));
        start = p + 1;
    }
    if (count != fields.size() - 1)
        return false;
    // No tab follows the last field, so it is taken after the loop, up to the end of the line.
    fields[count] = std::string_view(start, static_cast<size_t>(end - start));
    switch (idKind(fields[0])) {
    case IdKind::Word:
        sink.token({ fields[1], fields[2], fields[3] });
        return true;
    case IdKind::Range:
    case IdKind::EmptyNode:
        return true;
    case IdKind::Bad:
        break;
    }
    return false;
}

} // namespace orvalis
