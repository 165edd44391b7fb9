#include <gtest/gtest.h>

#include "engine/nodes/font_cache.h"
#include "engine/placeholder/placeholder_fonts.h"

namespace vel {
namespace {

// A face nobody asked for through two scene changes is closed; one asked for stays open.
TEST(FontCache, FacesNobodyAskedForThroughTwoSceneChangesAreClosed) {
  FontCache cache;
  const std::string& path = PlaceholderFonts::fallbackFontPath();
  TTF_Font* kept = cache.font(path, 20);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(cache.font(path, 30), nullptr);
  cache.releaseUnused();
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.font(path, 20), kept);  // the next scene asks for one
  cache.releaseUnused();
  EXPECT_EQ(cache.size(), 2u);  // 30 was asked for just before the last change
  cache.releaseUnused();
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.font(path, 20), kept);
  cache.releaseUnused();
  cache.releaseUnused();
  cache.releaseUnused();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_NE(cache.font(path, 20), nullptr);  // opened again when asked
}

}  // namespace
}  // namespace vel
