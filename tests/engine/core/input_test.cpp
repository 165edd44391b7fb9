// Touch and key dispatch: fingers, swallowing, order, and the dispatcher switched off.
#include <string>

#include "tests/engine/core/core_fixture.h"

namespace vel::test {
namespace {

// Tests here reach listeners in two ways: dispatcher() delivers at once, while director() queues
// the input until the next step.
class Input : public CoreTest {
 protected:
  EventDispatcher& dispatcher() { return director().eventDispatcher(); }
  // The span points into the initializer list, which lives only until the end of the full
  // expression. Use it directly as a call argument and never store it.
  static std::span<const TouchPoint> pts(std::initializer_list<TouchPoint> l) { return {l.begin(), l.size()}; }

  // Records "<phase><ids>" per all-at-once event, e.g. "b1 m12 e1".
  TouchAllAtOnceListener& recorder(Node& n, std::string& log) {
    // The node takes ownership of the listener, and the returned reference is valid only as long
    // as the node keeps it. The handlers hold `log` by reference, so it must exist whenever an
    // event is dispatched.
    auto l = TouchAllAtOnceListener::create();
    auto rec = [&log](char phase) {
      return [&log, phase](std::span<const Touch> ts, Event&) {
        log += phase;
        for (const auto& t : ts) log += std::to_string(t.id);
        log += ' ';
      };
    };
    l->onTouchesBegan = rec('b');
    l->onTouchesMoved = rec('m');
    l->onTouchesEnded = rec('e');
    l->onTouchesCancelled = rec('c');
    return n.addEventListener(std::move(l));
  }
};

// A move event lists all fingers that are down, not just those that changed, hence "m12" when only
// finger 2 moved. Once finger 1 has lifted, the next move carries 2 alone.
TEST_F(Input, MovedCarriesEveryFingerThatIsDown) {
  std::string log;
  recorder(add(), log);
  dispatcher().dispatchTouchesBegan(pts({{1, {10, 10}}}));
  dispatcher().dispatchTouchesBegan(pts({{2, {50, 50}}}));
  dispatcher().dispatchTouchesMoved(pts({{2, {60, 55}}}));  // only finger 2 moved
  dispatcher().dispatchTouchesEnded(pts({{1, {10, 10}}}));
  dispatcher().dispatchTouchesMoved(pts({{2, {70, 60}}}));
  dispatcher().dispatchTouchesCancelled(pts({{2, {70, 60}}}));
  EXPECT_EQ(log, "b1 b2 m12 e1 m2 c2 ");
}

TEST_F(Input, TouchKeepsStartPreviousAndWorldLocation) {
  director().setWindowSize({384, 683});  // half the design size: 2 units per pixel
  // A copy, taken on moves only, so after the last dispatch it holds the state of the second move.
  Touch seen;
  auto l = TouchAllAtOnceListener::create();
  l->onTouchesMoved = [&](std::span<const Touch> ts, Event&) { seen = ts[0]; };
  add().addEventListener(std::move(l));
  dispatcher().dispatchTouchesBegan(pts({{3, {10, 20}}}));
  dispatcher().dispatchTouchesMoved(pts({{3, {11, 22}}}));
  dispatcher().dispatchTouchesMoved(pts({{3, {15, 30}}}));
  EXPECT_EQ(seen.id, 3);
  EXPECT_EQ(seen.windowLocation, Vec2(15, 30));
  EXPECT_EQ(seen.location, Vec2(30, 60));
  // The position at the move before, (11, 22) doubled, and not the place where the finger went
  // down, which is startLocation.
  EXPECT_EQ(seen.previousLocation, Vec2(22, 44));
  EXPECT_EQ(seen.startLocation, Vec2(20, 40));
}

TEST_F(Input, SwitchedOffNothingReachesAnyListener) {
  std::string log;
  recorder(add(), log);
  int keys = 0;
  auto k = KeyboardListener::create();
  k->onKeyReleased = [&](KeyCode, Event&) { ++keys; };
  k->onTextInput = [&](const std::string&, Event&) { ++keys; };
  add().addEventListener(std::move(k));
  auto fixed = TouchOneByOneListener::create();
  // Returning false claims nothing, so this listener gets no later phases of the finger and leaves
  // it to the others. It logs each touch that begins while input is on.
  fixed->onTouchBegan = [&](const Touch&, Event&) { log += "F "; return false; };
  dispatcher().addListener(std::move(fixed), -10);

  // This finger is already known to the recorder when input goes off. It must still fall silent
  // for good, and no cancel is logged for it.
  dispatcher().dispatchTouchesBegan(pts({{1, {0, 0}}}));  // down before switching off
  director().setInputEnabled(false);
  dispatcher().dispatchTouchesBegan(pts({{2, {0, 0}}}));  // down while off
  dispatcher().dispatchTouchesMoved(pts({{1, {1, 1}}, {2, {1, 1}}}));
  dispatcher().dispatchKeyReleased(KeyCode::Back);
  dispatcher().dispatchTextInput("a");
  director().setInputEnabled(true);
  // Neither finger ever delivers anything again; a new finger does.
  dispatcher().dispatchTouchesMoved(pts({{1, {2, 2}}, {2, {2, 2}}}));
  dispatcher().dispatchTouchesEnded(pts({{1, {2, 2}}, {2, {2, 2}}}));
  dispatcher().dispatchTouchesBegan(pts({{3, {0, 0}}}));
  dispatcher().dispatchKeyReleased(KeyCode::Back);
  EXPECT_EQ(log, "F b1 F b3 ");
  // Only the release after switching back on counts; the key and the text sent while off are
  // dropped, not delayed.
  EXPECT_EQ(keys, 1);
}

TEST_F(Input, SwitchingOffInsideAHandlerStopsTheRestOfThatDispatch) {
  std::string log;
  recorder(add(0), log);
  auto l = TouchAllAtOnceListener::create();
  // Sits on the node with the higher z order, so it hears first. The recorder below it must be
  // skipped although the dispatch had already begun.
  l->onTouchesBegan = [&](std::span<const Touch>, Event&) { log += "top "; director().setInputEnabled(false); };
  add(1).addEventListener(std::move(l));
  dispatcher().dispatchTouchesBegan(pts({{1, {0, 0}}}));
  EXPECT_EQ(log, "top ");
}

TEST_F(Input, OneByOneSwallowsClaimedFingerFromLaterListeners) {
  std::string log;
  recorder(add(0), log);
  std::string button;
  auto l = TouchOneByOneListener::create();
  l->setSwallowTouches(true);
  // Returning true claims the finger. With swallowing on, listeners further down then never see
  // it: finger 1 at x 50 is claimed, finger 2 at x 500 passes through.
  l->onTouchBegan = [&](const Touch& t, Event&) { return t.location.x < 100; };  // the button's area
  l->onTouchMoved = [&](const Touch& t, Event&) { button += "m" + std::to_string(t.id); };
  l->onTouchEnded = [&](const Touch& t, Event&) { button += "e" + std::to_string(t.id); };
  add(1).addEventListener(std::move(l));
  dispatcher().dispatchTouchesBegan(pts({{1, {50, 0}}, {2, {500, 0}}}));
  dispatcher().dispatchTouchesMoved(pts({{1, {60, 0}}}));
  dispatcher().dispatchTouchesMoved(pts({{2, {510, 0}}}));
  dispatcher().dispatchTouchesEnded(pts({{1, {60, 0}}, {2, {510, 0}}}));
  EXPECT_EQ(button, "m1e1");
  // The recorder gets "m2", not "m12", although finger 1 is down too: a swallowed finger is also
  // left out of the list of held ones.
  EXPECT_EQ(log, "b2 m2 e2 ");
}

// Nodes hear in the reverse of drawing order. `high` (z 5) comes first, then the child above
// `low`, `low` itself, and the child drawn before it. Fixed priorities surround them: -3 ahead of
// all nodes, 3 behind them.
TEST_F(Input, OrderIsFixedNegativeThenTopmostNodeThenFixedPositive) {
  std::string trace;
  auto key = [&](char c) {
    auto l = KeyboardListener::create();
    l->onKeyPressed = [&trace, c](KeyCode, Event&) { trace += c; };
    return l;
  };
  Node& low = add(0);
  Node& high = add(5);
  Node& underLow = low.addChild(Node::create(), -1);  // drawn before `low`
  Node& overLow = low.addChild(Node::create(), 1);
  dispatcher().addListener(key('P'), 3);
  dispatcher().addListener(key('N'), -3);
  low.addEventListener(key('l'));
  high.addEventListener(key('h'));
  underLow.addEventListener(key('u'));
  overLow.addEventListener(key('o'));
  dispatcher().dispatchKeyPressed(KeyCode::Enter);
  EXPECT_EQ(trace, "Nholu" "P");
}

TEST_F(Input, StopPropagationAndListenersAddedDuringDispatch) {
  std::string trace;
  Node& a = add(0);
  Node& b = add(1);
  auto first = KeyboardListener::create();
  // Enter passes on to `a`, but not to the listener just added, which gives "ba". Back is stopped
  // at once, so neither that listener nor `a` hears it, and only one more "b" follows.
  first->onKeyPressed = [&](KeyCode k, Event& e) {
    trace += 'b';
    auto late = KeyboardListener::create();
    late->onKeyPressed = [&](KeyCode, Event&) { trace += 'L'; };
    b.addEventListener(std::move(late));  // hears from the next event on
    if (k == KeyCode::Back) e.stopPropagation();
  };
  b.addEventListener(std::move(first));
  auto second = KeyboardListener::create();
  second->onKeyPressed = [&](KeyCode, Event&) { trace += 'a'; };
  a.addEventListener(std::move(second));
  dispatcher().dispatchKeyPressed(KeyCode::Enter);
  dispatcher().dispatchKeyPressed(KeyCode::Back);
  EXPECT_EQ(trace, "ba" "b");
}

// The order is kept between events: every change to the tree or the listeners must still show
// in the very next touch.
TEST_F(Input, KeptOrderFollowsEveryChangeOfTreeAndListeners) {
  std::string heard;
  // Each listener claims and swallows what it gets, so a tap adds one letter: that of the topmost
  // node able to hear.
  auto claimer = [&heard](char c) {
    auto l = TouchOneByOneListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&heard, c](const Touch&, Event&) { heard += c; return true; };
    return l;
  };
  Node& a = add(0);
  Node& b = add(1);
  a.addEventListener(claimer('a'));
  b.addEventListener(claimer('b'));
  int id = 0;
  auto tap = [&] {
    // A new id for each tap keeps it from being taken for an earlier finger.
    const TouchPoint p{++id, {10, 10}};
    director().touchesBegan({&p, 1});
    director().touchesEnded({&p, 1});
    step();
  };
  tap();
  tap();                   // the kept order
  a.setLocalZOrder(2);     // a now drawn on top
  tap();
  Node& top = add(3);
  // takeFromParent hands the node over to the caller, so it must be held until addChild takes it.
  // Its listener moves with it and needs no new registration.
  std::unique_ptr<Node> moved = b.takeFromParent();
  top.addChild(std::move(moved));  // b under a node above a
  tap();
  Node& c = add(4);
  c.addEventListener(claimer('c'));  // a new listener on the topmost node
  tap();
  // A paused node is passed over, so the tap falls to `b` until the node resumes.
  c.pause();
  tap();
  c.resume();
  c.removeFromParent();
  tap();
  top.removeFromParent();  // b goes with it
  tap();
  // One letter for each of the eight taps: b, b, a after the reorder, b after the move, c, b while
  // c is paused, b with c removed, and a once `top` is gone.
  EXPECT_EQ(heard, "bbabcbba");
}

TEST_F(Input, ADispatchInsideAHandlerLeavesTheOuterOrderIntact) {
  std::string log;
  Node& outer = add(5);  // hears first
  for (int i = 0; i < 3; ++i) recorder(add(0), log);
  auto l = TouchAllAtOnceListener::create();
  bool nested = false;
  l->onTouchesBegan = [&](std::span<const Touch>, Event&) {
    // The nested touch reaches this listener as well; without the flag it would add recorders and
    // dispatch again without end.
    if (nested) return;
    nested = true;
    // These listeners join while the outer dispatch is walking its list, so a list rebuilt in
    // place for the nested touch would break that walk.
    for (int i = 0; i < 8; ++i) recorder(add(1), log);  // the kept order is stale now
    dispatcher().dispatchTouchesBegan(pts({{2, {0, 0}}}));
    log += "| ";
  };
  outer.addEventListener(std::move(l));
  dispatcher().dispatchTouchesBegan(pts({{1, {0, 0}}}));
  // All eleven hear the nested touch; the outer one goes on with the three it began with.
  std::string expected;
  for (int i = 0; i < 11; ++i) expected += "b2 ";
  // The bar marks the return to the outer touch, which still owes finger 1 to its three first
  // recorders. The eight newer ones must not hear it.
  expected += "| b1 b1 b1 ";
  EXPECT_EQ(log, expected);
}

TEST_F(Input, QueuedInputIsDispatchedAtTheStartOfTheNextFrame) {
  std::string log;
  recorder(add(), log);
  TouchPoint p{1, {5, 5}};
  director().touchesBegan({&p, 1});
  // Nothing may run inside the call itself; the event waits for the frame to start.
  EXPECT_EQ(log, "");
  step();
  EXPECT_EQ(log, "b1 ");
}

TEST_F(Input, ListenersOfPausedOrDetachedNodesDoNotHear) {
  std::string log;
  Node& n = add();
  recorder(n, log);
  n.pause();
  dispatcher().dispatchTouchesBegan(pts({{1, {0, 0}}}));
  n.resume();
  // Holding the returned node keeps it and its listener alive, so the silence comes from being
  // detached and not from being destroyed.
  auto owned = n.takeFromParent();
  dispatcher().dispatchTouchesBegan(pts({{2, {0, 0}}}));
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace vel::test
