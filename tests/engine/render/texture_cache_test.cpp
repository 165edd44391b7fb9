#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test_env.h"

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

}  // namespace
}  // namespace vel
