/*
 * Checks how a picture of a layer is captured, written to disk and handed to the host. The fixture
 * runs a small scene of three squares with a real renderer, since the capture draws into a
 * texture. Writing goes through workers and the main thread queue, so tests call step to let
 * results arrive, then look at the file and at the order of host calls.
 */
#include "games/common/picture_saver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/base/test_support.h"
#include "tests/games/game_scene_fixture.h"

namespace {

// A layer with a red square in the middle and a blue one in the corner; the blue one is left out.
class PictureSaverTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it resets the director that receives the scene below.
    SceneFixture::SetUp();
    ASSERT_NE(scenetest::SceneGLEnvironment::renderer(), nullptr);
    vel::setDefaultRenderer(scenetest::SceneGLEnvironment::renderer());
    auto scene = vel::Scene::create();
    root = &scene->addChild(vel::Layer::create());
    red = &root->addChild(square("SaverRed.png", {384, 683}));
    blue = &root->addChild(square("SaverBlue.png", {100, 100}));
    hiddenBefore = &root->addChild(square("SaverGreen.png", {600, 1200}));
    hiddenBefore->setVisible(false);
    director().runWithScene(std::move(scene));
    frames(1);
  }
  void TearDown() override {
    // Workers are waited for before their queued results are run, and both happen while the
    // renderer and the director are still there.
    vel::MainThreadQueue::instance().waitForWorkers();
    vel::MainThreadQueue::instance().runPending();
    vel::setDefaultRenderer(nullptr);
    SceneFixture::TearDown();
  }
  static std::unique_ptr<vel::Sprite> square(const char* name, vel::Vec2 at) {
    auto s = vel::Sprite::create(name);
    s->setPosition(at);
    return s;
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      // Waiting for the workers before each frame makes the outcome depend on the number of frames
      // and not on how fast the disk is.
      vel::MainThreadQueue::instance().waitForWorkers();
      frames(1);
    }
  }
  static std::array<int, 3> rgb(const vel::Image& img, int x, int yUp) {
    const uint8_t* p = img.at(x, img.height - 1 - yUp);
    return {p[0], p[1], p[2]};
  }

  // Plain pointers into the scene, which owns the nodes; they are valid only while that scene
  // lives.
  vel::Layer* root = nullptr;
  vel::Sprite* red = nullptr;
  vel::Sprite* blue = nullptr;
  vel::Sprite* hiddenBefore = nullptr;
};

TEST_F(PictureSaverTest, LeavesOutTheHiddenNodesAndRestoresWhatWasShown) {
  PictureSaver saver;
  // The list mixes a shown node, a null and a node hidden beforehand. The null must be skipped,
  // and the last one must stay hidden afterwards, so restoring may not simply show everything
  // listed.
  saver.setHiddenNodes({blue, nullptr, hiddenBefore});
  ASSERT_TRUE(saver.capture(*root));
  EXPECT_TRUE(blue->isVisible());
  EXPECT_FALSE(hiddenBefore->isVisible());
  EXPECT_EQ(vel::TextureCache::instance().count(), 0u);  // emptied before drawing
  ASSERT_NE(red->texture(), nullptr);
  step(1);

  const std::string path = dir.path() + "/Velmira.png";
  EXPECT_EQ(saver.savedPath(), path);
  auto img = vel::loadImageFile(path);
  ASSERT_TRUE(img);
  const auto redPixel = rgb(*img, 384, 683);
  // Neither black nor white is enough: the square was drawn, whatever shade its placeholder has.
  EXPECT_GT(redPixel[0] + redPixel[1] + redPixel[2], 0);
  EXPECT_NE(redPixel, (std::array<int, 3>{255, 255, 255}));       // the live sprite still draws
  EXPECT_EQ(rgb(*img, 100, 100), (std::array<int, 3>{255, 255, 255}));  // left out
  EXPECT_EQ(rgb(*img, 5, 1300), (std::array<int, 3>{255, 255, 255}));   // nothing there: white
  EXPECT_TRUE(saver.isPolling(*root));
}

TEST_F(PictureSaverTest, ShareVariantOpensTheShareSheetAfterTheSavePress) {
  PictureSaver saver({PictureHandOffKind::ShareSheet});
  saver.requestSave(*root);
  step(2 * 60);
  // The comparison covers order as well: permission is requested at the press, queried later, and
  // only then does the sheet open.
  EXPECT_EQ(host->calledMethods(),
            (std::vector<std::string>{"RequestPermission", "isPermissionGiven", "Open_Share_Sheet"}));
  EXPECT_TRUE(vel::Files::existsOnDisk(dir.path() + "/Velmira.png"));
}

TEST_F(PictureSaverTest, AFullDiskHandsNothingOverAndWarnsOnce) {
  const std::string path = dir.path() + "/Velmira.png";
  // Drops anything logged during set-up, so the count below belongs to this save alone.
  logs.warnings.clear();
  PictureSaver saver;
  {
    vel::test::FileSizeLimit full(256);  // the picture is several kilobytes
    saver.requestSave(*root);
    step(3 * 60);
  }
  EXPECT_FALSE(vel::Files::existsOnDisk(path));
  EXPECT_TRUE(saver.savedPath().empty());
  EXPECT_FALSE(saver.isPolling(*root));
  // The permission is never queried, as no poll starts without a file.
  EXPECT_EQ(host->calledMethods(), std::vector<std::string>{"RequestPermission"});
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_EQ(logs.warnings[0], "picture could not be written; nothing to hand over");
  // Nothing half-written is left beside it either.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename().string().starts_with("Velmira") ? 1 : 0;
  EXPECT_EQ(entries, 0);
}

TEST_F(PictureSaverTest, SceneLeftBeforeTheFileIsWrittenStartsNoPoll) {
  {
    auto saver = std::make_unique<PictureSaver>();
    // Uses capture and not requestSave, which would itself call the host and spoil the check for
    // an empty call list.
    ASSERT_TRUE(saver->capture(*root));
    director().replaceScene(vel::Scene::create());
    saver.reset();  // goes with the scene that held it
  }
  step(3 * 60);
  EXPECT_TRUE(host->calledMethods().empty());
}

}  // namespace
