#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

class PicturePrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::renderer();  // the GL context uploads need
    root_ = ::testing::TempDir() + "velmira_prefetch/";
    std::filesystem::create_directories(root_ + "pics");
    std::filesystem::create_directories(root_ + "other");
    ASSERT_TRUE(savePngFile(test::solidImage(3, 2, {0, 0, 255, 255}), root_ + "pics/one.png"));
    ASSERT_TRUE(savePngFile(test::solidImage(6, 6, {0, 255, 0, 255}), root_ + "other/one.png"));
    savedRoot_ = Files::instance().resourceRoot();
    savedPaths_ = Files::instance().searchPaths();
    Files::instance().setResourceRoot(root_);
    Files::instance().setSearchPaths({"pics"});
    cache().removeAllTextures();
    log::resetWarnOnce();
    prefetch().clear();
    prefetch().setWorkers(2);
    prefetch().setGenerator([this](std::string_view name) -> std::optional<Image> {
      ++generated_;
      return test::solidImage(5, 4 + static_cast<int>(name.size() % 3), {200, 100, 50, 255});
    });
    cache().setMissingImageProvider([this](std::string_view name) -> std::optional<Image> {
      ++provided_;
      return test::solidImage(5, 4 + static_cast<int>(name.size() % 3), {200, 100, 50, 255});
    });
    log::setSink([this](log::Level, std::string_view text) {
      std::lock_guard lock(logMutex_);
      lines_.emplace_back(text);
    });
  }
  void TearDown() override {
    log::setSink({});
    prefetch().clear();
    prefetch().setGenerator({});
    MainThreadQueue::instance().runPending();
    cache().removeAllTextures();
    cache().setMissingImageProvider(nullptr);
    Files::instance().setResourceRoot(savedRoot_);
    Files::instance().setSearchPaths(savedPaths_);
    std::filesystem::remove_all(root_);
  }
  static TextureCache& cache() { return TextureCache::instance(); }
  static PicturePrefetch& prefetch() { return PicturePrefetch::instance(); }
  std::vector<std::string> lines() {
    std::lock_guard lock(logMutex_);
    return lines_;
  }

  std::string root_, savedRoot_;
  std::vector<std::string> savedPaths_;
  std::atomic<int> generated_{0};
  int provided_ = 0;
  std::mutex logMutex_;
  std::vector<std::string> lines_;
};

TEST_F(PicturePrefetchTest, APreparedPictureLoadsAsItWouldHaveWithItsWarningAtTheLoad) {
  prefetch().prefetch({"one.png", "ghost.png", "gone.png"});
  // Frames pass: finished pictures are uploaded ahead, and nothing is said yet.
  for (int i = 0; i < 5; ++i) MainThreadQueue::instance().runPending();
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(prefetch().pending(), 3u);

  auto file = cache().addImage("one.png");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), Size(3, 2));
  EXPECT_EQ(file->name(), root_ + "pics/one.png");
  EXPECT_EQ(cache().addImage(root_ + "pics/one.png"), file);  // the same key as a plain load
  EXPECT_TRUE(lines().empty());

  auto ghost = cache().addImage("ghost.png");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->size(), Size(5, 4 + 9 % 3));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "texture: missing ghost.png; using a 5 x 4 placeholder");
  EXPECT_EQ(cache().addImage("ghost.png"), ghost);
  EXPECT_EQ(provided_, 0);  // made by the prefetch, never twice
  EXPECT_EQ(prefetch().pending(), 1u);
  EXPECT_EQ(cache().count(), 2u);
}

// Too large for an atlas page, a mostly clear picture is cut to its content on the worker; what the
// cache hands out holds, measures and draws as the whole picture loaded on the spot.
TEST_F(PicturePrefetchTest, ALargeSparsePictureIsPreparedAsItsContentAlone) {
  Image big = Image::blank(600, 700);
  for (int y = 400; y < 460; ++y)
    for (int x = 120; x < 200; ++x) {
      uint8_t* p = big.at(x, y);
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[3] = 255;
    }
  ASSERT_TRUE(savePngFile(big, root_ + "pics/big.png"));
  prefetch().prefetch({"big.png"});
  for (int i = 0; i < 5; ++i) MainThreadQueue::instance().runPending();
  auto prepared = cache().addImage("big.png");
  auto whole = TextureAtlas::instance().add(*loadImageFile(root_ + "pics/big.png"));
  ASSERT_TRUE(prepared && whole);
  EXPECT_EQ(prepared->size(), Size(600, 700));
  EXPECT_EQ(prepared->contentRect(), whole->contentRect());
  EXPECT_EQ(prepared->contentRect(), (PackedRect{119, 399, 82, 62}));
  EXPECT_EQ(prepared->opaque(), whole->opaque());
  EXPECT_EQ(prepared->gpuBytes(), size_t{82} * 62 * 4);
  EXPECT_EQ(prepared->glUvBounds(), whole->glUvBounds());

  Renderer& r = test::renderer();
  auto drawn = [&r](const Texture& t) {
    r.beginFrame({0, 0, 1, 1});
    r.drawQuad(&t, Affine::identity(), {0, 0, test::kSize, test::kSize}, t.uvRect({100, 380, 120, 100}), {1, 1, 1, 1});
    r.endFrame();
    return r.readFramebuffer();
  };
  EXPECT_EQ(drawn(*prepared).pixels, drawn(*whole).pixels);
}

TEST_F(PicturePrefetchTest, ChangedSearchFoldersOrNoWorkersFallBackToAPlainLoad) {
  prefetch().prefetch({"one.png"});
  Files::instance().setSearchPaths({"other"});
  auto moved = cache().addImage("one.png");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->size(), Size(6, 6));  // what the folders hold now, not what was prepared
  EXPECT_EQ(prefetch().pending(), 0u);

  prefetch().setWorkers(0);
  prefetch().prefetch({"late.png"});
  EXPECT_EQ(prefetch().pending(), 0u);
  ASSERT_TRUE(cache().addImage("late.png"));
  EXPECT_EQ(provided_, 1);
}

TEST_F(PicturePrefetchTest, WhatTwoLaterCallsDoNotNameIsLetGo) {
  prefetch().prefetch({"a.png", "b.png"});
  prefetch().prefetch({"c.png", "a.png"});
  EXPECT_EQ(prefetch().pending(), 3u);
  prefetch().prefetch({"d.png"});
  EXPECT_EQ(prefetch().pending(), 3u);  // a and c were named by the call before
  prefetch().prefetch({"e.png"});
  EXPECT_EQ(prefetch().pending(), 2u);  // d, e
  // Names already cached need nothing.
  ASSERT_TRUE(cache().addImage("one.png"));
  prefetch().prefetch({"one.png"}, [](std::string_view n) { return TextureCache::instance().hasLoaded(n); });
  EXPECT_EQ(prefetch().pending(), 1u);  // e, named by the call before
}

TEST_F(PicturePrefetchTest, AddedNamesJoinTheLastCallAndLetNothingGo) {
  prefetch().prefetch({"a.png"});
  prefetch().prefetch({"b.png"});
  // A running scene adds what it needs next, as often as it likes: a and b stay.
  for (const char* n : {"c.png", "d.png", "c.png", "e.png"}) prefetch().prefetchAlso({n});
  EXPECT_EQ(prefetch().pending(), 5u);
  // They count as named by the last call: one more call keeps them, a second lets them go.
  prefetch().prefetch({"f.png"});
  EXPECT_EQ(prefetch().pending(), 5u);  // b to f
  prefetch().prefetch({"g.png"});
  EXPECT_EQ(prefetch().pending(), 2u);  // f, g

  // An added name loads as a prefetched one does: made once, by the prefetch.
  prefetch().prefetchAlso({"late.png"});
  auto late = cache().addImage("late.png");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->size(), Size(5, 4 + 8 % 3));
  EXPECT_EQ(provided_, 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "texture: missing late.png; using a 5 x 6 placeholder");
}

}  // namespace
}  // namespace vel
