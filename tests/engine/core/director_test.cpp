// Scene replacement at the end of the frame, the fade transition, pause, end and the view fit.
#include <optional>
#include <span>
#include <string>

#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

namespace vel::test {
namespace {

class DirectorTest : public CoreTest {};

// A scene that writes its life to a string: "+" on enter, "-" on exit, "~" on destruction, each
// followed by its name. The string belongs to the test and must outlive the scene, because the
// destructor writes to it too.
struct Tracked : Scene {
  std::string* log;
  char name;
  Tracked(std::string* l, char n) : log(l), name(n) {}
  ~Tracked() override { *log += std::string("~") + name; }
  void onEnter() override { Scene::onEnter(); *log += std::string("+") + name; }
  // Logged before the base class runs, while onEnter logs after it, so both marks are made while
  // the scene counts as entered.
  void onExit() override { *log += std::string("-") + name; Scene::onExit(); }
};

TEST_F(DirectorTest, SceneReplacesItselfFromAnyCallbackAtTheEndOfTheFrame) {
  enum class From { Touch, Key, Action, Timer, Update };
  for (From from : {From::Touch, From::Key, From::Action, From::Timer, From::Update}) {
    // Dropped first so that the scene of the fixture or of the previous round is gone before this
    // round's log starts.
    Director::resetInstance();
    std::string log;
    auto first = std::make_unique<Tracked>(&log, 'A');
    Tracked& a = *first;
    director().runWithScene(std::move(first));
    bool sawOldSceneAfterCall = false, replaced = false;
    auto replace = [&] {
      // The update callback runs every frame, so without this guard it would ask for a new scene
      // again and again.
      if (replaced) return;
      replaced = true;
      director().replaceScene(std::make_unique<Tracked>(&log, 'B'));
      // The request must only be noted here. If the swap took place at once, the scene whose
      // callback is still running would be destroyed under it.
      sawOldSceneAfterCall = director().runningScene() == &a;
      // Removes `n`, the node that holds the listeners, action or timer now calling this lambda,
      // so the engine has to survive losing the caller in the middle of a callback.
      a.removeAllChildren();  // and tear down the caller's own tree while at it
    };
    Node& n = a.addChild(Node::create());
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [&](std::span<const Touch>, Event&) { if (from == From::Touch) replace(); };
    n.addEventListener(std::move(l));
    auto k = KeyboardListener::create();
    k->onKeyReleased = [&](KeyCode key, Event&) { if (from == From::Key && key == KeyCode::Back) replace(); };
    n.addEventListener(std::move(k));
    if (from == From::Action) n.runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(replace)));
    if (from == From::Timer) n.scheduleOnce([&](float) { replace(); }, 0.1f, "go");
    // Registered with the scheduler under a key and not through a node, so removing `n` does not
    // end it.
    if (from == From::Update) director().scheduler().scheduleUpdate([&](float) { replace(); }, 0, "u");
    // Touch and key are sent in every round, but the handlers act only when the round is theirs.
    TouchPoint p{1, {1, 1}};
    director().touchesBegan({&p, 1});
    director().keyReleased(KeyCode::Back);
    // Six frames make 0.1 s, just enough for the delayed action and the timer. Queued input is
    // handled in the first of them.
    step(6);
    // The callback refers to locals of this loop body, so it is taken off before they go out of
    // scope.
    director().scheduler().unscheduleUpdate("u");
    EXPECT_TRUE(sawOldSceneAfterCall) << static_cast<int>(from);
    ASSERT_NE(director().runningScene(), nullptr);
    EXPECT_STREQ(director().runningScene()->typeName(), "Scene");
    // The old scene leaves before the new one enters, and is destroyed only after that.
    EXPECT_EQ(log, "+A-A+B~A") << static_cast<int>(from);
    Director::resetInstance();  // before `log` goes
  }
}

TEST_F(DirectorTest, FadeSwapsAtHalfTimeWithInputOffUntilTheEnd) {
  std::string log;
  Director::resetInstance();
  director().runWithScene(std::make_unique<Tracked>(&log, 'A'));
  std::vector<std::string> observed;
  // Installed once A is already running, so the single call expected below belongs to B.
  director().setSceneObserver([&](Scene& s) { observed.push_back(s.typeName()); });
  int heard = 0;
  auto next = std::make_unique<Tracked>(&log, 'B');
  Tracked& b = *next;
  auto l = KeyboardListener::create();
  l->onKeyPressed = [&](KeyCode, Event&) { ++heard; };
  b.addEventListener(std::move(l));
  int bTicks = 0;
  b.schedule([&](float) { ++bTicks; }, 0, "tick");
  // The fade lasts 1 s, or 60 frames; the steps of 15, 30 and 15 below add up to exactly that.
  director().replaceScene(std::move(next), TransitionFade{1.0f, Color3B{255, 0, 0}});
  step();  // applied at the end of this frame
  auto* fade = director().transition();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(observed.size(), 1u);
  EXPECT_FALSE(director().isInputEnabled());
  // Both scenes are entered during the fade: A has had no exit yet, because it is still drawn in
  // the first half.
  EXPECT_EQ(log, "+A+B");
  EXPECT_EQ(fade->cover().color(), (Color3B{255, 0, 0}));

  step(15);  // a quarter in: old scene shown under a half cover
  EXPECT_TRUE(fade->outgoing()->isVisible());
  EXPECT_FALSE(fade->incoming()->isVisible());
  // The cover goes from clear to solid over the first half, so a quarter of the way in it is at
  // 255 / 2 = 127.5.
  EXPECT_NEAR(fade->cover().opacity(), 128, 1);
  // Queued now and handled in the next step, when input is off. The key must be dropped, not kept
  // until the fade ends, which `heard` staying 0 shows.
  director().keyPressed(KeyCode::Back);
  step(30);  // three quarters: new scene under a half cover
  EXPECT_FALSE(fade->outgoing()->isVisible());
  EXPECT_TRUE(fade->incoming()->isVisible());
  EXPECT_NEAR(fade->cover().opacity(), 128, 1);
  EXPECT_EQ(heard, 0);
  step(15);
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_EQ(director().runningScene(), &b);
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_EQ(log, "+A+B-A~A");
  // 15 + 30 + 15 steps. The step that applied the replacement adds no tick, since the swap came at
  // its end.
  EXPECT_EQ(bTicks, 60);  // the new scene ran all through its fade-in
  director().keyPressed(KeyCode::Back);
  step();
  EXPECT_EQ(heard, 1);
  // B still holds a pointer to `log`, so it has to be destroyed while the string exists.
  Director::resetInstance();
}

// A scene that switches input while it is built (an opening show keeps it off), counting the
// fingers it hears.
struct AskingScene : Scene {
  int heard = 0;
  explicit AskingScene(std::optional<bool> input) {
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [this](std::span<const Touch>, Event&) { ++heard; };
    addEventListener(std::move(l));
    // Runs in the constructor, before the scene is handed to replaceScene. An empty option leaves
    // the switch untouched, which is a different case from asking for true.
    if (input) Director::instance().setInputEnabled(*input);
  }
};

TEST_F(DirectorTest, FadeEndsWithTheInputTheIncomingSceneAskedFor) {
  // `asked` and `duringFade` are the incoming scene's wishes and decide the result; the two
  // `oldScene` flags are switches by the outgoing scene, which must not leak into it. With no wish
  // at all, input ends up on.
  struct Case {
    const char* name;
    bool oldSceneOffBefore;         // the old scene switched input off frames earlier
    std::optional<bool> asked;      // what the new scene asks while it is built
    bool oldSceneOffAfter;          // the old scene switches it off right after handing over
    std::optional<bool> duringFade; // the new scene switches it from a timer while the fade runs
    bool expected;
  };
  const Case cases[] = {
      {"asks nothing", false, std::nullopt, false, std::nullopt, true},
      {"asks nothing after the old scene switched off", true, std::nullopt, false, std::nullopt, true},
      {"keeps input off for its opening", false, false, false, std::nullopt, false},
      {"switches it on", true, true, false, std::nullopt, true},
      {"the old scene's own switch after handing over is not the new scene's", false, std::nullopt, true,
       std::nullopt, true},
      {"opening off, turned on during the fade", false, false, false, true, true},
      {"on, turned off during the fade", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Director::resetInstance();
    director().runWithScene(Scene::create());
    if (c.oldSceneOffBefore) director().setInputEnabled(false);
    step();
    // The order matters: the new scene asks while it is built, then it is handed over, and only
    // then may the old scene touch the switch. The director has to tell these calls apart by when
    // they come.
    auto handOver = [&](float) {
      auto next = std::make_unique<AskingScene>(c.asked);
      if (c.duringFade) next->scheduleOnce([v = *c.duringFade](float) { Director::instance().setInputEnabled(v); },
                                           0.2f, "switch");
      director().replaceScene(std::move(next), TransitionFade{0.5f, Color3B::black()});
      if (c.oldSceneOffAfter) director().setInputEnabled(false);
    };
    director().runningScene()->scheduleOnce(handOver, 0.1f, "handOver");
    // The timer is due after 6 frames and the fade starts at the end of that frame, so 8 steps
    // land early in its 30 frames.
    step(8);
    ASSERT_NE(director().transition(), nullptr);
    // The cast is valid because handOver passes an AskingScene. The pointer stays good after the
    // fade, when the same object becomes the running scene.
    auto* next = static_cast<AskingScene*>(director().transition()->incoming());
    const TouchPoint p{1, {100, 100}};
    director().touchesBegan({&p, 1});
    director().touchesEnded({&p, 1});
    // The touch is handled in the first of these steps, ahead of the switch at 0.2 s, so even a
    // scene that asks for input during the fade must not hear it.
    step(20);
    EXPECT_EQ(next->heard, 0) << "input stays off while the fade runs";
    // Brings the total well past the 30 frames of the fade.
    step(20);
    ASSERT_EQ(director().transition(), nullptr);
    ASSERT_EQ(director().runningScene(), next);
    EXPECT_EQ(director().isInputEnabled(), c.expected);
    director().touchesBegan({&p, 1});
    director().touchesEnded({&p, 1});
    step();
    EXPECT_EQ(next->heard, c.expected ? 1 : 0);
  }
}

TEST_F(DirectorTest, FadeUsesTheInstalledCoverFactory) {
  Color3B asked{};
  director().setFadeCoverFactory([&](Color3B c) {
    asked = c;
    auto n = Node::create();
    n->setName("cover");
    return n;
  });
  director().replaceScene(Scene::create(), TransitionFade{0.3f, Color3B{1, 2, 3}});
  step();
  ASSERT_NE(director().transition(), nullptr);
  EXPECT_EQ(director().transition()->cover().name(), "cover");
  EXPECT_EQ(asked, (Color3B{1, 2, 3}));
  // The factory sets no size, so the director must stretch the cover over the visible area itself.
  EXPECT_EQ(director().transition()->cover().contentSize(), director().visibleSize());
}

TEST_F(DirectorTest, SceneReleasedHookRunsOnceTheOldSceneIsGone) {
  std::string log;
  director().setSceneReleasedHook([&] { log += "R"; });
  director().replaceScene(std::make_unique<Tracked>(&log, 'a'));
  step();
  director().replaceScene(std::make_unique<Tracked>(&log, 'b'));
  step();
  EXPECT_TRUE(log.ends_with("-a+b~aR")) << log;  // after the old scene is destroyed
  director().replaceScene(std::make_unique<Tracked>(&log, 'c'), TransitionFade{0.5f, Color3B::black()});
  step(10);
  // The search starts at "+c", because the earlier replacement already left an 'R' in the log.
  EXPECT_EQ(log.find('R', log.find("+c")), std::string::npos) << "not while the fade still shows b";
  step(30);
  EXPECT_TRUE(log.ends_with("~bR")) << log;
  director().replaceScene(Scene::create());  // 'c' writes to `log` as it goes
  step();
}

// The one-second fade has barely begun when the second request comes. It must be closed within
// that one step, giving input back, instead of running on for its remaining frames.
TEST_F(DirectorTest, ReplacingDuringAFadeFinishesItFirst) {
  director().replaceScene(Scene::create(), TransitionFade{1, Color3B::black()});
  step();
  director().replaceScene(Scene::create());
  step();
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_STREQ(director().runningScene()->typeName(), "Scene");
}

TEST_F(DirectorTest, PausedStepsRunNothingAndAddNoTime) {
  Node& n = add();
  int ticks = 0;
  n.schedule([&](float) { ++ticks; }, 0, "t");
  n.runAction(MoveBy::create(1, {60, 0}));
  step(10);
  director().pause();
  step(10);
  EXPECT_EQ(ticks, 10);
  // Only the ten frames before the pause count; the paused steps pass a dt that must not be added.
  EXPECT_NEAR(director().totalTime(), 10 * kFrame, 1e-6);
  director().resume();
  step(10);
  EXPECT_EQ(ticks, 20);
  // 20 running frames at 60 units a second move the node by 20.
  EXPECT_NEAR(n.position().x, 20, 1e-3);
}

TEST_F(DirectorTest, EndIsQueryable) {
  EXPECT_FALSE(director().shouldQuit());
  director().end();
  EXPECT_TRUE(director().shouldQuit());
}

TEST_F(DirectorTest, NoBorderFitFillsTheWindowAndCentres) {
  // The larger of the two window-to-design ratios becomes the scale, so the design covers the
  // window and the longer side is cropped equally at both ends. For 1080 x 1366 the ratios are
  // 1.406 and 1, which leaves a visible height of about 971.4 and an origin at y 197.3.
  struct Case { Size window, design; float scale; Size visible; Vec2 origin; };
  const Case cases[] = {
      {{768, 1366}, {768, 1366}, 1, {768, 1366}, {0, 0}},
      {{1536, 2732}, {768, 1366}, 2, {768, 1366}, {0, 0}},
      {{1080, 1366}, {768, 1366}, 1080.f / 768, {768, 1366 * 768.f / 1080}, {0, (1366 - 1366 * 768.f / 1080) / 2}},
      {{768, 2000}, {768, 1366}, 2000.f / 1366, {768 * 1366.f / 2000, 1366}, {(768 - 768 * 1366.f / 2000) / 2, 0}},
  };
  for (const auto& c : cases) {
    director().setWindowSize(c.window);
    director().setDesignResolution(c.design);
    EXPECT_FLOAT_EQ(director().viewScale(), c.scale);
    EXPECT_NEAR(director().visibleSize().width, c.visible.width, 1e-3);
    EXPECT_NEAR(director().visibleSize().height, c.visible.height, 1e-3);
    EXPECT_NEAR(director().visibleOrigin().x, c.origin.x, 1e-3);
    EXPECT_NEAR(director().visibleOrigin().y, c.origin.y, 1e-3);
    // The window's corners are the visible rectangle's corners.
    Vec2 top = director().windowToWorld({c.window.width, c.window.height});
    EXPECT_NEAR(top.x, c.origin.x + c.visible.width, 1e-2);
    EXPECT_NEAR(top.y, c.origin.y + c.visible.height, 1e-2);
  }
}

}  // namespace
}  // namespace vel::test
