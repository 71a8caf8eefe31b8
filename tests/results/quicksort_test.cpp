#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

#include "results/quicksort.h"

namespace orvalis {
namespace {

struct Item
{
    uint32_t key;
    uint32_t tag; // where the item began, to show the order of equal keys
};

bool operator==(const Item& a, const Item& b)
{
    return a.key == b.key && a.tag == b.tag;
}

// The difference read as signed, as the count comparisons do: neither transitive nor antisymmetric for
// counts 2^31 or more apart, which the sort must survive without leaving its range.
int32_t wrapping(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b);
}

int32_t plain(uint32_t a, uint32_t b)
{
    return (a > b) - (a < b);
}

std::vector<Item> randomItems(std::mt19937& random, size_t n, bool wide)
{
    static const uint32_t wideKeys[] = { 0, 1, 2147483647u, 2147483648u, 2147483649u, 4294967295u };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = { wide ? wideKeys[random() % std::size(wideKeys)] : static_cast<uint32_t>(random() % 50),
            static_cast<uint32_t>(i) };
    return items;
}

// Handing ranges to other threads changes nothing: every item ends where one thread puts it, equal
// keys included.
TEST(QuickSort, ThreadsGiveTheOrderOfOneThread)
{
    std::mt19937 random(99);
    for (size_t n : { 2u, 3u, 10u, 1000u, 20000u }) {
        for (bool wide : { false, true }) {
            const std::vector<Item> input = randomItems(random, n, wide);
            const auto compare = wide ? wrapping : plain;
            std::vector<Item> alone = input;
            quickSort(std::span<Item>(alone), compare);
            for (const auto& [threads, rangeAlone] : { std::pair { 2u, size_t { 0 } }, { 3u, size_t { 16 } },
                     { 8u, size_t { 100 } }, { 4u, size_t { 1u << 20 } } }) {
                std::vector<Item> shared = input;
                quickSort(std::span<Item>(shared), compare, threads, rangeAlone);
                ASSERT_EQ(shared, alone) << n << ' ' << wide << ' ' << threads << ' ' << rangeAlone;
            }
            if (!wide) {
                for (size_t i = 1; i < n; ++i)
                    ASSERT_LE(alone[i - 1].key, alone[i].key);
            }
        }
    }
}

// A thread that fails stops the others; the failure comes back to the caller, with no thread left waiting.
TEST(QuickSort, AFailureOnAnyThreadReachesTheCaller)
{
    std::mt19937 random(7);
    for (unsigned threads : { 1u, 2u, 5u }) {
        std::vector<Item> items = randomItems(random, 20000, false);
        items[12345].key = 1000; // the one key the comparison refuses
        const auto refusing = [](uint32_t a, uint32_t b) {
            if (a == 1000 || b == 1000)
                throw std::runtime_error("refused");
            return plain(a, b);
        };
        EXPECT_THROW(quickSort(std::span<Item>(items), refusing, threads, 64), std::runtime_error) << threads;
    }
}

} // namespace
} // namespace orvalis
