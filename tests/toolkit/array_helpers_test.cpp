/*
 * Checks the random fill and the shuffle on arrays whose starting values are known, so a write
 * outside the requested indices shows. Both ends of an index or value range belong to it, and
 * fixed seeds make the draws repeatable.
 */
#include "toolkit/array_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "engine/base/random.h"

namespace {

constexpr int kSentinel = -77;

TEST(RandomArray, WithoutRepeatsFillsAPermutationAndLeavesTheRestAlone) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    vel::Random::seed(seed);
    std::array<int, 17> v;
    v.fill(kSentinel);
    generateRandomArrayInt(v, 1, 15, 1, 15, false);
    EXPECT_EQ(v[0], kSentinel);
    EXPECT_EQ(v[16], kSentinel);
    // The end iterator is exclusive, so this copies slots 1 to 15; sorted, they must equal 1 to 15
    // with nothing missing or doubled.
    std::vector<int> filled(v.begin() + 1, v.begin() + 16);
    std::sort(filled.begin(), filled.end());
    std::vector<int> all(15);
    std::iota(all.begin(), all.end(), 1);
    ASSERT_EQ(filled, all) << "seed " << seed;
  }
}

TEST(RandomArray, WithRepeatsStaysInRangeAndDoesRepeat) {
  vel::Random::seed(3);
  std::array<int, 41> v;
  v.fill(kSentinel);
  generateRandomArrayInt(v, 1, 40, 5, 7, true);
  EXPECT_EQ(v[0], kSentinel);
  std::vector<int> seen(v.begin() + 1, v.end());
  for (int x : seen) EXPECT_TRUE(x >= 5 && x <= 7) << x;
  for (int x : {5, 6, 7}) EXPECT_GT(std::count(seen.begin(), seen.end(), x), 1);
}

TEST(RandomArray, EmptyOrImpossibleRangesChangeNothing) {
  std::array<int, 6> v;
  v.fill(kSentinel);
  generateRandomArrayInt(v, 4, 3, 1, 9, false);
  generateRandomArrayInt(v, 1, 5, 1, 4, false);  // five distinct numbers from four
  // With the first index past the last there is nothing to shuffle, and the call must return
  // without touching the array.
  SwapArrayInt(v, 3, 2);
  for (int x : v) EXPECT_EQ(x, kSentinel);
}

TEST(RandomArray, DrawsComeFromTheSharedEngine) {
  std::array<int, 9> a{}, b{};
  vel::Random::seed(11);
  generateRandomArrayInt(a, 1, 8, 1, 100, false);
  SwapArrayInt(a, 1, 8);
  vel::Random::seed(11);
  generateRandomArrayInt(b, 1, 8, 1, 100, false);
  SwapArrayInt(b, 1, 8);
  EXPECT_EQ(a, b);
}

TEST(SwapArray, OnlyMovesElementsFirstToLast) {
  // A shuffle may by chance leave four elements in order (one of 24 arrangements), so a single
  // changed order among the 50 seeds is enough.
  bool moved = false;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    vel::Random::seed(seed);
    std::array<int, 10> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SwapArrayInt(v, 1, 4);
    EXPECT_EQ(v[0], 0);
    for (int i = 5; i < 10; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], i);
    std::vector<int> middle(v.begin() + 1, v.begin() + 5);
    moved = moved || middle != std::vector<int>{1, 2, 3, 4};
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(middle, (std::vector<int>{1, 2, 3, 4}));
  }
  EXPECT_TRUE(moved);
}

}  // namespace
