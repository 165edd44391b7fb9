#include "toolkit/node_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/director.h"

namespace {

class NodeHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { vel::Director::resetInstance(); }
  void TearDown() override { vel::Director::resetInstance(); }
};

TEST_F(NodeHelpersTest, AnchorTableAndPositionUnchanged) {
  struct Case {
    int value;
    vel::Vec2 anchor;
  };
  const Case cases[] = {{1, {0.5f, 0}}, {2, {0, 0}},   {3, {0, 0.5f}},    {4, {0, 1}},       {5, {0.5f, 1}},
                        {6, {1, 1}},    {7, {1, 0.5f}}, {8, {1, 0}},       {0, {0.5f, 0.5f}}, {9, {0.5f, 0.5f}},
                        {-3, {0.5f, 0.5f}}};
  auto node = vel::Node::create();
  node->setContentSize({40, 20});
  node->setPosition(100, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(anchorPointOf(static_cast<NodeAnchor>(c.value)), c.anchor);
    setNodeAnchorPoint(*node, c.value);
    EXPECT_EQ(node->anchorPoint(), c.anchor);
    EXPECT_EQ(node->position(), vel::Vec2(100, 200));
  }
}

TEST_F(NodeHelpersTest, BoundingBoxTestsUseTheParentSpaceBoxAndCountEdges) {
  auto node = vel::Node::create();
  node->setContentSize({100, 50});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(200, 300);
  node->setScale(2);  // box (100, 250) to (300, 350)
  EXPECT_TRUE(BoBx(*node, {200, 300}));
  EXPECT_TRUE(BoBx(*node, {100, 250}));
  EXPECT_TRUE(BoBx(*node, {300, 350}));
  EXPECT_FALSE(BoBx(*node, {99.5f, 300}));
  EXPECT_FALSE(BoBx(*node, {200, 350.5f}));

  EXPECT_TRUE(BoBxWithRnActionZro(*node, {200, 300}));
  node->runAction(vel::DelayTime::create(1));
  EXPECT_FALSE(BoBxWithRnActionZro(*node, {200, 300}));
  EXPECT_TRUE(BoBx(*node, {200, 300}));
  node->stopAllActions();
  EXPECT_TRUE(BoBxWithRnActionZro(*node, {200, 300}));
  EXPECT_FALSE(BoBxWithRnActionZro(*node, {0, 0}));
}

// A scene converts each finger into a page's space and tests a tool on it, as games do.
TEST_F(NodeHelpersTest, BoundingBoxTestMissesNodesFlattenedByAZeroScale) {
  vel::Director& d = vel::Director::instance();
  d.runWithScene(vel::Scene::create());
  vel::Scene& scene = *d.runningScene();
  vel::Node& page = scene.addChild(vel::Node::create());
  page.setPosition(400, 600);
  vel::Node& tool = page.addChild(vel::Node::create());
  tool.setContentSize({80, 80});
  tool.setAnchorPoint({0.5f, 0.5f});
  tool.setPosition(100, 100);  // world (460..540, 660..740) at full size
  std::vector<bool> hits;
  auto l = vel::TouchAllAtOnceListener::create();
  l->onTouchesBegan = [&](std::span<const vel::Touch> ts, vel::Event&) {
    hits.push_back(BoBx(tool, page.convertToNodeSpace(ts[0].location)));
  };
  scene.addEventListener(std::move(l));
  auto tap = [&](vel::Vec2 p) {
    const vel::TouchPoint t{1, p};
    d.touchesBegan({&t, 1});
    d.touchesEnded({&t, 1});
    d.mainLoopStep(1.f / 60);
  };
  struct Case {
    const char* name;
    vel::Node* shrunk;
    float sx, sy;
    vel::Vec2 at;
  };
  const Case cases[] = {
      {"page hidden by scale: tap where the tool sits in page units", &page, 0, 0, {100, 100}},
      {"page flat in x", &page, 0, 1, {100, 100}},
      {"tool at scale 0: its box shrinks to its position", &tool, 0, 0, {500, 700}},
      {"tool flat in y", &tool, 1, 0, {500, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hits.clear();
    c.shrunk->setScale(c.sx, c.sy);
    tap(c.at);
    c.shrunk->setScale(1);
    tap({500, 700});
    EXPECT_EQ(hits, (std::vector<bool>{false, true}));
  }
}

TEST_F(NodeHelpersTest, CheckTypesCompareOpacityTagAndScale) {
  auto node = vel::Node::create();
  node->setOpacity(200);
  node->setTag(7);
  node->setScale(1.5f);
  struct Case {
    int type;
    float x;
    bool expected;
  };
  const Case cases[] = {
      {0, 200, true},   {0, 201, false}, {1, 201, true},  {1, 200, false},  {2, 201, true},  {2, 200, false},
      {3, 199, true},   {3, 200, false}, {4, 7.9f, true}, {4, 8, false},    {5, 7.9f, false}, {5, 8, true},
      {6, 8, true},     {6, 7.9f, false}, {7, 6.9f, true}, {7, 7.5f, false}, {8, 1.5f, true}, {8, 1.25f, false},
      {9, 1.25f, true}, {9, 1.5f, false}, {10, 2, true},  {10, 1.5f, false}, {11, 1, true},  {11, 1.5f, false},
      {12, 200, false}, {-1, 200, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckNodeValue(*node, c.type, c.x), c.expected) << "type " << c.type << " x " << c.x;

  node->setTag(0);
  EXPECT_TRUE(CheckNodeValue(*node, 4, -0.9f));  // truncated towards zero
}

TEST_F(NodeHelpersTest, ArrayCheckReadsElementsOneToCount) {
  std::array<std::unique_ptr<vel::Node>, 5> owned;
  std::array<vel::Node*, 5> nodes{};
  for (size_t i = 0; i < owned.size(); ++i) {
    owned[i] = vel::Node::create();
    owned[i]->setTag(1);
    nodes[i] = owned[i].get();
  }
  nodes[0] = nullptr;  // never read
  owned[4]->setTag(0);

  EXPECT_TRUE(CheckNodeValue(nodes.data(), 3, 4, 1));
  EXPECT_FALSE(CheckNodeValue(nodes.data(), 4, 4, 1));
  EXPECT_TRUE(CheckNodeValue(nodes.data(), 0, 4, 99));
  EXPECT_TRUE(CheckNodeValue(nodes.data(), -2, 4, 99));
  EXPECT_FALSE(CheckNodeValue(nodes.data(), 1, 4, 99));
}

TEST(ScaleFactor, FitsTheSourceInsideTheTarget) {
  EXPECT_FLOAT_EQ(getScaleFacter(vel::Size(100, 100), vel::Size(200, 100)), 0.5f);
  EXPECT_FLOAT_EQ(getScaleFacter(vel::Size(100, 100), vel::Size(50, 400)), 0.25f);
  EXPECT_FLOAT_EQ(getScaleFacter(vel::Size(300, 200), vel::Size(100, 100)), 2.0f);
  EXPECT_FLOAT_EQ(getScaleFacter(3.0f, 4.0f), 0.75f);
}

}  // namespace
