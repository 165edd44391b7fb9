#include "engine/skeleton/animation_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

using Type = AnimationEvent::Type;

struct Played {
  Type type;
  int track;
  std::string animation;
  bool operator==(const Played&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Played& p) {
  const char* t = p.type == Type::Start ? "start" : p.type == Type::Complete ? "complete" : "end";
  return os << t << " " << p.track << " " << p.animation;
}

// "turn" and "steps" last 1 s each.
struct StateRig {
  StateRig()
      : atlas(test::fixtureAtlas("rig.atlas")),
        data(std::make_shared<const SkeletonData>(parseSkeletonJson(test::fixture("rig38.json"), &atlas, 1, "rig"))),
        skeleton(data),
        state(data) {
    state.setListener([this](const AnimationEvent& e) { events.push_back({e.type, e.track, e.animation->name}); });
  }
  void step(float dt) {
    state.update(dt);
    state.apply(skeleton);
    skeleton.updateWorldTransform();
  }
  const Bone& arm() { return skeleton.bones()[static_cast<size_t>(skeleton.findBone("arm"))]; }
  float armRotation() { return arm().rotation; }

  Atlas atlas;
  std::shared_ptr<const SkeletonData> data;
  Skeleton skeleton;
  AnimationState state;
  std::vector<Played> events;
};

TEST(AnimationState, LoopCompletesEveryIterationAndKeepsPlaying) {
  StateRig r;
  ASSERT_TRUE(r.state.setAnimation(0, "turn", true));
  for (int i = 0; i < 5; ++i) r.step(0.5f);  // 2.5 s
  EXPECT_EQ(r.events, (std::vector<Played>{{Type::Start, 0, "turn"}, {Type::Complete, 0, "turn"},
                                           {Type::Complete, 0, "turn"}}));
  EXPECT_EQ(r.state.currentName(0), "turn");
  EXPECT_NEAR(r.armRotation(), 45, 1e-3f);  // half way through the third loop
}

TEST(AnimationState, OnceCompletesOnceAndHoldsTheLastPose) {
  StateRig r;
  r.state.setAnimation(0, "turn", false);
  for (int i = 0; i < 6; ++i) r.step(0.5f);
  EXPECT_EQ(r.events, (std::vector<Played>{{Type::Start, 0, "turn"}, {Type::Complete, 0, "turn"}}));
  EXPECT_EQ(r.state.currentName(0), "turn");
  EXPECT_NEAR(r.armRotation(), 90, 1e-3f);
}

TEST(AnimationState, QueuedEntryStartsWhenTheCurrentOneCompletes) {
  struct Case {
    const char* what;
    bool currentLoops;
    float addAfter;  // seconds into the current entry
  };
  const Case cases[] = {{"after a single play", false, 0.f}, {"at the end of the running loop", true, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateRig r;
    r.state.setAnimation(0, "turn", c.currentLoops);
    r.step(c.addAfter);
    ASSERT_TRUE(r.state.addAnimation(0, "steps", true));
    r.step(0.75f - c.addAfter);
    EXPECT_EQ(r.state.currentName(0), "turn");
    r.step(0.5f);  // 1.25 s: 0.25 s into the queued entry
    EXPECT_EQ(r.state.currentName(0), "steps");
    EXPECT_NEAR(r.state.trackTime(0), 0.25f, 1e-4f);
    EXPECT_EQ(r.events, (std::vector<Played>{{Type::Start, 0, "turn"}, {Type::Complete, 0, "turn"},
                                             {Type::End, 0, "turn"}, {Type::Start, 0, "steps"}}));
    // The pose comes from the queued entry alone: the arm's rotation is back at setup.
    EXPECT_NEAR(r.armRotation(), 0, 1e-4f);
  }
}

TEST(AnimationState, QueueAfterFinishedSinglePlayStartsAtNextUpdate) {
  StateRig r;
  r.state.setAnimation(0, "turn", false);
  r.step(2);
  r.state.addAnimation(0, "steps", false);
  EXPECT_EQ(r.state.currentName(0), "turn");
  r.step(0.1f);
  EXPECT_EQ(r.state.currentName(0), "steps");
  EXPECT_NEAR(r.state.trackTime(0), 0.1f, 1e-4f);
}

TEST(AnimationState, AddOnIdleTrackStartsAtOnceAndSetDropsTheQueue) {
  StateRig r;
  r.state.addAnimation(1, "turn", false);
  EXPECT_EQ(r.state.currentName(1), "turn");
  r.state.addAnimation(1, "steps", false);
  r.state.setAnimation(1, "wrap", false);
  EXPECT_FALSE(r.state.hasQueued(1));
  r.step(3);
  EXPECT_EQ(r.state.currentName(1), "wrap");
  EXPECT_EQ(r.events.back(), (Played{Type::Complete, 1, "wrap"}));
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), Played{Type::End, 1, "turn"}), 1);
}

TEST(AnimationState, TracksApplyInOrderOnTopOfEachOther) {
  StateRig r;
  r.state.setAnimation(0, "turn", true);
  r.state.setAnimation(1, "steps", false);
  r.step(0.5f);
  EXPECT_NEAR(r.armRotation(), 45, 1e-3f);
  EXPECT_NEAR(r.arm().x, 10, 1e-3f);
  r.state.clearTrack(0);
  r.step(0.6f);
  EXPECT_NEAR(r.armRotation(), 0, 1e-3f);
  EXPECT_NEAR(r.arm().x, 20, 1e-3f);  // steps held at its last key
  EXPECT_TRUE(r.state.currentName(0).empty());
}

TEST(AnimationState, ListenerMaySetAnimationsFromACompletion) {
  StateRig r;
  r.state.setListener([&](const AnimationEvent& e) {
    r.events.push_back({e.type, e.track, e.animation->name});
    if (e.type == Type::Complete && e.animation->name == "turn") r.state.setAnimation(0, "steps", true);
  });
  r.state.setAnimation(0, "turn", false);
  r.step(1.2f);
  EXPECT_EQ(r.state.currentName(0), "steps");
  EXPECT_EQ(r.events, (std::vector<Played>{{Type::Start, 0, "turn"}, {Type::Complete, 0, "turn"},
                                           {Type::End, 0, "turn"}, {Type::Start, 0, "steps"}}));
}

TEST(AnimationState, ReplacedAnimationReturnsItsSlotKeysToSetupOthersKeepGameColours) {
  StateRig r;
  r.skeleton.setSlotColor("hat", {1, 1, 1, 0});  // the game hides a piece
  r.state.setAnimation(0, "tint", true);
  r.step(0.5f);
  int arm = r.skeleton.findSlot("arm"), hat = r.skeleton.findSlot("hat");
  EXPECT_NEAR(r.skeleton.slots()[static_cast<size_t>(arm)].color.r, 0.5f, 1e-3f);
  r.state.setAnimation(0, "turn", true);
  r.step(0.1f);
  EXPECT_EQ(r.skeleton.slots()[static_cast<size_t>(arm)].color, (Color4F{1, 0, 0, 1}));
  EXPECT_EQ(r.skeleton.slots()[static_cast<size_t>(hat)].color.a, 0);
}

TEST(AnimationState, UnknownAnimationWarnsOnceAndChangesNothing) {
  StateRig r;
  r.state.setAnimation(0, "turn", true);
  test::WarningLog log;
  EXPECT_FALSE(r.state.setAnimation(0, "Ideal 9", true));
  EXPECT_FALSE(r.state.addAnimation(0, "Ideal 9", true));
  EXPECT_EQ(log.count("Ideal 9"), 1u);
  EXPECT_EQ(r.state.currentName(0), "turn");
  EXPECT_FALSE(r.state.hasQueued(0));
}

TEST(SkeletonAnimation, CallbacksNamesAndDrawDataThroughTheFacade) {
  Atlas atlas = test::fixtureAtlas("rig.atlas");
  auto asset = std::make_shared<SkeletonAsset>();
  asset->atlas = atlas;
  asset->data = std::make_shared<const SkeletonData>(parseSkeletonJson(test::fixture("rig38.json"), &asset->atlas, 1, "rig"));
  SkeletonAnimation anim(asset);
  std::vector<std::string> completes, ends;
  anim.setCompleteListener([&](int, std::string_view n) { completes.emplace_back(n); });
  anim.setEndListener([&](int, std::string_view n) { ends.emplace_back(n); });
  anim.setAnimation(0, "turn", false);
  anim.addAnimation(0, "tint", true);
  SkeletonAnimation moved = std::move(anim);  // listeners survive a move
  moved.update(1.5f);
  EXPECT_EQ(moved.currentAnimationName(), "tint");
  EXPECT_EQ(completes, (std::vector<std::string>{"turn"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"turn"}));
  const SkeletonDrawData& d = moved.drawData();
  ASSERT_EQ(d.items.size(), 3u);
  EXPECT_NEAR(d.items[1].color.a, 0.5f, 1e-3f);  // tint at 0.5 s
  moved.setSlotColor("hat", {1, 1, 1, 0});
  EXPECT_EQ(moved.drawData().items.size(), 2u);
  EXPECT_GT(moved.boundingBox().size.width, 0);
}

}  // namespace
}  // namespace vel
