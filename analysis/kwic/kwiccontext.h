// The text around the hits of a keyword-in-context search: the file's text as the contexts show it,
// kept only as far back as the hits still to come need.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kwic/kwicsink.h"
#include "analysis/text/utf.h"

namespace orvalis {

inline bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

/// The text of one explored file as the contexts show it: its lines joined by one space each, every tab
/// shown as a space. Holds only what the hits still to come can need; positions count from the file's
/// start.
class ContextText
{
public:
    explicit ContextText(size_t width)
        : width_(width)
    {
    }

    uint64_t end() const { return base_ + text_.size(); }

    /// Appends a line (after the space that joins it to the line before).
    void appendLine(std::u16string_view line)
    {
        if (lines_++ != 0)
            text_.push_back(u' ');
        const size_t from = text_.size();
        text_.append(line);
        std::replace(text_.begin() + static_cast<std::ptrdiff_t>(from), text_.end(), u'\t', u' ');
    }

    /// The `width_` characters before `position`, fewer at the file's start.
    std::u16string_view before(uint64_t position) const
    {
        const size_t at = index(position);
        size_t i = at;
        for (size_t n = 0; n < width_ && i > 0; ++n) {
            --i;
            if (i > 0 && isLowSurrogate(text_[i]) && isHighSurrogate(text_[i - 1]))
                --i;
        }
        return std::u16string_view(text_).substr(i, at - i);
    }

    std::u16string_view span(uint64_t from, uint64_t to) const
    {
        return std::u16string_view(text_).substr(index(from), static_cast<size_t>(to - from));
    }

    /// The `width_` characters after `position`; false while the text does not reach that far yet
    /// (unless `all`, at the end of the file's text: then what there is).
    bool after(uint64_t position, bool all, std::u16string_view& out) const
    {
        const size_t at = index(position);
        size_t i = at;
        size_t n = 0;
        for (; n < width_ && i < text_.size(); ++n)
            i += (isHighSurrogate(text_[i]) && i + 1 < text_.size() && isLowSurrogate(text_[i + 1])) ? 2 : 1;
        if (n < width_ && !all)
            return false;
        out = std::u16string_view(text_).substr(at, i - at);
        return true;
    }

    /// Lets go of the text before `position` (the contexts of tokens that start at or after it still
    /// fit), when that is worth the moving.
    void keepFrom(uint64_t position)
    {
        const uint64_t margin = 2 * uint64_t { width_ } + 2;
        position = position > margin ? position - margin : 0;
        if (position <= base_)
            return;
        const size_t drop = index(std::min(position, end()));
        if (drop < (size_t { 1 } << 16) || drop < text_.size() / 2)
            return;
        text_.erase(0, drop);
        base_ += drop;
    }

private:
    size_t index(uint64_t position) const { return static_cast<size_t>(position - base_); }

    const size_t width_;
    std::u16string text_;
    uint64_t base_ = 0; // the position of text_[0]
    uint64_t lines_ = 0;
};

/// The hits whose right context is not yet read, in text order, handed on to the gate once it is.
class PendingHits
{
public:
    /// `token`: its place among the tokens of the file.
    void add(
        uint64_t line, std::u16string_view left, std::u16string_view keyword, uint64_t end, uint64_t token)
    {
        pending_.push_back({ line, std::u16string(left), std::u16string(keyword), end, token });
    }
    bool empty() const { return pending_.empty(); }
    /// Where the first of them ends.
    uint64_t firstEnd() const { return pending_.front().end; }

    /// Gives the waiting hits their right context, as far as the text reaches (`all`: to its end).
    void complete(const ContextText& context, KwicFileGate& gate, uint32_t file, bool all)
    {
        size_t done = 0;
        for (std::u16string_view right; done < pending_.size(); ++done) {
            if (!context.after(pending_[done].end, all, right))
                break;
            const Pending& pending = pending_[done];
            left_ = toUtf8(pending.left);
            keyword_ = toUtf8(pending.keyword);
            kwicRecord(record_, left_, keyword_, toUtf8(right));
            gate.hit({ file, pending.line, record_, left_.size(), keyword_.size(), pending.token });
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
    }

private:
    struct Pending
    {
        uint64_t line;
        std::u16string left;
        std::u16string keyword;
        uint64_t end;
        uint64_t token;
    };
    std::vector<Pending> pending_;
    std::string left_, keyword_, record_;
};

} // namespace orvalis
