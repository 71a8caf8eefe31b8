#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/counting/countingtable.h"
#include "analysis/frequencylists/frequencylist.h"

namespace orvalis {
namespace {

TEST(WordTypeHash, PaddedTextsHashAsTheirViews)
{
    // The counting hashes tokens in place, reading past their ends; the frequency list hashes views.
    // Both must agree, or a type counted in one would be looked up in the wrong slot of the other.
    std::u16string buffer(60, u'\0');
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char16_t>(0x41 + i * 7919 % 0x7000);
    const WordTypeHash hash;
    for (size_t start : { size_t { 0 }, size_t { 3 } })
        for (size_t length = 0; length + start + 8 <= buffer.size(); ++length)
            EXPECT_EQ(WordTypeHash::padded(buffer.data() + start, length),
                hash(std::u16string_view(buffer).substr(start, length)))
                << length;
    // Trailing zero units are part of the type.
    const std::u16string a = u"ab";
    const std::u16string b(u"ab\0", 3);
    EXPECT_NE(hash(a), hash(b));
    EXPECT_NE(hash(u""), hash(std::u16string(1, u'\0')));
}

using Row = std::tuple<std::u16string, Count, uint64_t>;

std::vector<Row> rows(const CountingTable& table)
{
    std::vector<Row> out;
    table.forEach([&](std::u16string_view type, Count count, uint64_t position) {
        out.emplace_back(std::u16string(type), count, position);
    });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CountingTable, CountsShortLongAndEmptyTypes)
{
    const WordTypeHash hash;
    CountingTable table;
    const std::u16string longType(40, u'x');
    const std::u16string eight = u"abcdefgh"; // the longest type kept in its slot
    const std::u16string nine = u"abcdefghi";
    uint64_t position = 10;
    for (const std::u16string& type : { longType, eight, nine, std::u16string(), longType, nine, eight })
        table.add(type, hash(type), 1, position++);
    // Counted by their keys, as the counting from bytes does: the same types as above.
    const AsciiCounts<1>::Key eightKey { 0x6867666564636261u };
    table.ascii<1>().add(eightKey, AsciiCounts<1>::hash(eightKey), 1, position++);
    const AsciiCounts<2>::Key nineKey { 0x6867666564636261u, 0x69u };
    table.ascii<2>().add(nineKey, AsciiCounts<2>::hash(nineKey), 1, position++);
    table.add(u"w", hash(u"w"), 0xFFFFFFFFu, 3);
    table.add(u"w", hash(u"w"), 2, 1); // past 2^32; the earlier position wins
    EXPECT_EQ(rows(table),
        (std::vector<Row> { { u"", 1, 13 }, { eight, 3, 11 }, { nine, 3, 12 }, { u"w", 4294967297u, 1 },
            { longType, 2, 10 } }));

    // Many types: the table grows and still finds every one; merging adds counts and keeps the
    // smaller position.
    CountingTable other;
    std::map<std::u16string, Count> reference;
    for (uint32_t i = 0; i < 20000; ++i) {
        // Every type comes back every 5000 additions; some are longer than a slot holds. Half of them
        // are ASCII, of 1 to 17 characters, kept by their bytes.
        const uint32_t k = i % 5000;
        std::u16string type;
        if (k % 2 == 0) {
            type = u"t" + std::u16string(k % 13, u'y') + std::u16string(1, char16_t(0x100 + k));
        } else {
            for (uint32_t rest = k; rest != 0; rest /= 26)
                type += char16_t(u'a' + rest % 26);
            type += std::u16string(k % 15, u'-');
        }
        other.add(type, hash(type), 1, 100 + i);
        ++reference[type];
    }
    EXPECT_EQ(other.size(), reference.size());
    other.mergeInto(table);
    const std::vector<Row> merged = rows(table);
    EXPECT_EQ(merged.size(), reference.size() + 5);
    for (const auto& [type, count, first] : merged) {
        if (auto it = reference.find(type); it != reference.end()) {
            EXPECT_EQ(count, it->second);
            EXPECT_LT(first, 100u + 5000u);
        }
    }
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(rows(table).empty());
}

// A slot keeps 32 bits of a count; the rest is carried apart, in each kind of slot: a short and a long
// type of the slots, and the two kinds of ASCII keys. Merging carries them too.
TEST(CountingTable, CountsPastThirtyTwoBitsInEverySlotKind)
{
    const WordTypeHash hash;
    const std::u16string types[]
        = { u"\u00E9t\u00E9", std::u16string(20, u'\u00FC'), u"the", u"abcdefghijk" };
    const Count big = Count { 1 } << 40;
    CountingTable table;
    for (const std::u16string& type : types) {
        table.add(type, hash(type), 0xFFFFFFFFu, 5);
        table.add(type, hash(type), 1, 6); // carries into bit 32
        table.add(type, hash(type), big + 3, 7);
    }
    table.add(u"new", hash(u"new"), big, 8); // a new type's count beyond 32 bits
    const Count each = 0x100000000u + big + 3;
    EXPECT_EQ(rows(table),
        (std::vector<Row> { { types[3], each, 5 }, { u"new", big, 8 }, { types[2], each, 5 },
            { types[0], each, 5 }, { types[1], each, 5 } }));

    CountingTable other;
    table.mergeInto(other);
    table.mergeInto(other);
    for (const auto& [type, count, first] : rows(other))
        EXPECT_EQ(count, type == u"new" ? 2 * big : 2 * each) << std::string(type.begin(), type.end());

    // 2^64 - 1 is the most a count holds; one more is refused.
    CountingTable full;
    full.add(u"x", hash(u"x"), kMaxCount, 1);
    EXPECT_EQ(rows(full), (std::vector<Row> { { u"x", kMaxCount, 1 } }));
    EXPECT_THROW(full.add(u"x", hash(u"x"), 1, 2), Error);
    CountingTable fullLong;
    fullLong.add(types[1], hash(types[1]), kMaxCount - 1, 1);
    fullLong.add(types[1], hash(types[1]), 1, 1);
    EXPECT_THROW(fullLong.add(types[1], hash(types[1]), 1, 2), Error);
}

TEST(FrequencyList, EmplaceHashedMatchesTryEmplace)
{
    const WordTypeHash hash;
    FrequencyList list { { u"a", { 2 } } };
    auto [entry, added] = list.emplaceHashed(u"b", hash(u"b"), { 5 });
    EXPECT_TRUE(added);
    EXPECT_EQ(entry->second.H, 5u);
    std::tie(entry, added) = list.emplaceHashed(u"a", hash(u"a"), { 9 });
    EXPECT_FALSE(added);
    EXPECT_EQ(entry->second.H, 2u);
    EXPECT_EQ(list.at(u"b").H, 5u);
    EXPECT_EQ(list.begin()->first, u"a");
}

} // namespace
} // namespace orvalis
