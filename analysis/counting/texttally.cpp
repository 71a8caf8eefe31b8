/*
 * Gathers word types text by text under ids of its own and turns those ids into entries of the
 * caller's list at the end. Each text runs through `beginText`, `add` and `endText`; `finish`
 * comes once, after the last text. `first_` and `holding_` run parallel to the entries of
 * `types_`, so one id indexes all three.
 */
#include "analysis/counting/texttally.h"

#include <algorithm>
#include <numeric>

namespace orvalis {

TextTally::TextTally(bool detailed)
    : detailed_(detailed)
{
    texts_.known = true;
    texts_.detailed = detailed;
    // The entries of text t run from `starts[t]` to `starts[t + 1]`, so the list needs this
    // leading 0 and stays one longer than the number of texts.
    if (detailed)
        texts_.starts.push_back(0);
}

void TextTally::beginText(uint32_t file)
{
    file_ = file;
    tokens_ = 0;
    open_ = true;
}

void TextTally::add(std::u16string_view type, Count count, uint64_t position)
{
    add(type, WordTypeHash {}(type), count, position);
}

void TextTally::addText(uint32_t file, std::span<const HashedType> types)
{
    constexpr size_t kAhead = 16;
    beginText(file);
    for (size_t i = 0; i < types.size(); ++i) {
        if (i + kAhead < types.size())
            types_.prefetch(types[i + kAhead].hash);
        add(types[i].type, types[i].hash, types[i].count, types[i].position);
    }
    endText();
}

void TextTally::add(std::u16string_view type, uint64_t hash, Count count, uint64_t position)
{
    const auto [entry, added] = types_.emplaceHashed(type, hash, TCardinal { count });
    // The id is the entry's place in `types_`. A new type must push to both vectors below, or
    // later ids would point at the wrong elements.
    const auto id = static_cast<uint32_t>(entry - types_.begin());
    if (added) {
        first_.push_back(position);
        holding_.push_back(1);
    } else {
        addTo(entry->second.H, count);
        // The types of a text may come in any order, so the smallest position is kept and not the
        // first one reported.
        first_[id] = std::min(first_[id], position);
        ++holding_[id];
    }
    addTo(tokens_, count);
    if (detailed_)
        texts_.entries.push_back(TextCount { id, count });
}

void TextTally::endText()
{
    if (!open_)
        return;
    open_ = false;
    const size_t start = detailed_ ? texts_.starts.back() : 0;
    // Without details no entries are kept, so the token sum has to show whether the text was
    // empty.
    if (detailed_ ? texts_.entries.size() == start : tokens_ == 0)
        return; // no token: no text
    ++texts_.texts;
    if (detailed_) {
        texts_.tokens.push_back(tokens_);
        texts_.files.push_back(file_);
        texts_.starts.push_back(texts_.entries.size());
    }
}

void TextTally::finish(FrequencyList& list, TextCounts& counts)
{
    // The types in the order of their first tokens, as counting the texts token by token adds them.
    std::vector<uint32_t> order(types_.size());
    std::iota(order.begin(), order.end(), 0u);
    // Ids follow the order of adding, not of the tokens: ids 0 and 1 with first positions 9 and 4
    // give the order 1, 0.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return first_[a] < first_[b]; });
    std::vector<uint32_t> entryOf(types_.size());
    list.reserve(list.size() + types_.size());
    const WordTypeHash hasher;
    const FrequencyList::Entry* const types = types_.begin();
    for (const uint32_t id : order) {
        const std::u16string_view type = types[id].first;
        const auto [entry, added] = list.emplaceHashed(type, hasher(type), types[id].second);
        // A type that the list already held keeps its place there and only gains the count.
        if (!added)
            addTo(entry->second.H, types[id].second.H);
        entryOf[id] = static_cast<uint32_t>(entry - list.begin());
    }
    for (TextCount& count : texts_.entries)
        count.type = entryOf[count.type];
    // Sized by the whole list: entries it held before that no text here contains get 0.
    texts_.holding.assign(list.size(), 0);
    for (size_t id = 0; id < entryOf.size(); ++id)
        texts_.holding[entryOf[id]] += holding_[id];
    counts = std::move(texts_);
    types_ = FrequencyList();
    first_ = {};
    holding_ = {};
    // The emptied state lacks `known` and the leading 0 of `starts` that the constructor sets, so
    // another counting needs a new tally.
    texts_ = TextCounts {};
}

} // namespace orvalis
