#include "games/arcade/fill_the_balloon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>
#include <string>

#include "engine/core/event_listener.h"
#include "engine/core/node.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;
// What the child sees: fifteen balloons tied at the pump, the release's sparkle, the hint's
// drag on the handle, the 2 s pause after a release.
constexpr int kBalloons = 15;
constexpr Vec2 kPumpAt{372, 502};
constexpr Vec2 kReleaseSparkle{407, 464};
constexpr Vec2 kHintFrom{162, 730};
constexpr Vec2 kHintTo{162, 900};
constexpr double kPauseAfterRelease = 2;
// The flight after a release: four half-second moves, then one of a second.
constexpr Vec2 kFlight[] = {{0, 325}, {-200, 150}, {300, 150}, {-300, 150}, {300, 1000}};
const std::string kPumpSound = "art_balloon_fill_air.mp3";

class FillTheBalloonTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 25;
    director().runWithScene(FillTheBalloon::createScene());
    frames(1);
  }
  static FillTheBalloon& game() { return running<FillTheBalloon>(); }
  static vel::Node& node(const std::string& name) { return scenetest::named<vel::Node>(game(), name); }
  static vel::Node& handle() { return node("handle"); }
  static vel::Node& balloon(int k) { return node("balloon" + std::to_string(k)); }
  static float progress() { return game().panel().getProgressValue(); }

  // Finger 0 on the handle's grip (or `above` its centre).
  void grab(float above = 110) {
    finger_ = {162, handle().position().y + above};
    down(finger_);
    frames(1);
  }
  // Drags the held handle until it has moved by about dy, 20 units a frame, and lets it settle.
  void drag(float dy) {
    const int steps = static_cast<int>(std::ceil(std::abs(dy) / 20));
    for (int i = 0; i < steps; ++i) {
      finger_.y += dy / static_cast<float>(steps);
      move(finger_);
      frames(1);
    }
    wait(0.2);
  }
  void dragHandleTo(float y) { drag(y - handle().position().y); }
  // One full stroke: up past 670 and back below 650.
  void stroke() {
    dragHandleTo(760);
    dragHandleTo(610);
  }
  // Four strokes and the pause after the release.
  void pumpOneBalloon() {
    for (int s = 0; s < 4; ++s) stroke();
    wait(kPauseAfterRelease + 0.1);
  }
  void expectWaitingAtPump(int k) {
    SCOPED_TRACE("balloon " + std::to_string(k));
    vel::Node& b = balloon(k);
    EXPECT_EQ(b.position(), kPumpAt);
    EXPECT_FLOAT_EQ(b.scale(), 0.5f);
    EXPECT_EQ(b.opacity(), 255);
    EXPECT_EQ(b.localZOrder(), 0);
    EXPECT_EQ(b.numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(progress(), 0);
  }

  Vec2 finger_;
};

TEST_F(FillTheBalloonTest, FourStrokesFillAndReleaseABalloonAndTheNextFadesIn) {
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"FillTheBalloon"});
  wait(0.6);
  ASSERT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").back().args.at(0), "Fill the balloons using the pump");
  for (int k = 2; k <= kBalloons; ++k) EXPECT_EQ(balloon(k).opacity(), 0);
  EXPECT_EQ(balloon(1).opacity(), 255);

  EXPECT_FLOAT_EQ(game().hints().hand().position().x, 162) << "the hand shows the drag on the handle";
  grab();
  EXPECT_LE(game().hints().hand().position().x, Hint::kParkedAt.x) << "grabbing the handle hides the hand hint";

  float scale = 0.5f;
  for (int s = 1; s <= 3; ++s) {
    stroke();
    scale *= 1.25f;
    EXPECT_FLOAT_EQ(progress(), 25.f * static_cast<float>(s));
    wait(1);  // the balloon grows for 0.5 s; the one-second pump sound ends so the next one plays
    EXPECT_NEAR(balloon(1).scale(), scale, 1e-4);
  }
  EXPECT_EQ(count(kPumpSound), 3u);

  stroke();
  EXPECT_FLOAT_EQ(progress(), 100);
  EXPECT_EQ(balloon(1).localZOrder(), 10);
  EXPECT_EQ(countPrefix("particles_"), 1u);
  EXPECT_EQ(count(kPumpSound), 3u) << "the releasing stroke blows no air";
  EXPECT_GT(balloon(1).position().y, kPumpAt.y);
  EXPECT_EQ(balloon(2).opacity(), 0);

  wait(2);
  EXPECT_FLOAT_EQ(progress(), 0);
  EXPECT_EQ(balloon(2).opacity(), 255);
  EXPECT_EQ(balloon(2).position(), kPumpAt);
  wait(1);
  EXPECT_GT(balloon(1).position().y, 1366 + 400) << "the released balloon floats off the top";

  stroke();
  EXPECT_FLOAT_EQ(progress(), 25) << "strokes count for the new balloon";
  wait(0.5);
  EXPECT_NEAR(balloon(2).scale(), 0.625f, 1e-4);
}

TEST_F(FillTheBalloonTest, WigglesThatMissEitherLineCountNoStroke) {
  start();
  grab();
  // Never above 670.
  for (int i = 0; i < 3; ++i) {
    dragHandleTo(665);
    dragHandleTo(610);
  }
  EXPECT_FLOAT_EQ(progress(), 0);
  // Above 670 but never back below 650.
  for (int i = 0; i < 3; ++i) {
    dragHandleTo(760);
    dragHandleTo(655);
  }
  EXPECT_FLOAT_EQ(progress(), 0);
  dragHandleTo(640);
  EXPECT_FLOAT_EQ(progress(), 25) << "the pass completes once it drops below 650";
  wait(0.5);
  EXPECT_NEAR(balloon(1).scale(), 0.625f, 1e-4);
}

TEST_F(FillTheBalloonTest, HandleStaysInsideItsTravel) {
  start();
  grab();
  drag(600);
  EXPECT_LE(handle().position().y, 800);
  EXPECT_GE(handle().position().y, 780);
  drag(-900);
  EXPECT_GE(handle().position().y, 600);
  EXPECT_LE(handle().position().y, 620);
}

TEST_F(FillTheBalloonTest, HandleHoldsStillForTwoSecondsAfterARelease) {
  start();
  grab();
  for (int s = 0; s < 4; ++s) stroke();
  ASSERT_FLOAT_EQ(progress(), 100);
  const float y = handle().position().y;
  drag(150);
  EXPECT_FLOAT_EQ(handle().position().y, y);
  EXPECT_FLOAT_EQ(progress(), 100);
  wait(kPauseAfterRelease);
  EXPECT_FLOAT_EQ(progress(), 0);
  // The finger's travel during the pause is not replayed: the handle follows from here.
  drag(60);
  EXPECT_NEAR(handle().position().y, y + 60, 1);
}

TEST_F(FillTheBalloonTest, OnlyAFingerThatGrabbedTheHandleMovesIt) {
  start();
  // A drag that starts beside the handle moves nothing.
  down({500, 900});
  frames(1);
  finger_ = {500, 900};
  drag(150);
  EXPECT_FLOAT_EQ(handle().position().y, 605);
  up(finger_);
  frames(1);

  grab();
  const vel::TouchPoint second{1, {162, 715}};
  director().touchesBegan({&second, 1});
  frames(1);
  for (float y = 715; y < 900; y += 20) {
    const vel::TouchPoint p{1, {162, y}};
    director().touchesMoved({&p, 1});
    frames(1);
  }
  wait(0.2);
  EXPECT_FLOAT_EQ(handle().position().y, 605) << "a second finger does not take the handle over";
  director().touchesEnded({&second, 1});
  frames(1);
  stroke();
  EXPECT_FLOAT_EQ(progress(), 25) << "the first finger still pumps";
}

// The exit pop-up swallows the finger's lift; once it is closed, a new press pumps from where
// the handle stands instead of leaping by the finger's travel.
TEST_F(FillTheBalloonTest, HandleSurvivesTheExitPopUpMidDrag) {
  start();
  grab();
  dragHandleTo(700);
  director().keyPressed(vel::KeyCode::Back);
  director().keyReleased(vel::KeyCode::Back);
  frames(1);
  ASSERT_TRUE(isExitShow);
  drag(-200);
  EXPECT_NEAR(handle().position().y, 700, 1) << "the pop-up keeps the drag from the scene";
  up(finger_);
  wait(1.2);
  // "No" with another finger, so the scene never sees finger 0 lift.
  const vel::TouchPoint no{1, {518, 214}};
  director().touchesBegan({&no, 1});
  frames(1);
  director().touchesEnded({&no, 1});
  frames(1);
  wait(0.5);
  ASSERT_FALSE(isExitShow);
  EXPECT_NE(layer<FillTheBalloon>(), nullptr);

  grab(-60);
  drag(10);
  EXPECT_NEAR(handle().position().y, 710, 1) << "no leap by the finger's old place";
  dragHandleTo(610);
  EXPECT_FLOAT_EQ(progress(), 25) << "the stroke armed before the pop-up completes";
}

// The fifteen balloons go round: after the fifteenth the first comes back to the pump, and the
// thirtieth is the fifteenth again.
TEST_F(FillTheBalloonTest, TheSixteenthAndThirtiethBalloonsArriveAndFill) {
  start();
  grab();
  for (int k = 1; k <= kBalloons; ++k) {
    ASSERT_EQ(balloon(k).opacity(), 255) << "balloon " << k << " waits at the pump";
    pumpOneBalloon();
  }
  // The sixteenth balloon is the first one, back at the pump and empty.
  expectWaitingAtPump(1);
  EXPECT_EQ(balloon(14).opacity(), 0) << "two places back round the ring fades out";
  EXPECT_GT(balloon(15).position().y, 1366);
  stroke();
  EXPECT_FLOAT_EQ(progress(), 25);
  wait(0.5);
  EXPECT_NEAR(balloon(1).scale(), 0.625f, 1e-4);
  for (int s = 0; s < 3; ++s) stroke();
  wait(kPauseAfterRelease + 0.1);
  expectWaitingAtPump(2);
  EXPECT_EQ(balloon(15).opacity(), 0);

  for (int k = 2; k <= kBalloons - 1; ++k) pumpOneBalloon();
  // The thirtieth.
  expectWaitingAtPump(15);
  EXPECT_EQ(balloon(13).opacity(), 0);
  for (int s = 1; s <= 4; ++s) {
    stroke();
    EXPECT_FLOAT_EQ(progress(), 25.f * static_cast<float>(s));
  }
  EXPECT_EQ(balloon(15).localZOrder(), 10);
  wait(kPauseAfterRelease + 0.1);
  expectWaitingAtPump(1);
}

// The hand shows the handle's drag from 0.5 s: pressing at 730, up to 900 in 2 s.
TEST_F(FillTheBalloonTest, TheHintDragsTheHandleUpAndDown) {
  start();
  wait(0.4);
  EXPECT_GT(game().hints().hand().position().distance(kHintFrom), 100000.f) << "parked for the first 0.5 s";
  wait(0.2);
  EXPECT_EQ(game().hints().hand().position(), kHintFrom);
  wait(0.5 + 2.0 - 0.1);  // pressed, then up for 2 s
  EXPECT_NEAR(game().hints().hand().position().y, kHintTo.y, 3);
  EXPECT_FLOAT_EQ(game().hints().hand().position().x, kHintTo.x);
}

// The fourth stroke sparkles at the pump's nozzle at once; the balloon zigzags up and away
// along its five moves, and the next balloon waits 1.5 s, then fades in over 0.5 s.
TEST_F(FillTheBalloonTest, TheReleasedBalloonZigzagsAwayAndTheNextFadesIn) {
  start();
  grab();
  for (int s = 0; s < 3; ++s) stroke();
  EXPECT_TRUE(bursts().empty()) << "no sparkle before the fourth stroke";
  dragHandleTo(760);
  // The stroke completes on the way down, at the frame the handle drops below 650.
  finger_.y -= 200;
  move(finger_);
  int f = 0;
  while (bursts().empty() && f++ < 30) frames(1);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_TRUE(bursts()[0].small());
  EXPECT_EQ(bursts()[0].at, kReleaseSparkle);
  // Frame by frame: the balloon passes each corner of its path in order, about 3 s in all.
  std::vector<Vec2> path;
  std::vector<uint8_t> nextOpacity;
  for (int i = 0; i < 200; ++i) {
    path.push_back(balloon(1).position());
    nextOpacity.push_back(balloon(2).opacity());
    frames(1);
  }
  Vec2 corner = kPumpAt;
  size_t from = 0;
  const double ends[] = {0.5, 1.0, 1.5, 2.0, 3.0};
  for (int i = 0; i < 5; ++i) {
    corner = corner + kFlight[i];
    size_t reached = path.size();
    for (size_t j = from; j < path.size() && reached == path.size(); ++j)
      if (path[j].distance(corner) < 1) reached = j;
    ASSERT_LT(reached, path.size()) << "never passed corner " << i + 1 << " at " << corner.x << "," << corner.y;
    EXPECT_NEAR(static_cast<double>(reached) / 60, ends[i], 4.0 / 60) << "corner " << i + 1;
    from = reached;
  }
  // The next balloon shows nothing for 1.5 s, then is whole by 2 s.
  for (size_t j = 0; j < 87; ++j) EXPECT_EQ(nextOpacity[j], 0) << "frame " << j;
  EXPECT_EQ(nextOpacity[125], 255);
  EXPECT_EQ(bursts().size(), 1u);
}

}  // namespace
