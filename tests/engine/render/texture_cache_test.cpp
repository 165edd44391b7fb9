#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/picture_budget.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test_env.h"
#include "tests/support/log_capture.h"

namespace vel {
namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "velmira_cache/";
    std::filesystem::create_directories(root_ + "pics");
    ASSERT_TRUE(savePngFile(test::solidImage(3, 2, {0, 0, 255, 255}), root_ + "pics/one.png"));
    ASSERT_TRUE(savePngFile(test::solidImage(1, 1, {0, 255, 0, 255}), root_ + "pics/two.png"));
    savedRoot_ = Files::instance().resourceRoot();
    savedPaths_ = Files::instance().searchPaths();
    Files::instance().setResourceRoot(root_);
    Files::instance().setSearchPaths({"pics"});
    cache().removeAllTextures();
  }
  void TearDown() override {
    cache().removeAllTextures();
    cache().setMissingImageProvider(nullptr);
    Files::instance().setResourceRoot(savedRoot_);
    Files::instance().setSearchPaths(savedPaths_);
    std::filesystem::remove_all(root_);
  }
  static TextureCache& cache() { return TextureCache::instance(); }

  std::string root_, savedRoot_;
  std::vector<std::string> savedPaths_;
};

TEST_F(TextureCacheTest, NameAndFullPathShareOneTexture) {
  auto a = cache().addImage("one.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size(), Size(3, 2));
  EXPECT_EQ(cache().addImage("one.png"), a);
  EXPECT_EQ(cache().addImage(root_ + "pics/one.png"), a);
  EXPECT_EQ(cache().find("one.png"), a);
  EXPECT_EQ(cache().count(), 1u);
  EXPECT_FALSE(cache().addImage("nothing.png"));
}

TEST_F(TextureCacheTest, RemovingEntriesNeverFreesATextureInUse) {
  auto held = cache().addImage("one.png");
  cache().addImage("two.png");
  ASSERT_EQ(cache().count(), 2u);

  cache().removeUnusedTextures();
  EXPECT_EQ(cache().count(), 1u);
  EXPECT_EQ(cache().find("one.png"), held);
  EXPECT_FALSE(cache().find("two.png"));

  cache().removeAllTextures();
  EXPECT_EQ(cache().count(), 0u);
  // The held texture still draws its picture; asking again loads a fresh one.
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  r.drawQuad(held.get(), Affine::identity(), {0, 0, 64, 64}, held->uvRect(), {1, 1, 1, 1});
  r.endFrame();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(r.readFramebuffer(), 32, 32), {0, 0, 255}));
  auto again = cache().addImage("one.png");
  ASSERT_TRUE(again);
  EXPECT_NE(again, held);
}

TEST_F(TextureCacheTest, MissingNamesGoToTheProviderOnce) {
  int calls = 0;
  cache().setMissingImageProvider([&](std::string_view name) -> std::optional<Image> {
    ++calls;
    if (name == "refused.png") return std::nullopt;
    return test::solidImage(5, 7, {200, 100, 50, 255});
  });
  auto p = cache().addImage("ghost.png");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->size(), Size(5, 7));
  EXPECT_EQ(cache().addImage("ghost.png"), p);
  EXPECT_EQ(cache().find("ghost.png"), p);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(cache().addImage("refused.png"));
  // Real files still win over the provider.
  auto real = cache().addImage("two.png");
  ASSERT_TRUE(real);
  EXPECT_EQ(real->size(), Size(1, 1));
  EXPECT_EQ(calls, 2);
}

// Valid large pictures: what the cache keeps together stays within the picture budget (small
// here, the same rule as the program's), each keeping its shape, with one warning.
TEST_F(TextureCacheTest, LargePicturesBeyondTheBudgetAreKeptScaledDown) {
  PictureBudget& budget = PictureBudget::instance();
  const size_t saved = budget.limit();
  budget.setLimit(size_t{3} << 20);  // room for three 512 x 512 pictures
  for (int i = 1; i <= 6; ++i)
    ASSERT_TRUE(savePngFile(test::solidImage(512, 512, {200, 40, 40, 255}), root_ + "pics/big" + std::to_string(i) + ".png"));
  LogCapture log;
  std::vector<std::shared_ptr<Texture>> kept;
  size_t bytes = 0;
  for (int i = 1; i <= 6; ++i) {
    auto tex = cache().addImage("big" + std::to_string(i) + ".png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixelWidth(), tex->pixelHeight());
    EXPECT_EQ(tex->pixelWidth() == 512, i <= 3) << i;
    bytes += PictureBudget::bytesOf(tex->pixelWidth(), tex->pixelHeight());
    kept.push_back(std::move(tex));
  }
  EXPECT_LE(bytes, budget.limit() + 3 * PictureBudget::kSmallestBytes);
  int said = 0;
  for (const std::string& w : log.warnings) said += w.find("kept scaled down") != std::string::npos;
  EXPECT_EQ(said, 1);

  // Released pictures give their room back.
  kept.clear();
  cache().removeAllTextures();
  EXPECT_EQ(cache().addImage("big6.png")->pixelWidth(), 512);
  budget.setLimit(saved);
}

}  // namespace
}  // namespace vel
