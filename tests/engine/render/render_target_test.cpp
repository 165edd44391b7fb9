#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/base/files.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/image_io.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

// Runs frames until `flag` is set or two seconds pass.
bool pumpUntil(const bool& flag) {
  for (int i = 0; i < 200 && !flag; ++i) {
    MainThreadQueue::instance().runPending();
    if (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return flag;
}

// 4 x 3 target: opaque red top row, a half-transparent blue pixel bottom-left, clear elsewhere.
std::unique_ptr<RenderTarget> paintTarget(Renderer& r) {
  auto rt = RenderTarget::create(4, 3);
  if (!rt) return nullptr;
  rt->begin(r, Color4F{0, 0, 0, 0});
  r.drawQuad(nullptr, Affine::identity(), {0, 2, 4, 1}, {}, {1, 0, 0, 1});
  r.drawQuad(nullptr, Affine::identity(), {0, 0, 1, 1}, {}, premultiply(Color3B{0, 0, 255}, 128 / 255.f));
  rt->end(r);
  return rt;
}

void expectPainted(const Image& img) {
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 3);
  for (int x = 0; x < 4; ++x) EXPECT_TRUE(test::near(test::pixelAt(img, x, 2), {255, 0, 0, 255})) << "top " << x;
  EXPECT_TRUE(test::near(test::pixelAt(img, 0, 0), {0, 0, 255, 128}));  // straight again
  EXPECT_EQ(test::pixelAt(img, 2, 1)[3], 0);
  EXPECT_EQ(test::pixelAt(img, 3, 0)[3], 0);
}

TEST(RenderTarget, SavedPngDecodesRightWayUpWithAlpha) {
  Renderer& r = test::renderer();
  auto rt = paintTarget(r);
  ASSERT_TRUE(rt);
  expectPainted(rt->readPixels());

  std::string dir = ::testing::TempDir() + "velmira_rt/";
  Files::instance().setWritablePath(dir);
  bool done = false, ok = false;
  std::string saved;
  rt->savePng("shot.png", [&](bool success, const std::string& path) {
    done = true;
    ok = success;
    saved = path;
  });
  EXPECT_FALSE(done) << "the callback waits for a later frame";
  ASSERT_TRUE(pumpUntil(done));
  EXPECT_TRUE(ok);
  EXPECT_EQ(saved, Files::instance().writablePath() + "shot.png");
  auto decoded = loadImageFile(saved);
  ASSERT_TRUE(decoded);
  expectPainted(*decoded);
  std::filesystem::remove_all(dir);
}

TEST(RenderTarget, TextureDrawsRightWayUpAndViewIsRestored) {
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  auto rt = paintTarget(r);  // drawn mid-frame, as a render texture node does
  ASSERT_TRUE(rt);
  rt->texture()->setFilter(Texture::Filter::Nearest);  // exact texels when scaled up
  const Texture& tex = *rt->texture();
  // Scaled by 16: the 4 x 3 picture covers 64 x 48 units from the bottom-left.
  r.drawQuad(&tex, Affine::scaling(16, 16), {0, 0, 4, 3}, tex.uvRect(), {1, 1, 1, 1});
  // Only the left half of the picture's top row, through a sub-rectangle in picture pixels.
  r.drawQuad(&tex, Affine::translation(0, 56), {0, 0, 16, 8}, tex.uvRect({0, 0, 2, 1}), {1, 1, 1, 1});
  r.endFrame();
  EXPECT_EQ(r.viewSize(), Size(test::kSize, test::kSize));
  Image img = r.readFramebuffer();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 40, 40), {255, 0, 0}));  // top row of the picture
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 40, 24), {0, 0, 0}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 8, 8), {0, 0, 128}));  // premultiplied blue over black
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 8, 60), {255, 0, 0}));
}

TEST(RenderTarget, WindowScreenshotIsSavedRightWayUp) {
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  r.drawQuad(nullptr, Affine::identity(), {0, 60, 64, 4}, {}, {1, 0, 0, 1});
  r.endFrame();
  std::string path = ::testing::TempDir() + "velmira_screen.png";
  bool done = false, ok = false;
  r.saveFramebufferPng(path, [&](bool success, const std::string&) {
    done = true;
    ok = success;
  });
  ASSERT_TRUE(pumpUntil(done));
  ASSERT_TRUE(ok);
  auto img = loadImageFile(path);
  ASSERT_TRUE(img);
  EXPECT_TRUE(test::near(test::pixelAt(*img, 10, 62), {255, 0, 0, 255}));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(*img, 10, 2), {0, 0, 0}));
  std::filesystem::remove(path);
}

TEST(RenderTarget, RejectsBadSizes) {
  EXPECT_FALSE(RenderTarget::create(0, 10));
  EXPECT_FALSE(RenderTarget::create(10, -1));
}

}  // namespace
}  // namespace vel
