#include "engine/widgets/button.h"

#include <gmock/gmock.h>

#include "engine/nodes/sprite.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace vel::test {
namespace {

using ::testing::ElementsAre;

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A scene-wide all-at-once listener, like every game scene's, to see what the button lets through.
    auto& l = scene->addEventListener(TouchAllAtOnceListener::create());
    l.onTouchesBegan = [this](std::span<const Touch>, Event&) { ++sceneHeard; };
    button = &addButton(*scene, {384, 500}, events);  // covers 334..434 x 470..530
  }
  Button* button = nullptr;
  Events events;
  int sceneHeard = 0;
};

TEST_F(ButtonTest, TapIsBeganThenEndedAndSwallowed) {
  down({390, 510});
  EXPECT_TRUE(button->isPressed());
  up({392, 508});
  EXPECT_FALSE(button->isPressed());
  EXPECT_THAT(events, ElementsAre(kBegan, kEnded));
  EXPECT_EQ(sceneHeard, 0);

  tap({600, 900});  // elsewhere: not the button's, the scene hears it
  EXPECT_THAT(events, ElementsAre(kBegan, kEnded));
  EXPECT_EQ(sceneHeard, 1);
}

TEST_F(ButtonTest, FingerThatLeavesIsCancelledUnlessItComesBack) {
  struct Case {
    Vec2 release;
    bool pressedBeforeRelease;
    TouchEventType last;
  };
  for (const Case& c : {Case{{384, 700}, false, kCancelled}, Case{{400, 500}, true, kEnded}}) {
    events.clear();
    down({384, 500});
    moveTo({384, 700});
    EXPECT_FALSE(button->isPressed());
    moveTo(c.release);
    EXPECT_EQ(button->isPressed(), c.pressedBeforeRelease);
    up(c.release);
    EXPECT_THAT(events, ElementsAre(kBegan, kMoved, kMoved, c.last));
  }
}

TEST_F(ButtonTest, PressedPictureAndZoom) {
  button->loadTexturePressed("btn_down.png");
  for (bool zoom : {true, false}) {
    button->setPressedZoomEnabled(zoom);
    down({384, 500});
    EXPECT_TRUE(button->pressedSprite().isVisible());
    EXPECT_FALSE(button->normalSprite().isVisible());
    EXPECT_FLOAT_EQ(button->pressedSprite().scale(), zoom ? 1.1f : 1.f);
    up({384, 500});
    EXPECT_TRUE(button->normalSprite().isVisible());
    EXPECT_FLOAT_EQ(button->normalSprite().scale(), 1.f);
  }
  // Without a pressed picture the normal one zooms.
  auto& plain = addButton(*scene, {384, 900}, events);
  down({384, 900});
  EXPECT_TRUE(plain.normalSprite().isVisible());
  EXPECT_FLOAT_EQ(plain.normalSprite().scale(), 1.1f);
  up({384, 900});
  EXPECT_EQ(plain.normalImage(), "btn.png");
  EXPECT_EQ(plain.contentSize(), (Size{100, 60}));
}

TEST_F(ButtonTest, DisabledButtonIgnoresTouchesAndLetsThemThrough) {
  button->loadTextureDisabled("btn_off.png");
  button->setEnabled(false);
  EXPECT_TRUE(button->disabledSprite().isVisible());
  tap({384, 500});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sceneHeard, 1);

  // Switched off while held: the press ends as a cancel and the release is not a tap.
  button->setEnabled(true);
  down({384, 500});
  button->setEnabled(false);
  up({384, 500});
  EXPECT_THAT(events, ElementsAre(kBegan, kCancelled));
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, InputSwitchedOffWhileHeldDoesNotKillTheButton) {
  down({384, 500});
  director().setInputEnabled(false);  // the finger is forgotten, its end never comes
  step();
  director().setInputEnabled(true);
  tap({384, 500});
  EXPECT_THAT(events, ElementsAre(kBegan, kBegan, kEnded));
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, HiddenOrUntouchableButtonsAreNotHit) {
  button->setVisible(false);
  tap({384, 500});
  button->setVisible(true);
  button->setTouchEnabled(false);
  tap({384, 500});
  EXPECT_TRUE(events.empty());

  // Transforms count: a small, moved button is hit only where it shows.
  button->setTouchEnabled(true);
  button->setScale(0.3f);  // 30 x 18 around (384, 500)
  tap({410, 500});
  EXPECT_TRUE(events.empty());
  tap({395, 505});
  EXPECT_THAT(events, ElementsAre(kBegan, kEnded));
}

TEST_F(ButtonTest, ZeroScaleOnTheButtonOrAboveTakesNoTap) {
  // Tapped where a button without an inverse used to think it was: its box at the world origin.
  Node& holder = scene->addChild(Node::create());
  holder.setPosition(200, 300);
  Events held;
  addButton(holder, {50, 30}, held);
  struct Case {
    const char* name;
    Node* shrunk;
    float sx, sy;
  };
  for (const Case& c : {Case{"button", button, 0, 0}, Case{"button flat in x", button, 0, 1},
                        Case{"button too small for a float inverse", button, 1e-30f, 1e-30f},
                        Case{"parent", &holder, 0, 0}, Case{"parent flat in y", &holder, 1, 0}}) {
    SCOPED_TRACE(c.name);
    c.shrunk->setScale(c.sx, c.sy);
    sceneHeard = 0;
    for (Vec2 p : {Vec2{0, 0}, Vec2{50, 30}, Vec2{99, 59}}) tap(p);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(sceneHeard, 3) << "nothing swallows the taps";
    c.shrunk->setScale(1);
  }
  tap({250, 330});  // the inner button shows again where it is
  EXPECT_THAT(held, ElementsAre(kBegan, kEnded));
}

}  // namespace
}  // namespace vel::test
