/*
 * Draws from one seeded engine are checked for inclusive bounds, reversed and extreme ranges, and
 * sequences that repeat with the seed.
 */
#include "engine/base/random.h"

#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(RandomTest, BoundsAreInclusive) {
  Random::seed(1);
  std::set<int> seen;
  // With 2000 draws over three values, a fair generator practically cannot miss one, and the fixed
  // seed makes the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    int v = randomInt(1, 3);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));

  EXPECT_EQ(randomInt(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    int v = randomInt(3, -2);  // reversed bounds
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
  }
  randomInt(INT_MIN, INT_MAX);  // full range must not overflow
}

TEST(RandomTest, SameSeedSameSequenceThroughTheSharedEngine) {
  auto draw = [] {
    std::vector<int> out;
    for (int i = 0; i < 50; ++i) out.push_back(randomInt(0, 1000));
    // Keeping the low 16 bits makes the value fit an int whatever the engine's width.
    out.push_back(static_cast<int>(Random::engine()() & 0xFFFF));
    out.push_back(randomInt(0, 1000));  // follows the direct draw on the same engine
    return out;
  };
  Random::seed(42);
  std::vector<int> a = draw();
  Random::seed(42);
  EXPECT_EQ(draw(), a);
  Random::seed(43);
  EXPECT_NE(draw(), a);
}

}  // namespace
}  // namespace vel
