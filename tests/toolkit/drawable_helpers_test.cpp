/*
 * Builds sprites, labels, bars and particle systems through the helpers and reads their properties
 * back from the nodes. Each test starts with a fresh director and an empty running scene that
 * serves as the parent, so child counts and child order tell what a helper added. Only the
 * particle lifetime test moves time, through run.
 */
#include "toolkit/drawable_helpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"

namespace {

// A running scene, so that particle systems step with the frames.
class DrawableHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vel::Director::resetInstance();
    auto s = vel::Scene::create();
    // Taken before the move below, after which s no longer holds the scene.
    scene = s.get();
    vel::Director::instance().runWithScene(std::move(s));
  }
  void TearDown() override { vel::Director::resetInstance(); }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) vel::Director::instance().mainLoopStep(1.f / 60);
  }
  vel::Scene* scene = nullptr;
};

TEST_F(DrawableHelpersTest, EmptySpriteStillTakesPositionScaleAndParent) {
  vel::Sprite& s = createSprite(*scene, "", 0.5f, 2, {10, 20});
  EXPECT_EQ(s.parent(), scene);
  EXPECT_EQ(s.texture(), nullptr);
  EXPECT_TRUE(s.fileName().empty());
  EXPECT_EQ(s.position(), vel::Vec2(10, 20));
  EXPECT_FLOAT_EQ(s.scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(s.scaleY(), 2);
  EXPECT_EQ(s.localZOrder(), 0);
}

TEST_F(DrawableHelpersTest, LabelOnlyForText) {
  // Empty text gives a null pointer and adds no child, so callers must check the result; an empty
  // sprite name, by contrast, still gives a node.
  EXPECT_EQ(createLabel(*scene, "", 30, "arial.ttf", {1, 2}), nullptr);
  EXPECT_EQ(scene->childCount(), 0u);

  vel::Label* label = createLabel(*scene, "Hello", 30, "arial.ttf", {100, 200});
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->parent(), scene);
  EXPECT_EQ(label->text(), "Hello");
  EXPECT_FLOAT_EQ(label->fontSize(), 30);
  EXPECT_EQ(label->dimensions(), vel::Size());
  EXPECT_EQ(label->horizontalAlignment(), vel::TextHAlign::Left);
  EXPECT_EQ(label->verticalAlignment(), vel::TextVAlign::Top);
  EXPECT_EQ(label->position(), vel::Vec2(100, 200));
  EXPECT_FLOAT_EQ(label->scale(), 1);
}

TEST_F(DrawableHelpersTest, BarDirectionsSetRateAndMidpoint) {
  // An untouched bar supplies the expected values for directions outside 0 to 3, which must leave
  // rate and midpoint as they were. Directions 0 and 1 change the bar along y, 2 and 3 along x,
  // and within each pair only the midpoint differs.
  const vel::ProgressBar defaults(vel::Sprite::createEmpty());
  struct Case {
    int direction;
    vel::Vec2 rate, midpoint;
  };
  const Case cases[] = {
      {0, {0, 1}, {1, 1}},
      {1, {0, 1}, {1, 0}},
      {2, {1, 0}, {0, 1}},
      {3, {1, 0}, {1, 1}},
      {4, defaults.barChangeRate(), defaults.midpoint()},
      {-1, defaults.barChangeRate(), defaults.midpoint()},
  };
  for (const Case& c : cases) {
    vel::ProgressBar& bar = createBarPT(*scene, "ProgressBarProgress.png", c.direction, 40, 1.5f, {5, 6});
    EXPECT_EQ(bar.barChangeRate(), c.rate) << c.direction;
    EXPECT_EQ(bar.midpoint(), c.midpoint) << c.direction;
    EXPECT_FLOAT_EQ(bar.percentage(), 40);
    EXPECT_FLOAT_EQ(bar.scale(), 1.5f);
    EXPECT_EQ(bar.position(), vel::Vec2(5, 6));
    EXPECT_EQ(bar.parent(), scene);
  }
}

TEST_F(DrawableHelpersTest, ParticleNamesWithOrWithoutExtensionReachTheSameFile) {
  ShowParticle(*scene, "VelmiraTouchEffect.plist", {1, 1});
  ShowParticle(*scene, "VelmiraTouchEffect", {2, 2});
  // A name that is nothing but the extension counts as a bare name, so ".plist" becomes
  // ".plist.plist" and matches the next call, which already ends in the extension and stays as it
  // is.
  vel::ParticleSystem& dotted = createParticle(*scene, ".plist", 1, 0, {}, -1);
  vel::ParticleSystem& doubled = createParticle(*scene, ".plist.plist", 1, 0, {}, -1);
  ASSERT_EQ(scene->childCount(), 4u);
  // Children are ordered by z: the two created systems at 0 come first, so the two shown ones, at
  // 10, sit at indices 2 and 3 although they were added earlier.
  auto* a = dynamic_cast<vel::ParticleSystem*>(scene->children()[2].get());
  auto* b = dynamic_cast<vel::ParticleSystem*>(scene->children()[3].get());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->localZOrder(), 10);
  // Comparing addresses, not contents, shows that both spellings led to one shared description.
  EXPECT_EQ(&a->description(), &b->description());
  EXPECT_EQ(&dotted.description(), &doubled.description()) << "\".plist\" alone still gets the extension";
  EXPECT_EQ(a->position(), vel::Vec2(1, 1));
}

TEST_F(DrawableHelpersTest, ShownParticleKeepsItsOwnDurationWhileCreatedOneEmitsForEver) {
  ShowParticle(*scene, "VelmiraTouchEffect", {100, 100});  // a short sparkle that removes itself
  vel::ParticleSystem& stars = createParticle(*scene, "VelmiraFullColorstars", 2, 30, {384, 683}, -1);
  // The last argument replaces the duration from the file: 0.5 stops emission after half a second,
  // while -1 above never stops it.
  vel::ParticleSystem& timed = createParticle(*scene, "VelmiraFullColorstars", 1, 0, {}, 0.5f);
  EXPECT_FLOAT_EQ(stars.scale(), 2);
  EXPECT_FLOAT_EQ(stars.rotation(), 30);
  EXPECT_EQ(stars.position(), vel::Vec2(384, 683));
  EXPECT_EQ(stars.localZOrder(), 0);
  EXPECT_FLOAT_EQ(timed.duration(), 0.5f);
  // 600 frames, long enough for the sparkle and the timed system to stop, lose their last
  // particles and leave the scene.
  run(10);
  ASSERT_EQ(scene->childCount(), 1u) << "the sparkle and the timed system are gone";
  EXPECT_EQ(scene->children()[0].get(), &stars);
  EXPECT_TRUE(stars.isActive());
  EXPECT_GT(stars.particleCount(), 0u);
}

}  // namespace
