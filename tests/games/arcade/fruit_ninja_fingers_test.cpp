// Fruit slicing with two fingers on the glass: the trail and the blade follow one finger, the
// one that touched down last, instead of jumping between the fingers from frame to frame (which
// drew a long white slash across the screen between them).
#include <gtest/gtest.h>

#include <cmath>

#include "app/globals.h"
#include "engine/nodes/motion_streak.h"
#include "engine/nodes/sprite.h"
#include "games/arcade/fruit_ninja.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;
constexpr int kTrailTag = 901;

class FruitNinjaFingersTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    whichVelmiraLevelSelected = 16;
    director().runWithScene(Lvl_FruitNinja::createScene());
    frames(30);
  }
  static Lvl_FruitNinja& game() { return running<Lvl_FruitNinja>(); }
  static vel::MotionStreak* trail() { return dynamic_cast<vel::MotionStreak*>(game().childByTag(kTrailTag)); }
  static vel::Sprite& blade() { return scenetest::named<vel::Sprite>(game(), "blade"); }
  void finger(void (vel::Director::*phase)(std::span<const vel::TouchPoint>), int id, Vec2 p) {
    const vel::TouchPoint point{id, p};
    (director().*phase)({&point, 1});
    frames(1);
  }
  static bool near(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1; }
};

TEST_F(FruitNinjaFingersTest, TheTrailFollowsOneFingerAndHandsOverWithoutASlash) {
  Vec2 first{150, 400}, second{600, 1000};
  finger(&vel::Director::touchesBegan, 0, first);
  finger(&vel::Director::touchesBegan, 1, second);
  for (int i = 0; i < 10; ++i) {
    first.x += 5;
    finger(&vel::Director::touchesMoved, 0, first);
    ASSERT_NE(trail(), nullptr);
    EXPECT_TRUE(near(trail()->position(), second)) << "frame " << i << ": the trail jumped to the other finger";
    second.x -= 5;
    finger(&vel::Director::touchesMoved, 1, second);
    EXPECT_TRUE(near(trail()->position(), second));
    EXPECT_TRUE(near(blade().position(), second));
  }

  // The finger with the blade lifts: the blade leaves the screen; the other finger, moving on,
  // starts a trail of its own where it is.
  const vel::MotionStreak* before = trail();
  finger(&vel::Director::touchesEnded, 1, second);
  EXPECT_GT(std::abs(blade().position().x), 100000);
  first.x += 5;
  finger(&vel::Director::touchesMoved, 0, first);
  ASSERT_NE(trail(), nullptr);
  EXPECT_NE(trail(), before) << "a fresh trail, not a line from the lifted finger";
  EXPECT_TRUE(near(trail()->position(), first));
  EXPECT_TRUE(near(blade().position(), first));
  finger(&vel::Director::touchesEnded, 0, first);
  EXPECT_GT(std::abs(blade().position().x), 100000);
}

}  // namespace
