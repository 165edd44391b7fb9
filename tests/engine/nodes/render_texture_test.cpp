/*
 * Captures nodes into a render texture and checks the result by reading it back, by saving and
 * reloading it, and by drawing it in the window. A capture runs from begin through visitNode to
 * end, either on its own or in the middle of a frame. Saving finishes later: the callback arrives
 * through the main thread queue, which director frames run. The tests therefore step frames until
 * it comes, and the fixture drains the queue before it deletes its directory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/base/files.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "tests/engine/nodes/drawable_support.h"

namespace vel {
namespace {

using test::near;
using test::nearRgb;
using test::pixelAt;

class RenderTextureTest : public test::DrawableTest {
 protected:
  void SetUp() override {
    DrawableTest::SetUp();
    dir_ = ::testing::TempDir() + "velmira_rtex/";
    Files::instance().setWritablePath(dir_);
  }
  void TearDown() override {
    // The order matters: workers may still be writing files or queueing callbacks, so wait for
    // them, then run what they queued, and only then delete the directory and reset the director.
    MainThreadQueue::instance().waitForWorkers();
    MainThreadQueue::instance().runPending();
    std::filesystem::remove_all(dir_);
    DrawableTest::TearDown();
  }
  // Director frames (whose start runs finished saves) until `flag` is set or two seconds pass.
  int framesUntil(const bool& flag) {
    // 200 frames with 10 ms of sleep make up the two seconds. The sleep gives the worker real
    // time, which stepping alone would not. A result of 0 means the flag was set before the first
    // frame.
    int frames = 0;
    for (; frames < 200 && !flag; ++frames) {
      step();
      if (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return frames;
  }
  std::string dir_;
};

// An 8 x 6 picture: red top half, half-transparent blue bottom-left 2 x 2, clear elsewhere.
void paintScene(Node& root) {
  // y runs upwards, so the 3 unit high layer placed at y 3 fills rows 3..5, the top half.
  auto& top = root.addChild(LayerColor::create({255, 0, 0, 255}, {8, 3}));
  top.setPosition(0, 3);
  root.addChild(LayerColor::create({0, 0, 255, 128}, {2, 2}));
}

void expectPainted(const Image& img) {
  // A failed size check leaves this helper at once, so the pixel reads below stay within the
  // picture.
  ASSERT_EQ(img.width, 8);
  ASSERT_EQ(img.height, 6);
  EXPECT_TRUE(near(pixelAt(img, 1, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixelAt(img, 6, 3), {255, 0, 0, 255}));
  // Blue reads back as 255 beside an alpha of 128, so the pixels hold straight colour, not colour
  // multiplied by alpha.
  EXPECT_TRUE(near(pixelAt(img, 0, 0), {0, 0, 255, 128}));
  EXPECT_EQ(pixelAt(img, 5, 1)[3], 0);
}

TEST_F(RenderTextureTest, SavedPngIsTheRightWayUpWithAlphaAndReportsLater) {
  auto rt = RenderTexture::create(8, 6);
  ASSERT_TRUE(rt);
  auto& layer = scene_->addChild(Node::create());
  paintScene(layer);
  layer.setVisible(false);  // only the capture shows it
  // Outside any frame, as a touch handler does it.
  rt->begin(Color4F{0, 0, 0, 0});
  // An invisible node draws nothing even into a capture, so it is shown just for the visit and
  // hidden again before later frames.
  layer.setVisible(true);
  rt->visitNode(layer);
  layer.setVisible(false);
  rt->end();
  expectPainted(rt->readPixels());

  bool done = false, ok = false;
  std::string path;
  rt->saveToFile("Velmira.png", [&](bool success, const std::string& full) {
    done = true;
    ok = success;
    path = full;
  });
  // The callback must not run inside saveToFile itself, even if the save is quick.
  EXPECT_FALSE(done);
  EXPECT_GT(framesUntil(done), 0) << "the callback comes in a later frame";
  ASSERT_TRUE(done);
  EXPECT_TRUE(ok);
  EXPECT_EQ(path, Files::instance().writablePath() + "Velmira.png");
  auto decoded = loadImageFile(path);
  ASSERT_TRUE(decoded);
  expectPainted(*decoded);
}

TEST_F(RenderTextureTest, CaptureInsideAFrameLeavesTheWindowIntact) {
  auto rt = RenderTexture::create(8, 6, true);
  ASSERT_TRUE(rt);
  auto source = Node::create();
  paintScene(*source);
  auto& before = scene_->addChild(LayerColor::create({0, 255, 0, 255}, {64, 32}));
  // Order 1 puts the picture above the green layer. The texture is owned by the scene from here on
  // and is reached through shown.
  auto& shown = scene_->addChild(std::move(rt), 1);
  shown.setPosition(48, 48);
  shown.setScale(2);  // 16 x 12 over 40..56, 42..54
  Renderer& r = test::renderer();
  r.beginFrame({0, 0, 0, 1});
  scene_->visit(r, Affine::identity(), VisitState{});  // draws an empty picture: cleared below
  // Given the frame's renderer, the capture interrupts that frame, and end must restore the window
  // as the target for the second visit.
  shown.begin(r, Color4F{1, 1, 1, 1});
  shown.visitNode(*source, Affine::identity());
  shown.end();
  scene_->visit(r, Affine::identity(), VisitState{});
  r.endFrame();
  Image img = r.readFramebuffer();
  EXPECT_TRUE(nearRgb(pixelAt(img, 10, 10), {0, 255, 0})) << "the window draws on after the capture";
  EXPECT_TRUE(nearRgb(pixelAt(img, 41, 53), {255, 0, 0})) << "picture's top-left";
  EXPECT_TRUE(nearRgb(pixelAt(img, 54, 43), {255, 255, 255})) << "picture's bottom-right";
  // The blue 2 x 2 corner covers 40..44 by 42..46 on screen. At alpha 128 over the white clear
  // colour, red and green keep about half of 255.
  EXPECT_TRUE(nearRgb(pixelAt(img, 41, 43), {128, 128, 255}, 3)) << "blue at 50 % over white";
  EXPECT_TRUE(nearRgb(pixelAt(img, 60, 60), {0, 0, 0}));
  EXPECT_EQ(before.parent(), scene_);
}

TEST_F(RenderTextureTest, PaintingKeepsOldContentsUntilCleared) {
  auto rt = RenderTexture::create(4, 4);
  ASSERT_TRUE(rt);
  auto dot = LayerColor::create({0, 0, 255, 255}, {1, 1});
  rt->clear(Color4F{1, 1, 1, 1});
  // The second begin takes no colour and so must keep the dot drawn at x 0 by the first pass.
  for (float x : {0.f, 3.f}) {
    dot->setPosition(x, 0);
    rt->begin();
    rt->visitNode(*dot);
    rt->end();
  }
  Image img = rt->readPixels();
  EXPECT_TRUE(near(pixelAt(img, 0, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixelAt(img, 3, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixelAt(img, 1, 2), {255, 255, 255, 255}));
  rt->clear(Color4F{0, 0, 0, 0});
  EXPECT_EQ(pixelAt(rt->readPixels(), 0, 0)[3], 0);
  // A texture without area cannot be made, and create answers with null.
  EXPECT_FALSE(RenderTexture::create(0, 4));
}

}  // namespace
}  // namespace vel
