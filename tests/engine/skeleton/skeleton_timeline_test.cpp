// Deform, sequence, event and two-colour timelines, and mixing between animations on a track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

using test::FixtureRig;

constexpr float kEps = 1e-3f;

Vec2 vertex(const SkeletonDrawData& d, const SkeletonDrawItem* item, uint32_t i) {
  const SkeletonVertex& v = d.vertices[item->firstVertex + i];
  return {v.x, v.y};
}

TEST(SkeletonTimelines, DeformMovesOneVertexOfPlainAndWeightedMeshes) {
  FixtureRig rig("deform.json");
  struct Case {
    float time;
    Vec2 sheet2, weighted1;
  };
  const Case cases[] = {{0, {40, 40}, {40, 0}}, {0.5f, {45, 40}, {40, 3}}, {1, {50, 40}, {40, 6}}, {3, {50, 40}, {40, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ASSERT_TRUE(rig.pose("bend", c.time));
    SkeletonDrawData d;
    rig.skeleton.buildDrawData(d);
    const SkeletonDrawItem* sheet = rig.item(d, "sheet");
    const SkeletonDrawItem* weighted = rig.item(d, "weighted");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(weighted, nullptr);
    EXPECT_NEAR(vertex(d, sheet, 2).x, c.sheet2.x, kEps);
    EXPECT_NEAR(vertex(d, sheet, 2).y, c.sheet2.y, kEps);
    EXPECT_NEAR(vertex(d, sheet, 1).x, 40, kEps);  // the others stay
    EXPECT_NEAR(vertex(d, weighted, 1).x, c.weighted1.x, kEps);
    EXPECT_NEAR(vertex(d, weighted, 1).y, c.weighted1.y, kEps);
  }
  // A linked mesh that shares the parent's timelines keeps the deform; the setup pose drops it.
  ASSERT_TRUE(rig.pose("bend", 1));
  ASSERT_TRUE(rig.skeleton.setAttachment("sheet", "twin"));
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  EXPECT_NEAR(vertex(d, rig.item(d, "sheet"), 2).x, 50, kEps);
  rig.skeleton.setBonesToSetupPose();
  rig.skeleton.buildDrawData(d);
  EXPECT_NEAR(vertex(d, rig.item(d, "sheet"), 2).x, 40, kEps);
}

TEST(SkeletonTimelines, SequenceStepsThroughNumberedRegionsAtItsFrameRate) {
  test::WarningLog log;
  FixtureRig rig("sequence.json");
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();  // coin01..coin03 are found, no "no region"
  auto uOf = [&] {
    SkeletonDrawData d;
    rig.skeleton.buildDrawData(d);
    const SkeletonDrawItem* coin = rig.item(d, "coin");
    return coin ? d.vertices[coin->firstVertex].u : -1.f;
  };
  EXPECT_NEAR(uOf(), 4.f / 16, 1e-6f);  // setup: the first picture
  struct Case {
    float time;
    float u;
  };
  const Case cases[] = {{0, 4}, {0.05f, 4}, {0.1f, 8}, {0.15f, 8}, {0.25f, 12}, {0.35f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ASSERT_TRUE(rig.pose("spin", c.time));
    EXPECT_NEAR(uOf(), c.u / 16, 1e-6f);
  }
}

TEST(SkeletonTimelines, SequenceReturnsToItsSetupPictureWhenItsAnimationEnds) {
  FixtureRig rig("sequence.json");
  AnimationState state(rig.data);
  ASSERT_TRUE(state.setAnimation(0, "spin", true));
  state.update(0.15f);
  state.apply(rig.skeleton);
  EXPECT_EQ(rig.skeleton.slots()[0].sequenceIndex, 1);
  state.clearTrack(0);
  state.apply(rig.skeleton);
  EXPECT_EQ(rig.skeleton.slots()[0].sequenceIndex, -1);
}

TEST(SkeletonTimelines, OlderFilesKeyDeformsAndIkTheirOwnWay) {
  const char* json = R"({"skeleton": {"spine": "3.8.99"},
    "bones": [{"name": "root"}, {"name": "b", "parent": "root", "length": 10}, {"name": "t", "parent": "root", "y": 10}],
    "ik": [{"name": "k", "bones": ["b"], "target": "t", "mix": 0}],
    "slots": [{"name": "m", "bone": "root", "attachment": "m"}],
    "skins": [{"name": "default", "attachments": {"m": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1],
      "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 10, 10]}}}}],
    "animations": {"a": {"deform": {"default": {"m": {"m": [{"time": 0}, {"time": 1, "offset": 1, "vertices": [4]}]}}},
                         "ik": {"k": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1}]}}}})";
  auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(json, nullptr, 1, "old"));
  Skeleton sk(data);
  ASSERT_NE(data->findAnimation("a"), nullptr);
  data->findAnimation("a")->apply(sk, 0.5f);
  sk.updateWorldTransform();
  std::vector<Vec2> v;
  sk.attachmentVertices(0, data->attachments[0], v);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0].y, 2, kEps);                                // half of the 4 keyed on vertex 0's y
  EXPECT_NEAR(test::worldRotation(sk.bones()[1]), 45, 0.05f);  // half the mix toward straight up
}

TEST(SkeletonTimelines, SequenceModes) {
  SequenceTimeline tl;
  tl.times = {0};
  tl.indices = {0};
  tl.delays = {1};
  struct Case {
    SequenceMode mode;
    std::vector<int> frames;  // index at t = 0, 1, 2, ...
  };
  const Case cases[] = {
      {SequenceMode::Hold, {0, 0, 0, 0}},
      {SequenceMode::Once, {0, 1, 2, 2, 2}},
      {SequenceMode::Loop, {0, 1, 2, 0, 1}},
      {SequenceMode::Pingpong, {0, 1, 2, 1, 0, 1}},
      {SequenceMode::OnceReverse, {2, 1, 0, 0}},
      {SequenceMode::LoopReverse, {2, 1, 0, 2, 1}},
      {SequenceMode::PingpongReverse, {2, 1, 0, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    tl.modes = {c.mode};
    std::vector<int> got;
    for (size_t t = 0; t < c.frames.size(); ++t) got.push_back(tl.indexAt(static_cast<float>(t), 3));
    EXPECT_EQ(got, c.frames);
    EXPECT_EQ(tl.indexAt(-1, 3), -1);
  }
}

TEST(SkeletonTimelines, EventsFireOncePerPassWithTheirFieldsBeforeTheLoopCompletes) {
  FixtureRig rig("events.json");
  AnimationState state(rig.data);
  std::vector<std::string> seen;
  state.setListener([&](const AnimationEvent& e) {
    if (e.type == AnimationEvent::Type::Complete) seen.push_back("complete");
    if (e.type != AnimationEvent::Type::Event) return;
    ASSERT_NE(e.event, nullptr);
    seen.push_back(e.event->stringValue + ":" + std::to_string(e.event->intValue) + ":" +
                   std::to_string(e.event->floatValue).substr(0, 3));
    EXPECT_EQ(e.event->audioPath, "step.ogg");
    EXPECT_FLOAT_EQ(e.event->volume, 0.5f);
  });
  ASSERT_TRUE(state.setAnimation(0, "walk", true));
  EXPECT_TRUE(seen.empty());  // nothing before the first update
  for (int i = 0; i < 29; ++i) state.update(1.f / 60);  // just short of 0.5
  EXPECT_EQ(seen, (std::vector<std::string>{"left:3:0.0"}));
  for (int i = 29; i < 123; ++i) state.update(1.f / 60);  // to 2.05
  EXPECT_EQ(seen, (std::vector<std::string>{"left:3:0.0", "right:3:1.5", "complete", "left:3:0.0", "right:3:1.5",
                                            "complete", "left:3:0.0"}));
}

TEST(SkeletonTimelines, TwoColourTintCarriesItsDarkColour) {
  FixtureRig rig("events.json");
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  const SkeletonDrawItem* body = rig.item(d, "body");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->hasDark);
  EXPECT_EQ(body->dark, (Color4F{1, 0, 0, 1}));
  rig.skeleton.setSlotsToSetupPose();
  ASSERT_TRUE(rig.pose("glow", 0.5f));
  rig.skeleton.buildDrawData(d);
  body = rig.item(d, "body");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->dark.r, 0, kEps);
  EXPECT_NEAR(body->dark.g, 0.5f, kEps);
  EXPECT_NEAR(body->color.a, 1, kEps);
}

TEST(SkeletonTimelines, MixBlendsTheOldPoseIntoTheNewOverItsDuration) {
  FixtureRig rig("events.json");
  struct Case {
    float defaultMix, pairMix;  // pairMix < 0: none set
    float after;                // seconds after the change
    float rotation;
  };
  const Case cases[] = {
      {0, -1, 0, 90},         // no mix: the new pose at once
      {0, 0.5f, 0, 0},        // nothing moves before time passes
      {0, 0.5f, 0.25f, 45},   // halfway
      {0, 0.5f, 0.5f, 90},
      {0.2f, -1, 0.1f, 45},   // the default applies to pairs without their own
      {0.2f, 1, 0.1f, 9},     // the pair's own wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pairMix) + " @" + std::to_string(c.after));
    AnimationState state(rig.data);
    state.setDefaultMix(c.defaultMix);
    if (c.pairMix >= 0) {
      ASSERT_TRUE(state.setMix("a", "b", c.pairMix));
    }
    ASSERT_TRUE(state.setAnimation(0, "a", true));
    state.update(0.3f);
    ASSERT_TRUE(state.setAnimation(0, "b", true));
    if (c.after > 0) state.update(c.after);
    state.apply(rig.skeleton);
    rig.skeleton.updateWorldTransform();
    EXPECT_NEAR(test::worldRotation(rig.bone("arm")), c.rotation, 0.01f);
    EXPECT_EQ(state.currentName(0), "b");
  }
  AnimationState state(rig.data);
  ASSERT_TRUE(state.setMix("a", "b", 0.5f));
  ASSERT_TRUE(state.setAnimation(0, "a", true));
  ASSERT_TRUE(state.setAnimation(0, "b", true));
  EXPECT_TRUE(state.isMixing(0));
  state.update(0.5f);
  EXPECT_FALSE(state.isMixing(0));
  EXPECT_FALSE(state.setMix("a", "nope", 1));
}

}  // namespace
}  // namespace vel
