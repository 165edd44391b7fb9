// Removal safety: nothing fires for a removed node, removal from inside its own callbacks is
// safe, and destruction waits for the release at the end of the frame. Run under ASan.
#include <string>

#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

namespace vel::test {
namespace {

class Removal : public CoreTest {};

// Tracks how many instances exist through an int owned by the test, which must outlive the nodes.
// The count drops at the real destruction, not at the removal from the tree.
struct Counted : Node {
  int* alive;
  explicit Counted(int* a) : alive(a) { ++*alive; }
  ~Counted() override { --*alive; }
};

// Every kind of callback tied to a node, counted in one place.
struct Hooks {
  int fired = 0;
  // The callbacks capture this Hooks object, so it has to outlive the registrations. Both the
  // action and the zero-interval timer repeat without end, so a count that stops rising can't be
  // explained by one of them having finished.
  void attach(Node& n) {
    n.runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.f), CallFunc::create([this] { ++fired; }))));
    n.schedule([this](float) { ++fired; }, 0, "timer");
    auto l = KeyboardListener::create();
    l->onKeyPressed = [this](KeyCode, Event&) { ++fired; };
    n.addEventListener(std::move(l));
  }
};

TEST_F(Removal, NothingFiresForARemovedNodeOrItsChildren) {
  enum class How { RemoveFromParent, RemoveParent, RemoveAllChildren, RemoveByTag };
  for (How how : {How::RemoveFromParent, How::RemoveParent, How::RemoveAllChildren, How::RemoveByTag}) {
    // GoogleTest runs SetUp once per test, so each way of removal gets its new Director and scene
    // by hand.
    Director::resetInstance();
    SetUp();
    Node& parent = add();
    Node& child = parent.addChild(Node::create(), 0, 42);
    Node& grandchild = child.addChild(Node::create());
    Hooks hooks;
    hooks.attach(child);
    hooks.attach(grandchild);
    step();
    director().keyPressed(KeyCode::Back);
    step();
    // Without this check the comparison below would also pass if the hooks had never worked at
    // all.
    ASSERT_GT(hooks.fired, 0);
    switch (how) {
      case How::RemoveFromParent: child.removeFromParent(); break;
      case How::RemoveParent: parent.removeFromParent(); break;
      case How::RemoveAllChildren: parent.removeAllChildren(); break;
      case How::RemoveByTag: parent.removeChildByTag(42); break;
    }
    // Taken after the removal, so a callback fired by the removal itself isn't counted against the
    // later frames.
    int before = hooks.fired;
    director().keyPressed(KeyCode::Back);
    step(5);
    EXPECT_EQ(hooks.fired, before) << static_cast<int>(how);
    // A registration that was merely paused would pass the check above; the zero counts show that
    // timers, listeners and action targets are really gone.
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
    EXPECT_EQ(director().eventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(director().actionManager().targetCount(), 0u);
  }
}

// The first callback and the removal take no time, so they run in one frame. 'X' would come from
// the rest of the same sequence and 'Y' from another action of the node; neither may run once the
// node has left.
TEST_F(Removal, RemoveSelfFromOwnActionStopsTheRestOfTheSequence) {
  int alive = 0;
  auto& n = scene->addChild(std::make_unique<Counted>(&alive));
  std::string trace;
  n.runAction(Sequence::create(CallFunc::create([&] { trace += 'a'; }), RemoveSelf::create(),
                               CallFunc::create([&] { trace += 'X'; })));
  n.runAction(CallFunc::create([&] { trace += 'Y'; }));  // a second action of the same node
  step();
  EXPECT_EQ(trace, "a");
  EXPECT_EQ(alive, 0);  // released at the end of that frame
}

TEST_F(Removal, RemovingFromOwnCallbackDefersDestructionToTheRelease) {
  int alive = 0;
  auto& n = scene->addChild(std::make_unique<Counted>(&alive));
  // Starts as false, so the test also fails if the callback never runs. The state is captured
  // inside the callback because n is destroyed by the time step() returns.
  bool stillAlive = false;
  n.runAction(CallFunc::create([&] {
    n.removeFromParent();
    n.setPosition(1, 2);  // the node is still valid here
    stillAlive = alive == 1 && n.parent() == nullptr && !n.isRunning();
  }));
  step();
  EXPECT_TRUE(stillAlive);
  EXPECT_EQ(alive, 0);
}

TEST_F(Removal, TimerRemovingItsNodeAndASibling) {
  Node& a = add();
  Node& b = add();
  int aFired = 0, bFired = 0;
  // About 16 intervals of 0.001 s fit in one frame of 1/60 s, so without the removal a would fire
  // many times. b's timer is due in the same frame and has to be dropped before its turn.
  a.schedule([&](float) { ++aFired; a.removeFromParent(); b.removeFromParent(); }, 0.001f, "a");
  b.schedule([&](float) { ++bFired; }, 0.001f, "b");
  step(3);
  EXPECT_EQ(aFired, 1);  // stopped in the middle of its catch-up runs
  EXPECT_EQ(bFired, 0);
}

TEST_F(Removal, HandlerRemovingListenersWhileTheDispatcherIterates) {
  // Three nodes drawn in order; the top one hears first and removes the other two.
  Node& bottom = add(0);
  Node& middle = add(1);
  Node& top = add(2);
  std::string trace;
  auto listen = [&](Node& n, char c, bool removeOthers) {
    auto l = TouchAllAtOnceListener::create();
    // c and removeOthers are copied because they are parameters of listen and are gone when the
    // touch arrives; the nodes and trace live as long as the test and are captured by reference.
    l->onTouchesBegan = [&, c, removeOthers](std::span<const Touch>, Event&) {
      trace += c;
      if (removeOthers) {
        middle.removeFromParent();
        bottom.removeFromParent();
        top.removeFromParent();  // and itself, mid-dispatch
      }
    };
    n.addEventListener(std::move(l));
  };
  listen(bottom, 'b', false);
  listen(middle, 'm', false);
  listen(top, 't', true);
  TouchPoint p{1, {10, 10}};
  director().touchesBegan({&p, 1});
  step();
  // The other two were registered when the dispatch began, yet neither is called after its node
  // was removed.
  EXPECT_EQ(trace, "t");
  EXPECT_EQ(scene->childCount(), 0u);
  // The touch that began is now ended with its listeners gone.
  director().touchesEnded({&p, 1});
  step();
  EXPECT_EQ(trace, "t");
}

TEST_F(Removal, DestroyingAParentDestroysTheSubtreeAndItsRegistrations) {
  int alive = 0;
  {
    // This tree never joins a scene, and the end of the block deletes it directly, so the count
    // reaches 0 without a frame or the release pool.
    auto root = std::make_unique<Counted>(&alive);
    auto& c = root->addChild(std::make_unique<Counted>(&alive));
    c.addChild(std::make_unique<Counted>(&alive));
    c.runAction(MoveBy::create(1, {1, 1}));
    c.schedule([](float) {}, 1, "t");
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(director().actionManager().targetCount(), 0u);
  EXPECT_EQ(director().scheduler().timerCount(), 0u);
  step();  // the managers hold nothing dangling
}

TEST_F(Removal, ReleasePoolCanBeDrainedOutsideADirectorFrame) {
  int alive = 0;
  auto& n = scene->addChild(std::make_unique<Counted>(&alive));
  // The pool now owns the node, so n stays valid until drain() and must not be used after it.
  n.removeFromParent();
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(director().releasePool().size(), 1u);
  director().releasePool().drain();
  EXPECT_EQ(alive, 0);
}

TEST_F(Removal, TakenNodeKeepsItsActionsPausedAndResumesWhenReAdded) {
  Node& a = add();
  Node& b = add();
  Node& n = a.addChild(Node::create());
  n.runAction(MoveBy::create(1, {60, 0}));
  step(30);
  // Ownership passes to the caller here instead of to the release pool, so n still refers to a
  // live node. The move had covered 30 of its 60 units in half a second; the next 30 frames add
  // nothing, and re-adding the node under b lets it finish the rest.
  std::unique_ptr<Node> owned = n.takeFromParent();
  step(30);
  EXPECT_NEAR(n.position().x, 30, 1e-3);
  b.addChild(std::move(owned));
  step(30);
  EXPECT_NEAR(n.position().x, 60, 1e-3);
}

}  // namespace
}  // namespace vel::test
