// IK, transform, path and physics constraints and skin-only bones, on fixtures whose expected
// pose follows from geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/bone_math.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

using test::FixtureRig;
using test::tipOf;
using test::worldRotation;

constexpr float kEps = 1e-2f;

TEST(SkeletonConstraints, TwoBoneIkReachesItsTargetAndBendsEitherWay) {
  // Upper and lower bones of 50; a target at (50, 50) is reached with a right-angle knee.
  struct Case {
    const char* animation;
    float time;
    float upper, lower;  // world rotations
    Vec2 knee, tip;
  };
  const float soft = 90 + 10 * (1 - std::exp(-1.f));  // 10 of softness, target 100 away
  const Case cases[] = {
      {"run", 0, 0, 90, {50, 0}, {50, 50}},      // the animation keys only the target
      {"run", 1, 0, 0, {50, 0}, {100, 0}},        // straight at full reach
      {"other", 0, 90, 0, {0, 50}, {50, 50}},     // bendPositive false: the knee goes the other way
      {"soft", 0, -std::acos(soft / 100) * 57.29578f, std::acos(soft / 100) * 57.29578f, {}, {soft, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.animation) + " @" + std::to_string(c.time));
    FixtureRig rig("ik.json");
    ASSERT_TRUE(rig.pose(c.animation, c.time));
    EXPECT_NEAR(worldRotation(rig.bone("upper")), c.upper, 0.05f);
    EXPECT_NEAR(worldRotation(rig.bone("lower")), c.lower, 0.05f);
    if (c.knee.x != 0 || c.knee.y != 0) {
      EXPECT_NEAR(rig.bone("lower").world.tx, c.knee.x, kEps);
      EXPECT_NEAR(rig.bone("lower").world.ty, c.knee.y, kEps);
    }
    Vec2 tip = tipOf(rig.bone("lower"), 50);
    EXPECT_NEAR(tip.x, c.tip.x, kEps);
    EXPECT_NEAR(tip.y, c.tip.y, kEps);
  }
}

TEST(SkeletonConstraints, OneBoneIkMixesAndStretches) {
  FixtureRig rig("ik.json");
  // The aim is straight above: a mix of one half turns the bone 45 of the 90 degrees.
  EXPECT_NEAR(worldRotation(rig.bone("single")), 45, 0.05f);
  ASSERT_TRUE(rig.pose("stretch", 0));  // full mix, aim 60 away from a bone of 30
  EXPECT_NEAR(worldRotation(rig.bone("single")), 90, 0.05f);
  Vec2 tip = tipOf(rig.bone("single"), 30);
  EXPECT_NEAR(tip.x, 0, kEps);
  EXPECT_NEAR(tip.y, -40, kEps);
  // Posing again from the same local pose gives the same result: constraints never compound.
  rig.skeleton.updateWorldTransform();
  EXPECT_NEAR(tipOf(rig.bone("single"), 30).y, -40, kEps);
  EXPECT_NEAR(rig.bone("single").rotation, 0, 1e-6f);  // the animated pose is untouched
}

TEST(SkeletonConstraints, TransformConstraintMixesAndForms) {
  // The target sits at (20, 0), turned 60 degrees and stretched twice along its axis.
  FixtureRig rig("transform.json");
  EXPECT_NEAR(worldRotation(rig.bone("half")), 30, 0.05f);         // half of the rotation
  EXPECT_NEAR(rig.bone("half").world.ty, 30, kEps);                 // translation mix 0
  EXPECT_NEAR(rig.bone("moved").world.tx, 30, kEps);                // target's (10, 0): 20 + 2 * 10 * cos 60
  EXPECT_NEAR(rig.bone("moved").world.ty, 20 * std::sin(1.0471976f), kEps);
  EXPECT_NEAR(worldRotation(rig.bone("moved")), 0, 0.05f);
  EXPECT_NEAR(worldRotation(rig.bone("added")), 70, 0.05f);         // local, relative: 10 + 60
  EXPECT_NEAR(std::hypot(rig.bone("scaled").world.a, rig.bone("scaled").world.b), 2, kEps);
  EXPECT_NEAR(std::hypot(rig.bone("scaled").world.c, rig.bone("scaled").world.d), 1, kEps);
  EXPECT_NEAR(worldRotation(rig.bone("copied")), 65, 0.05f);        // local, absolute, offset 5
  ASSERT_TRUE(rig.pose("fade", 0));  // a key raises the rotation mix to 1
  EXPECT_NEAR(worldRotation(rig.bone("half")), 60, 0.05f);
}

TEST(SkeletonConstraints, OlderTransformMixNames) {
  const char* json = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"},
    {"name": "src", "parent": "root", "rotation": 80}, {"name": "b", "parent": "root"}],
    "transform": [{"name": "t", "bones": ["b"], "target": "src", "rotateMix": 0.25, "translateMix": 0,
                   "scaleMix": 0, "shearMix": 0}]})";
  auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(json, nullptr, 1, "old"));
  Skeleton sk(data);
  EXPECT_NEAR(test::worldRotation(sk.bones()[2]), 20, 0.05f);
}

TEST(SkeletonConstraints, PathPlacesBonesAtItsSpacingAndTurnsThemAlongIt) {
  // An L of two straight curves: (0, 0) to (100, 0), then up to (100, 100).
  struct Case {
    const char* animation;
    Vec2 at[3];
    float rotation[3];
  };
  const Case cases[] = {
      {"", {{30, 0}, {90, 0}, {100, 50}}, {0, 0, 90}},          // position 30, then every 60
      {"slide", {{100, 30}, {100, 90}, {100, 150}}, {90, 90, 90}},  // past the open end it goes straight on
      {"lift", {{30, 20}, {90, 20}, {100, 70}}, {0, 0, 90}},    // the path's bone carries it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    FixtureRig rig("path.json");
    if (*c.animation) {
      ASSERT_TRUE(rig.pose(c.animation, 0));
    }
    const char* names[3] = {"b1", "b2", "b3"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(names[i]);
      const Bone& b = rig.bone(names[i]);
      EXPECT_NEAR(b.world.tx, c.at[i].x, 0.2f);
      EXPECT_NEAR(b.world.ty, c.at[i].y, 0.2f);
      EXPECT_NEAR(worldRotation(b), c.rotation[i], 0.5f);
    }
  }
}

TEST(SkeletonConstraints, SkinOnlyBonesAndConstraintsFollowTheSkin) {
  FixtureRig rig("skins.json");
  SkeletonDrawData d;
  auto drawn = [&] {
    rig.skeleton.updateWorldTransform();
    rig.skeleton.buildDrawData(d);
    std::vector<std::string> out;
    for (const auto& i : d.items) out.push_back(rig.data->slots[static_cast<size_t>(i.slot)].name);
    return out;
  };
  EXPECT_EQ(drawn(), std::vector<std::string>{});  // no skin: neither weapon
  EXPECT_NEAR(worldRotation(rig.bone("aimer")), 0, 0.05f);
  ASSERT_TRUE(rig.skeleton.setSkin("sword"));
  EXPECT_EQ(drawn(), std::vector<std::string>{"sword"});
  EXPECT_NEAR(worldRotation(rig.bone("aimer")), 0, 0.05f);  // the constraint is the axe skin's
  ASSERT_TRUE(rig.skeleton.setSkin("axe"));
  EXPECT_EQ(drawn(), std::vector<std::string>{"axe"});
  EXPECT_NEAR(worldRotation(rig.bone("aimer")), 90, 0.05f);
}

TEST(SkeletonConstraints, PhysicsKeepsTheRestPoseAndLagsBehindMovement) {
  FixtureRig rig("physics.json");
  const Bone& tail = rig.bone("tail");
  const Bone& ear = rig.bone("ear");
  auto frame = [&](float rootX, float rootY = 0) {
    rig.skeleton.setBonesToSetupPose();
    rig.skeleton.bones()[0].x = rootX;
    rig.skeleton.bones()[0].y = rootY;
    rig.skeleton.update(1.f / 60);
    rig.skeleton.updateWorldTransform();
  };
  for (int i = 0; i < 60; ++i) frame(0);
  EXPECT_NEAR(tail.world.tx, 0, 1e-4f);
  EXPECT_NEAR(worldRotation(tail), 0, 1e-3f);
  frame(10);  // the body jumps right: the tail is left behind, then springs back
  EXPECT_LT(tail.world.tx, 9.f);
  float farthest = 0;
  for (int i = 0; i < 240; ++i) {
    frame(10);
    farthest = std::max(farthest, std::fabs(tail.world.tx - 10));
  }
  EXPECT_GT(farthest, 0.1f);
  EXPECT_NEAR(tail.world.tx, 10, 0.2f);
  EXPECT_NEAR(worldRotation(tail), 0, 0.5f);
  // The ear squashes along its length, and shears (its axis alone turns) across it.
  frame(20);
  float squash = std::hypot(ear.world.a, ear.world.b);
  EXPECT_LT(squash, 0.99f);
  frame(20, 10);
  EXPECT_LT(worldRotation(ear), -0.5f);
  EXPECT_NEAR(std::atan2(ear.world.d, ear.world.c) * 57.29578f, 90, 1e-3f);
  for (int i = 0; i < 300; ++i) frame(20, 10);
  EXPECT_NEAR(std::hypot(ear.world.a, ear.world.b), 1, 0.02f);
  EXPECT_NEAR(worldRotation(ear), 0, 0.5f);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(SkeletonConstraints, PathWithoutConstantSpeedMovesByTheCurvesOwnParameter) {
  // One curve from (0, 0) to (100, 0) whose handles sit at its start: x = 100 t^3.
  test::FixtureRig rig("path.json");
  ASSERT_TRUE(rig.skeleton.setAttachment("rail", "slow"));
  rig.skeleton.updateWorldTransform();
  const float want[3] = {100 * 0.3f * 0.3f * 0.3f, 100 * 0.9f * 0.9f * 0.9f, 150};  // 30, 90 and 150 of 100
  const char* names[3] = {"b1", "b2", "b3"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(rig.bone(names[i]).world.tx, want[i], 0.05f) << names[i];
    EXPECT_NEAR(rig.bone(names[i]).world.ty, 0, 0.05f) << names[i];
  }
}

TEST(SkeletonConstraints, InheritKeysAndPhysicsResets) {
  const char* json = R"({"skeleton": {"spine": "4.2.11"},
    "bones": [{"name": "root", "scaleX": 2}, {"name": "b", "parent": "root", "length": 10},
              {"name": "t", "parent": "root", "length": 10}],
    "physics": [{"name": "p", "bone": "t", "x": 1, "strength": 50, "damping": 0.95}],
    "animations": {"flat": {"bones": {"b": {"inherit": [{"time": 0.5, "inherit": "noScale"}]}},
                            "physics": {"p": {"reset": [{"time": 0.5}]}}}}})";
  auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(json, nullptr, 1, "inherit"));
  Skeleton sk(data);
  AnimationState state(data);
  ASSERT_TRUE(state.setAnimation(0, "flat", false));
  auto frame = [&](float rootX, float dt) {
    state.update(dt);
    state.apply(sk);
    sk.bones()[0].x = rootX;
    sk.update(dt);
    sk.updateWorldTransform();
  };
  frame(0, 0.1f);
  EXPECT_NEAR(sk.bones()[1].world.a, 2, 1e-4f);  // before the key: the parent's scale
  frame(30, 0.1f);                               // the body jumps: the tail lags
  EXPECT_LT(sk.bones()[2].world.tx, 20);
  for (int i = 0; i < 3; ++i) frame(30, 0.1f);   // past 0.5: reset where it stands
  EXPECT_NEAR(sk.bones()[1].world.a, 1, 1e-4f);  // noScale from the key on
  EXPECT_NEAR(sk.bones()[2].world.tx, 30, 1e-3f);
}

TEST(SkeletonConstraints, BoundingBoxHitsAndPointAttachments) {
  const char* json = R"({"skeleton": {"spine": "4.1.20"},
    "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "x": 100, "rotation": 90}],
    "slots": [{"name": "hit", "bone": "hand", "attachment": "box"}, {"name": "tip", "bone": "hand", "attachment": "tip"}],
    "skins": [{"name": "default", "attachments": {
      "hit": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [0, -5, 20, -5, 20, 5, 0, 5]}},
      "tip": {"tip": {"type": "point", "x": 20, "rotation": 45}}}}]})";
  test::WarningLog log;
  auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(json, nullptr, 1, "hits"));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  Skeleton sk(data);
  // The hand is turned to point up: its box covers x 95..105, y 0..20.
  EXPECT_EQ(sk.hitBoundingBox({100, 10}), sk.findSlot("hit"));
  EXPECT_EQ(sk.hitBoundingBox({100, 25}), -1);
  EXPECT_EQ(sk.hitBoundingBox({108, 10}), -1);
  Vec2 at;
  float rotation = 0;
  ASSERT_TRUE(sk.pointAttachment("tip", at, rotation));
  EXPECT_NEAR(at.x, 100, 1e-3f);
  EXPECT_NEAR(at.y, 20, 1e-3f);
  EXPECT_NEAR(rotation, 135, 1e-2f);
  EXPECT_FALSE(sk.pointAttachment("hit", at, rotation));
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(SkeletonConstraints, TwoBoneIkTipMeetsAnyReachableTargetAndPointsAtTheRest) {
  test::FixtureRig rig("ik.json");
  const int target = rig.skeleton.findBone("target");
  ASSERT_GE(target, 0);
  for (unsigned seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f), dist(1, 160);
    float a = angle(rng), d = dist(rng);
    rig.skeleton.setBonesToSetupPose();
    rig.skeleton.bones()[static_cast<size_t>(target)].x = d * std::cos(a);
    rig.skeleton.bones()[static_cast<size_t>(target)].y = d * std::sin(a);
    rig.skeleton.updateWorldTransform();
    Vec2 tip = test::tipOf(rig.bone("lower"), 50);
    float reach = std::min(d, 100.f);  // two bones of 50
    EXPECT_NEAR(tip.x, reach * std::cos(a), 0.05f);
    EXPECT_NEAR(tip.y, reach * std::sin(a), 0.05f);
    // Bending positive: the lower bone turns counter-clockwise from the upper one.
    float bend = bonemath::wrapDegrees(test::worldRotation(rig.bone("lower")) - test::worldRotation(rig.bone("upper")));
    EXPECT_GE(bend, -0.01f);
  }
}

}  // namespace
}  // namespace vel
