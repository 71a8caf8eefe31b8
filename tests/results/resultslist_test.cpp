#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "results/resultslist.h"

namespace orvalis {
namespace {

// Copies each text into its own string, so the result does not depend on the list's storage.
std::vector<std::u16string> textsOf(const ResultsList& list)
{
    std::vector<std::u16string> out;
    for (size_t i = 0; i < list.count(); ++i)
        out.emplace_back(list.text(i));
    return out;
}

TEST(ResultsList, CopiesAndKeepersHoldTheirTextsWhateverTheListDoes)
{
    using Texts = std::vector<std::u16string>;
    ResultsList list;
    list.append(u"alpha", TDatova { 1, 1, 1, 0, 2 });
    list.append(std::u16string(5000, u'\u010D'), TDatova {});
    const ResultsList copy = list;
    ResultsList grown = list;
    const ResultsList::TextKeeper keeper = list.keepTexts();
    const std::vector<ResultsList::Row> rows(list.rows().begin(), list.rows().end());

    // Appending to either list after the copy, setting a text, and emptying the original.
    grown.append(u"gamma", TDatova {});
    list.append(u"beta", TDatova {});
    list.setText(0, u"renamed");
    EXPECT_EQ(textsOf(list), (Texts { u"renamed", std::u16string(5000, u'\u010D'), u"beta" }));
    EXPECT_EQ(list.textUnits(), 5011u);
    list.clear();
    EXPECT_EQ(list.textUnits(), 0u);
    EXPECT_NE(list.textStamp(), copy.textStamp());

    EXPECT_EQ(textsOf(copy), (Texts { u"alpha", std::u16string(5000, u'\u010D') }));
    EXPECT_EQ(textsOf(grown), (Texts { u"alpha", std::u16string(5000, u'\u010D'), u"gamma" }));
    EXPECT_EQ(ResultsList::textOf(rows[0]), u"alpha"); // rows copied beside a keeper
    EXPECT_EQ(grown.rowId(2), 2u);
}

TEST(ResultsList, RowsPointingIntoAnotherArenaKeepItAndTheirNumbers)
{
    ResultsList list;
    list.append(u"first", TDatova {});
    // The local arena pointer ends with this lambda, so afterwards the list alone keeps the two
    // texts alive.
    const std::u16string_view one = [&] {
        auto arena = std::make_shared<TextArena>();
        const std::u16string_view a = arena->store(u"one"), b = arena->store(u"three");
        ResultsList::Row* rows = list.appendRows(2, arena, a.size() + b.size());
        // Filled in any order.
        rows[1].text = b.data();
        rows[1].textLength = static_cast<uint32_t>(b.size());
        rows[1].data.FSub = 3;
        rows[0].text = a.data();
        rows[0].textLength = static_cast<uint32_t>(a.size());
        return a;
    }();
    EXPECT_EQ(list.text(1).data(), one.data()); // not copied
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"first", u"one", u"three" }));
    // 5 for "first" plus the 3 + 5 announced to appendRows.
    EXPECT_EQ(list.textUnits(), 13u);
    EXPECT_EQ(list.record(2).FSub, 3u);

    // Each entry names the old position of the row that goes there: old row 2 comes first, then 0,
    // then 1. The numbers move along with their rows.
    const std::vector<uint32_t> from { 2, 0, 1 };
    list.reorder(from);
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"three", u"first", u"one" }));
    EXPECT_EQ(list.rowId(0), 2u);
    EXPECT_EQ(list.rowId(1), 0u);
    EXPECT_EQ(list.rowId(2), 1u);
    list.exchange(0, 2);
    EXPECT_EQ(list.rowId(0), 1u);
    EXPECT_EQ(list.text(0), u"one");
    // The new row gets number 3, whatever order the others are in.
    EXPECT_EQ(list.append(u"last", TDatova {}), 3u);
    EXPECT_EQ(list.rowId(3), 3u);
}

// A sort moves only the order: the rows stay where they are kept until they are put in order, and every way
// of reading the list in its order (by index, the range of rows, a copy of them) sees the same rows.
TEST(ResultsList, ReorderedRowsStayInTheirSlotsUntilPutInOrder)
{
    ResultsList list;
    for (const char16_t* text : { u"a", u"b", u"c", u"d" })
        list.append(text, TDatova {});
    const ResultsList::Row* before = list.rowsBySlot().data();
    const std::vector<uint32_t> from { 3, 1, 0, 2 };
    list.reorder(from); // d b a c
    list.reorder(from); // c b d a
    list.exchange(1, 2); // c d b a
    list.setText(0, u"C");
    list.record(3).F = 7;
    EXPECT_EQ(list.rowsBySlot().data(), before); // no row moved
    EXPECT_EQ(&list.rows()[0], before + 2);
    ResultsList::Row* added = list.appendRows(1, nullptr, 1);
    const std::u16string_view e = list.storeText(u"e");
    added->text = e.data();
    added->textLength = 1;

    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"C", u"d", u"b", u"a", u"e" }));
    std::vector<std::u16string> appended;
    for (const ResultsList::Row& row : list.rowsBySlot())
        appended.emplace_back(ResultsList::textOf(row));
    EXPECT_EQ(appended, (std::vector<std::u16string> { u"a", u"b", u"C", u"d", u"e" }));
    EXPECT_EQ(list.rowsBySlot()[0].data.F, 7u);

    std::vector<ResultsList::Row, LargeAllocator<ResultsList::Row>> copied;
    list.copyRows(copied);
    const ResultsList::Rows rows = list.rows();
    ASSERT_EQ(rows.size(), list.count());
    ASSERT_EQ(copied.size(), list.count());
    size_t i = 0;
    for (const ResultsList::Row& row : rows) {
        EXPECT_EQ(ResultsList::textOf(row), list.text(i));
        EXPECT_EQ(&rows[i], &row);
        EXPECT_EQ(row.id, list.rowId(i));
        EXPECT_EQ(ResultsList::textOf(copied[i]), list.text(i));
        EXPECT_EQ(copied[i].id, list.rowId(i));
        ++i;
    }
    EXPECT_EQ(rows.end() - rows.begin(), 5);
    EXPECT_EQ(list.textUnits(), 5u);

    ResultsList::Order order = list.takeOrder();
    std::reverse(order.begin(), order.end());
    list.setOrder(std::move(order));
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"e", u"a", u"b", u"d", u"C" }));

    // Put in order, the rows keep their numbers and texts; the row at i is kept in slot i.
    std::vector<uint32_t> ids;
    for (size_t row = 0; row < list.count(); ++row)
        ids.push_back(list.rowId(row));
    list.putRowsInOrder();
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"e", u"a", u"b", u"d", u"C" }));
    for (size_t row = 0; row < list.count(); ++row) {
        EXPECT_EQ(list.slot(row), row);
        EXPECT_EQ(list.rowId(row), ids[row]);
        EXPECT_EQ(&list.rows()[row], list.rowsBySlot().data() + row);
    }
    EXPECT_EQ(list.record(1).F, 7u); // "a"
    // Sorted and appended to again, the numbers stay those the rows were appended under.
    list.exchange(0, 4);
    EXPECT_EQ(list.append(u"f", TDatova {}), 5u);
    EXPECT_EQ(list.rowId(5), 5u);
    list.putRowsInOrder();
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"C", u"a", u"b", u"d", u"e", u"f" }));
    EXPECT_EQ(list.rowId(0), 2u);
    EXPECT_EQ(list.rowId(4), 4u);
    EXPECT_EQ(list.textUnits(), 6u);

    // From copies of the rows in order, as a table holds them; copies of another count are not used.
    list.exchange(0, 5);
    list.exchange(1, 2);
    std::vector<ResultsList::Row, LargeAllocator<ResultsList::Row>> inOrder;
    list.copyRows(inOrder);
    const std::vector<ResultsList::Row> fewer(inOrder.begin(), inOrder.end() - 1);
    list.putRowsInOrder(fewer);
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"f", u"b", u"a", u"d", u"e", u"C" }));
    list.exchange(0, 5);
    inOrder.clear();
    list.copyRows(inOrder);
    list.putRowsInOrder(inOrder);
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string> { u"C", u"b", u"a", u"d", u"e", u"f" }));
    for (size_t row = 0; row < list.count(); ++row) {
        EXPECT_EQ(list.slot(row), row);
        EXPECT_EQ(list.rowId(row), inOrder[row].id);
    }
}

} // namespace
} // namespace orvalis
