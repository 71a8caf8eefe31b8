/*
 * Orders texts by the rules of a locale through ICU, either by comparing two texts directly or by
 * writing sort keys whose bytes compare in the same order. The collator is set up once in the
 * constructor, and comparisons and keys both follow its strength, so the two ways agree. `sortKey`
 * and `appendSortKey` both rest on `writeSortKey`, which makes a single attempt in the room given.
 */
#include "results/collation.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "analysis/base/error.h"

namespace orvalis {

struct TextCollator::Impl
{
    std::unique_ptr<icu::Collator> collator;
};

TextCollator::TextCollator(const std::string& locale)
    : impl_(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    // An empty name means the root collation, which is tied to no language.
    const icu::Locale where = locale.empty() ? icu::Locale::getRoot() : icu::Locale(locale.c_str());
    impl_->collator.reset(icu::Collator::createInstance(where, status));
    // ICU's warnings are not failures: a locale without rules of its own falls back to a more
    // general one and passes.
    if (U_FAILURE(status) || !impl_->collator)
        throw Error("Cannot create the collation for \"" + locale + "\". " + u_errorName(status));
    // Secondary strength: case is ignored, accents still count.
    impl_->collator->setStrength(icu::Collator::SECONDARY);
}

TextCollator::TextCollator(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

// The copy takes over the strength, so it need not be set again.
TextCollator TextCollator::clone() const
{
    auto impl = std::make_unique<Impl>();
    impl->collator.reset(impl_->collator->clone());
    if (!impl->collator)
        throw std::bad_alloc();
    return TextCollator(std::move(impl));
}

// Defined here, where `Impl` is complete, as `unique_ptr` needs for deleting it.
TextCollator::~TextCollator() = default;
TextCollator::TextCollator(TextCollator&&) noexcept = default;
TextCollator& TextCollator::operator=(TextCollator&&) noexcept = default;

namespace {

int32_t length32(std::u16string_view text)
{
    // Longer texts cannot occur in a results list; ICU takes int32_t lengths.
    return text.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(text.size());
}

// ICU refuses a null pointer even with length 0.
const char16_t* nonNull(std::u16string_view text)
{
    return text.data() ? text.data() : u"";
}

} // namespace

int TextCollator::compare(std::u16string_view a, std::u16string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result
        = impl_->collator->compare(nonNull(a), length32(a), nonNull(b), length32(b), status);
    // A failed comparison counts as equal, so callers cannot tell the two apart.
    if (U_FAILURE(status))
        return 0;
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string TextCollator::sortKey(std::u16string_view text) const
{
    std::string key;
    appendSortKey(text, key);
    return key;
}

// Returns the size the whole key needs, its zero byte included, even when that exceeds `room`;
// `out` then holds no usable key. 0 means failure.
size_t TextCollator::writeSortKey(std::u16string_view text, char* out, size_t room) const
{
    const int32_t needed
        = impl_->collator->getSortKey(nonNull(text), length32(text), reinterpret_cast<uint8_t*>(out),
            static_cast<int32_t>(std::min(room, static_cast<size_t>(INT32_MAX))));
    return needed > 0 ? static_cast<size_t>(needed) : 0;
}

size_t TextCollator::appendSortKey(std::u16string_view text, std::string& out) const
{
    const size_t start = out.size();
    // A first guess that usually spares a second pass: 10 code units get 46 bytes. If the key
    // needs 60, the loop runs again with 60 and appends 59.
    size_t room = 3 * text.size() + 16;
    for (;;) {
        room = std::min(room, static_cast<size_t>(INT32_MAX));
        out.resize(start + room);
        const size_t needed = writeSortKey(text, out.data() + start, room);
        if (needed == 0) {
            // On failure `out` is left with the content it came with.
            out.resize(start);
            return 0;
        }
        if (needed <= room) {
            // The key ends in a zero byte, which adds nothing to the order.
            out.resize(start + needed - 1);
            return needed - 1;
        }
        room = needed;
    }
}

} // namespace orvalis
