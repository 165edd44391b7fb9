// Drawn pixels of clipping and sequence attachments; keyed events through the node.
#include <gtest/gtest.h>

#include <memory>

#include "engine/nodes/skeleton_node.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/engine/nodes/fx_support.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

// The fixture atlas's page: a white square, then red, green and blue for coin01..coin03.
std::shared_ptr<const SkeletonAsset> featureAsset(const char* json) {
  auto asset = std::make_shared<SkeletonAsset>();
  asset->jsonName = std::string("features-") + json;
  asset->atlas = test::fixtureAtlas("features.atlas");
  asset->data = std::make_shared<const SkeletonData>(parseSkeletonJson(test::fixture(json), &asset->atlas, 1, json));
  Image page = Image::blank(16, 4);
  const uint8_t colours[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = page.at(x, y);
      for (int c = 0; c < 3; ++c) p[c] = colours[x / 4][c];
      p[3] = 255;
    }
  asset->pageImages.push_back(std::move(page));
  return asset;
}

class SkeletonFeaturesDrawTest : public test::FxTest {};

TEST_F(SkeletonFeaturesDrawTest, ClippingHidesWhatFallsOutsideItsPolygonUpToItsEndSlot) {
  // A 40 x 20 shine centred at (32, 20); the mask keeps only x < 32. The slot after the end
  // slot, 40 higher, is drawn whole.
  SkeletonNode& n = scene_->addChild(SkeletonNode::create(featureAsset("clip.json")));
  n.setPosition(32, 20);
  struct Probe {
    int x, y;
    bool lit;
  };
  const Probe probes[] = {{20, 20, true},  {14, 12, true},  {30, 28, true}, {34, 20, false},
                          {44, 20, false}, {50, 12, false}, {44, 55, true}, {20, 55, true}};
  Image img = render();
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_TRUE(test::nearRgb(test::pixelAt(img, p.x, p.y), p.lit ? std::array<int, 3>{255, 255, 255}
                                                                  : std::array<int, 3>{0, 0, 0}, 3));
  }
  // A concave mask: everything but the top-right quarter.
  ASSERT_TRUE(n.setAttachment("mask", "ell"));
  img = render();
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 42, 25), {0, 0, 0}, 3));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 42, 15), {255, 255, 255}, 3));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 22, 25), {255, 255, 255}, 3));
  EXPECT_TRUE(test::nearRgb(test::pixelAt(img, 22, 15), {255, 255, 255}, 3));
}

TEST_F(SkeletonFeaturesDrawTest, SequenceShowsEachPictureAtItsTime) {
  SkeletonNode& n = scene_->addChild(SkeletonNode::create(featureAsset("sequence.json")));
  n.setPosition(32, 32);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(render(), 32, 32), {255, 0, 0}, 3));
  ASSERT_TRUE(n.setAnimation(0, "spin", true));
  struct Step {
    float seconds;
    std::array<int, 3> rgb;
  };
  // Frames of 0.1 s: red, green, blue, red again.
  const Step steps[] = {{0.05f, {255, 0, 0}}, {0.1f, {0, 255, 0}}, {0.1f, {0, 0, 255}}, {0.1f, {255, 0, 0}}};
  for (const Step& s : steps) {
    step(s.seconds, 0.05f);
    EXPECT_TRUE(test::nearRgb(test::pixelAt(render(), 32, 32), s.rgb, 3)) << n.animation().state().trackTime(0);
  }
}

TEST_F(SkeletonFeaturesDrawTest, KeyedEventsReachTheNodesListenerUntilItLeaves) {
  SkeletonNode& n = scene_->addChild(SkeletonNode::create(featureAsset("events.json")));
  std::vector<std::string> heard;
  n.setEventListener([&](int track, const SkeletonEvent& e) {
    EXPECT_EQ(track, 0);
    heard.push_back(e.name + " " + e.stringValue + " " + e.audioPath);
  });
  ASSERT_TRUE(n.setAnimation(0, "walk", true));
  step(0.4f);
  EXPECT_EQ(heard, std::vector<std::string>{"step left step.ogg"});
  step(0.2f);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard.back(), "step right step.ogg");
  auto kept = n.takeFromParent();
  kept->update(1);  // off stage: nothing more is heard
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace vel
