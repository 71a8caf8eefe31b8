/*
 * Walks the line once, skipping white space and passing each run of other bytes to the sink as
 * views into the line.
 */
#include "analysis/reading/embedded.h"

#include <utility>

namespace orvalis {

namespace {

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

} // namespace

EmbeddedReader::EmbeddedReader(std::string separator)
    : separator_(separator.empty() ? std::string("_") : std::move(separator))
{
}

bool EmbeddedReader::line(std::string_view line, TaggedTokenSink& sink)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end) {
        while (p != end && isSpace(*p))
            ++p;
        const char* const start = p;
        while (p != end && !isSpace(*p))
            ++p;
        // Trailing white space leads here with no token left.
        if (p == start)
            break;
        const std::string_view text(start, static_cast<size_t>(p - start));
        // With "_", "a_b_NN" gives "a_b" and "NN".
        const size_t cut = text.rfind(separator_);
        if (cut == std::string_view::npos)
            sink.token({ text, {}, {} });
        else
            sink.token({ text.substr(0, cut), {}, text.substr(cut + separator_.size()) });
    }
    return true;
}

} // namespace orvalis
