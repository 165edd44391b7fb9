// The shared game pieces: timetables, layout rows, names, one-based arrays and the tap test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"
#include "toolkit/one_based.h"
#include "toolkit/timeline.h"

namespace {

class GamePiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vel::Director::resetInstance();
    auto s = vel::Scene::create();
    node = &s->addChild(vel::Node::create());
    director().runWithScene(std::move(s));
    director().mainLoopStep(0);
  }
  void TearDown() override { vel::Director::resetInstance(); }
  static vel::Director& director() { return vel::Director::instance(); }
  void runFor(double seconds) {
    const double end = director().totalTime() + seconds;
    while (director().totalTime() < end - 1e-9) director().mainLoopStep(1.0f / 60);
  }
  vel::Node* node = nullptr;
};

TEST_F(GamePiecesTest, TimelineRunsEachStepAtItsTimeAndWaitsForABusyStep) {
  std::vector<std::pair<std::string, double>> seen;
  auto mark = [&](std::string what) { return [&, what] { seen.emplace_back(what, director().totalTime()); }; };
  node->runAction(Timeline()
                      .at(0.5, mark("a"))
                      .at(1.0, vel::ScaleTo::create(1, 2))  // busy until 2.0
                      .at(1.5, mark("late"))               // waits for the scale
                      .at(3.0, mark("b"))
                      .build());
  runFor(3.5);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "a");
  EXPECT_NEAR(seen[0].second, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(seen[1].second, 2.0, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(seen[2].second, 3.0, 1.0 / 60 + 1e-6);
  EXPECT_FLOAT_EQ(node->scaleX(), 2);
}

TEST_F(GamePiecesTest, AfterAndBounce) {
  int calls = 0;
  after(*node, 0.5f, [&] { ++calls; });
  bounce(*node, {0.1f, 0.8f, 0.1f});
  runFor(0.15);
  EXPECT_NEAR(node->scaleX(), 0.8f, 1e-4);  // holding
  runFor(0.2);
  EXPECT_FLOAT_EQ(node->scaleX(), 1);
  EXPECT_EQ(calls, 0);
  runFor(0.2);
  EXPECT_EQ(calls, 1);
}

TEST(GamePieces, NumberedNames) {
  EXPECT_EQ(numbered("MT_Stickers_%d.png", 12), "MT_Stickers_12.png");
  EXPECT_EQ(numbered("Dress %d", 3), "Dress 3");
  EXPECT_EQ(numbered("plain.png", 3), "plain.png");
}

TEST(GamePieces, OneBasedArraysCountFromOne) {
  OneBased<int, 3> a;
  for (int k = 1; k <= a.size(); ++k) a[k] = k * 10;
  int sum = 0;
  for (int v : a) sum += v;
  EXPECT_EQ(sum, 60);
  EXPECT_EQ(a.withZero().size(), 4u);
  EXPECT_EQ(a.withZero()[0], 0);
}

TEST_F(GamePiecesTest, LayoutRowsPlaceSpritesAndNodesWithoutAreaAreNeverHit) {
  constexpr SpriteRow kRows[] = {
      {"", {100, 200}, 7, 2, NodeAnchor::BottomLeft, 5, "first"},
      {"", kDesignCentre},
  };
  std::vector<vel::Sprite*> placed = placeSprites(*node, kRows);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0]->localZOrder(), 7);
  EXPECT_EQ(placed[0]->tag(), 5);
  EXPECT_EQ(placed[0]->name(), "first");
  EXPECT_FLOAT_EQ(placed[0]->scaleX(), 2);
  EXPECT_EQ(placed[0]->anchorPoint(), vel::Vec2(0, 0));
  EXPECT_EQ(placed[1]->position(), kDesignCentre);

  vel::Sprite& s = *placed[1];
  s.setContentSize({100, 100});
  EXPECT_TRUE(BoBx(s, kDesignCentre));
  s.setScale(0);
  EXPECT_FALSE(BoBx(s, kDesignCentre));  // its centre used to count
  s.setScale(1);
  s.setContentSize({0, 0});
  EXPECT_FALSE(BoBx(s, kDesignCentre));
}

TEST(GamePieces, LayoutRowsNameTheirPicturesOnceInRowOrder) {
  constexpr SpriteRow kRows[] = {
      {"b.png", {}}, {"", {}}, {"a.png", {}}, {"b.png", {1, 1}}, {"c.png", {}},
  };
  EXPECT_EQ(pictureNames(kRows), (std::vector<std::string>{"b.png", "a.png", "c.png"}));
}

}  // namespace
