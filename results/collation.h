#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orvalis {

/// The locale's collation with case ignored (ICU, secondary strength).
class TextCollator
{
public:
    /// `locale` is an ICU locale id such as "en_US" or "cs_CZ"; empty gives the root collation.
    explicit TextCollator(const std::string& locale = {});
    ~TextCollator();
    TextCollator(TextCollator&&) noexcept;
    TextCollator& operator=(TextCollator&&) noexcept;

    /// A collator of the same locale and strength for another thread: one collator must not be used
    /// from several threads at once.
    TextCollator clone() const;

    /// -1, 0 or 1; texts that differ only in case compare equal.
    int compare(std::u16string_view a, std::u16string_view b) const;
    /// A key whose byte order is the order of compare().
    std::string sortKey(std::u16string_view text) const;
    /// Appends sortKey(text) to `out`; returns its length. Saves an allocation per text when many
    /// keys are made at once.
    size_t appendSortKey(std::u16string_view text, std::string& out) const;
    /// Writes sortKey(text) and a zero byte to `out` when they fit in `room` bytes; returns the bytes
    /// they take (the zero included) either way, 0 on failure. The key itself holds no zero byte.
    size_t writeSortKey(std::u16string_view text, char* out, size_t room) const;

private:
    struct Impl;
    explicit TextCollator(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace orvalis
