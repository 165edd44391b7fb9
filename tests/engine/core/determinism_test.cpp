// The same inputs at a fixed dt give the same frames, whatever the addresses of the objects.
#include <string>

#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

namespace vel::test {
namespace {

// A small game: tapping spawns a node that hops and moves while timers count; every frame
// the whole tree is written down.
std::vector<std::string> runSession(int padding) {
  Director::resetInstance();
  std::vector<std::unique_ptr<int>> noise;  // shifts heap addresses between runs
  for (int i = 0; i < padding; ++i) noise.push_back(std::make_unique<int>(i));
  Director& d = Director::instance();
  auto scene = Scene::create();
  Scene& s = *scene;
  d.runWithScene(std::move(scene));
  int counter = 0;
  s.schedule([&](float) { ++counter; }, 0.006f, "count");
  auto l = TouchAllAtOnceListener::create();
  l->onTouchesBegan = [&](std::span<const Touch> ts, Event&) {
    for (const auto& t : ts) {
      Node& n = s.addChild(Node::create(), t.id);
      n.setPosition(t.location);
      n.runAction(Sequence::create(
          Spawn::create(MoveBy::create(0.7f, {30, 0}), JumpBy::create(0.7f, {0, -10}, 80, 2)),
          EaseBackOut::create(ScaleTo::create(0.3f, 1.5f)), FadeOut::create(0.2f), RemoveSelf::create()));
      n.schedule([&n](float) { n.setRotation(n.rotation() + 7); }, 0.05f, "spin");
    }
  };
  s.addEventListener(std::move(l));

  std::vector<std::string> frames;
  for (int f = 0; f < 150; ++f) {
    if (f % 20 == 3) {
      TouchPoint p[2] = {{f, {float(f * 3), 500}}, {f + 1000, {100, float(f)}}};
      d.touchesBegan(p);
    }
    if (f == 40) d.setInputEnabled(false);
    if (f == 60) d.setInputEnabled(true);
    d.mainLoopStep(kFrame);
    std::string line = std::to_string(counter);
    for (const auto& c : s.children()) {
      char buf[160];
      std::snprintf(buf, sizeof buf, " [%d %.4f %.4f %.4f %.3f %d %zu]", c->localZOrder(), c->position().x,
                    c->position().y, c->scaleX(), c->rotation(), c->opacity(), c->numberOfRunningActions());
      line += buf;
    }
    frames.push_back(line);
  }
  Director::resetInstance();
  return frames;
}

TEST(Determinism, SameInputsGiveTheSameFrames) {
  auto first = runSession(0);
  auto second = runSession(977);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
  EXPECT_NE(first[10], first[30]);  // something actually happened
}

}  // namespace
}  // namespace vel::test
