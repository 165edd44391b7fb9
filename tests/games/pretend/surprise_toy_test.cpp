#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "games/pretend/surprise_toy.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// The set still to come: the shelf shows a toy only once it is played.
struct SurpriseToyProbe {
  static std::vector<int> toyList(const SurpriseToy& g) {
    std::vector<int> out;
    for (int k = 1; k <= 5; ++k) out.push_back(g.toyList_[k]);
    return out;
  }
};

namespace {

using vel::Vec2;
using ST = SurpriseToy;

// What the child sees: where the toy pops out, the tray, the middle, the hand on the button,
// the five places on the shelf, and the eight eggs in the machine with their tilts.
constexpr int kToys = 23;
constexpr int kSetSize = 5;
constexpr Vec2 kToyHome{384, 701};
constexpr Vec2 kTray{379, 526};
constexpr Vec2 kEggMiddle{384, 683};
constexpr Vec2 kButtonHint{503, 628};
constexpr Vec2 kMiddle{384, 683};
constexpr Vec2 kShelf[kSetSize] = {{83, 228}, {222, 228}, {384, 228}, {526, 228}, {684, 228}};
constexpr Vec2 kMachineEgg[8] = {{139, 371}, {236, 354}, {347, 360}, {450, 392},
                                 {188, 485}, {290, 485}, {398, 514}, {86, 493}};
constexpr float kMachineEggAngle[8] = {-40, -30, -20, -10, 0, 10, 20, 30};

class SurpriseToyTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 18;
    director().runWithScene(ST::createScene());
    frames(1);
  }
  static ST& game() { return running<ST>(); }
  static vel::Sprite& sprite(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Sprite& shelf(int k) { return sprite("shelf" + std::to_string(k)); }
  static vel::Sprite& egg() { return sprite("egg"); }
  static vel::Sprite& toy() { return sprite("toy"); }
  // The button rides on the breathing frame: its middle, wherever the frame has it now.
  static Vec2 buttonPoint() { return sprite("button").convertToWorldSpaceAR({0, 0}); }
  static int toyNumber(const vel::Sprite& s) {
    int n = 0;
    return std::sscanf(s.fileName().c_str(), "ST_toys_%d.png", &n) == 1 ? n : 0;
  }
  static Vec2 handAt() { return game().hints().hand().position(); }
  static bool sparklesLeft() { return scenetest::findNamed(game(), "bigSparkles") != nullptr; }
  std::vector<Vec2> burstsAt() const { return scenetest::burstPoints(game().particles()); }

  // Button to egg in the tray: the machine runs 3.5 s.
  void runMachine() {
    tap(buttonPoint());
    wait(3.6);
  }
  // Tray to the middle, then three cracks, each after the egg has stopped shaking.
  void liftAndCrackThrice() {
    tap(kTray);
    wait(0.6);
    for (int i = 0; i < 3; ++i) {
      tap(kEggMiddle);
      wait(0.55);
    }
  }
  // The fourth crack, its 1.4 s shake, the reveal and the 2 s until the toy can be taken.
  void openEgg() {
    tap(kEggMiddle);
    wait(1.45 + 2.05);
  }
  void collectToy() {
    tap(kToyHome);
    wait(1.05);
  }
  // One toy from the button to the shelf; the number of the toy.
  int playToy() {
    runMachine();
    const int number = toyNumber(toy());
    liftAndCrackThrice();
    openEgg();
    collectToy();
    return number;
  }
};

TEST_F(SurpriseToyTest, AWholeSetGoesFromTheButtonToTheShelfAndTheShelfEmpties) {
  start();
  wait(0.6);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args, std::vector<std::string>{"Press on the button to get a surprise toy"});

  std::set<int> set;
  for (int k = 1; k <= kSetSize; ++k) {
    SCOPED_TRACE(k);
    const int number = playToy();
    ASSERT_GE(number, 1);
    ASSERT_LE(number, kToys);
    set.insert(number);
    EXPECT_EQ(toyNumber(shelf(k)), number);
    EXPECT_TRUE(shelf(k).isVisible());
    EXPECT_FLOAT_EQ(shelf(k).scale(), 0.25f);
    EXPECT_EQ(shelf(k).position(), kShelf[k - 1]);
    // Everything back for the next egg.
    EXPECT_FALSE(toy().isVisible());
    EXPECT_EQ(toy().position(), kToyHome);
    EXPECT_FALSE(egg().isVisible());
    EXPECT_EQ(egg().position(), kTray);
    EXPECT_FALSE(sprite("leftHalf").isVisible());
    EXPECT_FLOAT_EQ(sprite("dimmer").scale(), 0);
    EXPECT_EQ(count("rattle.mp3"), 5u * k);
    EXPECT_EQ(count("whistle-short.mp3"), 1u * k);
    EXPECT_EQ(count("egg_crack.mp3"), 4u * k);
    EXPECT_EQ(count("success_1.mp3"), 1u * k);
    // A step burst at each shelf place the toy flew to.
    ASSERT_EQ(burstsAt().size(), static_cast<size_t>(k));
    EXPECT_EQ(burstsAt().back(), kShelf[k - 1]);
    wait(1);
  }
  EXPECT_EQ(set.size(), 5u);

  // 2 s after the last toy landed the shelf celebrates and empties.
  wait(1.4);
  ASSERT_EQ(burstsAt().size(), 6u);
  EXPECT_EQ(burstsAt().back(), kMiddle);
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u) << "the shelf's own, level-complete burst";
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);
  EXPECT_EQ(burstsOf("EventCompleteParticle.plist").size(), 5u);
  for (int k = 1; k <= kSetSize; ++k) {
    EXPECT_FALSE(shelf(k).isVisible());
    EXPECT_FLOAT_EQ(shelf(k).scale(), 0.25f);
  }

  // A new set starts from the first place.
  const int next = playToy();
  EXPECT_EQ(toyNumber(shelf(1)), next);
  EXPECT_TRUE(shelf(1).isVisible());
  EXPECT_FALSE(shelf(2).isVisible());
}

TEST_F(SurpriseToyTest, TheShelfCelebratesTwoSecondsAfterTheFifthToyAndTheButtonIsLiveAtOnce) {
  start();
  for (int k = 1; k <= 4; ++k) playToy();
  runMachine();
  liftAndCrackThrice();
  openEgg();
  tap(kToyHome);
  wait(1.05);  // landed just now
  ASSERT_TRUE(shelf(5).isVisible());
  const size_t stepBursts = burstsAt().size();

  tap(buttonPoint());
  wait(0.6);
  EXPECT_EQ(count("rattle.mp3"), 5u * 5 + 1);

  wait(1.2);  // 1.85 s after landing: nothing yet
  EXPECT_EQ(burstsAt().size(), stepBursts);
  EXPECT_TRUE(shelf(1).isVisible());
  wait(0.5);  // the check at 2 s, its burst 0.25 s later, the pictures gone in 0.25 s
  EXPECT_EQ(burstsAt().size(), stepBursts + 1);
  EXPECT_FALSE(shelf(1).isVisible());

  // The egg that comes out holds the first toy of a fresh set, and it lands on place 1.
  wait(1.5);
  tap(kTray);
  wait(0.6);
  for (int i = 0; i < 3; ++i) {
    tap(kEggMiddle);
    wait(0.55);
  }
  openEgg();
  collectToy();
  EXPECT_TRUE(shelf(1).isVisible());
  EXPECT_FALSE(shelf(2).isVisible());
}

TEST_F(SurpriseToyTest, TapsDuringTheMachineRunTheFinalShakeAndTheFlightDoNothing) {
  start();
  tap(buttonPoint());
  // Every finger, everywhere, while the machine runs.
  for (int i = 0; i < 7; ++i) {
    wait(0.4);
    tap(buttonPoint());
    tap(kTray);
    const vel::TouchPoint second{1, kTray};
    director().touchesBegan({&second, 1});
    frames(1);
    director().touchesEnded({&second, 1});
  }
  wait(3.6 - 7 * 0.45);
  EXPECT_EQ(count("rattle.mp3"), 5u);
  EXPECT_EQ(count("whistle-short.mp3"), 0u);
  EXPECT_TRUE(egg().isVisible());
  EXPECT_EQ(egg().position(), kTray);
  EXPECT_NEAR(sprite("button").rotation(), 0, 1e-3);
  EXPECT_FLOAT_EQ(sprite("frame").rotation(), 0);
  EXPECT_EQ(sprite("frame").fileName(), "ST_toymachine_frame-1.png");

  liftAndCrackThrice();
  tap(kEggMiddle);  // the fourth crack: a 1.4 s shake, then the toy
  for (int i = 0; i < 6; ++i) {
    wait(0.2);
    tap(kEggMiddle);
  }
  EXPECT_EQ(count("egg_crack.mp3"), 4u);
  wait(0.3);
  EXPECT_EQ(count("success_1.mp3"), 1u);
  EXPECT_TRUE(toy().isVisible());
  EXPECT_FALSE(egg().isVisible());

  // Until 2 s after the reveal the toy cannot be taken.
  wait(1.5);
  tap(kToyHome);
  wait(0.3);
  EXPECT_FLOAT_EQ(toy().scale(), 1);
  EXPECT_TRUE(burstsAt().empty());

  // During the flight nothing else reacts, the toy included.
  wait(0.2);
  tap(kToyHome);
  for (int i = 0; i < 3; ++i) {
    wait(0.15);
    tap(toy().position());
    tap(buttonPoint());
    tap(kTray);
  }
  wait(0.5);
  EXPECT_TRUE(shelf(1).isVisible());
  EXPECT_FALSE(shelf(2).isVisible());
  EXPECT_EQ(burstsAt().size(), 1u);
  EXPECT_EQ(count("rattle.mp3"), 5u);

  // Landed: the button is live.
  tap(buttonPoint());
  wait(0.6);
  EXPECT_EQ(count("rattle.mp3"), 6u);
}

TEST_F(SurpriseToyTest, ATapOnAShakingEggDoesNothing) {
  start();
  runMachine();
  tap(kTray);
  wait(0.2);
  tap(kEggMiddle);  // still growing to the middle
  wait(0.4);
  EXPECT_EQ(count("egg_crack.mp3"), 0u);
  EXPECT_NE(egg().fileName().find("_main.png"), std::string::npos);

  const std::string colour = egg().fileName().substr(0, egg().fileName().find("_main"));
  tap(kEggMiddle);
  EXPECT_EQ(egg().fileName(), colour + "_animation-1.png");
  wait(0.2);
  tap(kEggMiddle);
  wait(0.1);
  EXPECT_EQ(count("egg_crack.mp3"), 1u);
  EXPECT_EQ(egg().fileName(), colour + "_animation-1.png");

  wait(0.25);  // the half second of motion is over
  tap(kEggMiddle);
  EXPECT_EQ(count("egg_crack.mp3"), 2u);
  EXPECT_EQ(egg().fileName(), colour + "_animation-2.png");
}

// The halves take the colour of the egg that came out.
TEST_F(SurpriseToyTest, TheEggsPicturesFollowItsColour) {
  start();
  runMachine();
  const std::string main = egg().fileName();
  const std::string colour = main.substr(0, main.find("_main"));
  ASSERT_NE(colour, main);
  liftAndCrackThrice();
  EXPECT_EQ(egg().fileName(), colour + "_animation-3.png");
  tap(kEggMiddle);
  wait(1.5);
  EXPECT_EQ(sprite("leftHalf").fileName(), colour + "_animation-4(left-side).png");
  EXPECT_EQ(sprite("rightHalf").fileName(), colour + "_animation-4(right-side).png");
  EXPECT_TRUE(sprite("leftHalf").isVisible());
  EXPECT_TRUE(sprite("rightHalf").isVisible());
}

TEST_F(SurpriseToyTest, TheHandShowsEachStepAfterItsDelay) {
  start();
  struct Expect {
    double before, after;
    Vec2 at;
  };
  auto check = [&](const Expect& e) {
    wait(e.before);
    EXPECT_EQ(handAt(), Hint::kParkedAt);
    wait(e.after - e.before);
    EXPECT_EQ(handAt(), e.at);
  };
  check({0.9, 1.1, kButtonHint});

  tap(buttonPoint());
  EXPECT_EQ(handAt(), Hint::kParkedAt);
  wait(3.5);
  check({0.9, 1.1, kTray});

  tap(kTray);  // the crack text first, the hand 2 s later
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_FALSE(speech.empty());
  EXPECT_EQ(speech.back().args, std::vector<std::string>{"Let's crack the egg"});
  check({1.9, 2.1, kEggMiddle});

  for (int crack = 1; crack <= 3; ++crack) {
    SCOPED_TRACE(crack);
    tap(kEggMiddle);
    check({0.9, 1.1, kEggMiddle});
  }
  tap(kEggMiddle);
  wait(1.4 + 2 + 0.9);  // no hand through the shake and the reveal
  EXPECT_EQ(handAt(), Hint::kParkedAt);
  wait(0.2);
  EXPECT_EQ(handAt(), kToyHome);

  tap(kToyHome);
  EXPECT_EQ(handAt(), Hint::kParkedAt);
  wait(1.05);
  check({0.9, 1.1, kButtonHint});
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 2u);
}

// Each reveal's sparkles sit over the toy and go once they have played out.
TEST_F(SurpriseToyTest, TheRevealsSparklesAreRemovedWhenTheyFinish) {
  start();
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    runMachine();
    liftAndCrackThrice();
    tap(kEggMiddle);
    wait(1.45);
    auto* sparkles = dynamic_cast<vel::ParticleSystem*>(scenetest::findNamed(game(), "bigSparkles"));
    ASSERT_NE(sparkles, nullptr);
    EXPECT_EQ(sparkles->parent(), &game());
    EXPECT_EQ(sparkles->localZOrder(), 15);
    EXPECT_EQ(sparkles->position(), kToyHome);
    EXPECT_FLOAT_EQ(sparkles->duration(), 0.5f);
    wait(2);
    EXPECT_FALSE(sparklesLeft());
    collectToy();
  }
}

TEST_F(SurpriseToyTest, EverySetHoldsFiveDifferentToys) {
  for (uint32_t seed : {7u, 99u}) {
    SCOPED_TRACE(seed);
    vel::Random::seed(seed);
    start();
    for (int set = 1; set <= 2; ++set) {
      std::set<int> toys;
      for (int k = 1; k <= kSetSize; ++k) toys.insert(playToy());
      EXPECT_EQ(toys.size(), 5u);
      EXPECT_EQ(toys.count(0), 0u);
      wait(2.5);
    }
  }
}

// The toy's flight ends on its place on the shelf; the place sparkles 0.7 s after the tap, not
// sooner.
TEST_F(SurpriseToyTest, TheShelfPlaceSparklesWhenTheToyArrives) {
  start();
  runMachine();
  liftAndCrackThrice();
  openEgg();
  // The reveal's sparkles went off over the toy.
  ASSERT_EQ(burstsOf("bigSparkles.plist").size(), 1u);
  EXPECT_EQ(burstsOf("bigSparkles.plist")[0].at, kToyHome);
  tap(kToyHome);
  const double tapped = now() - 1.0 / 60;  // the touch went in the frame before the lift
  wait(0.6);
  EXPECT_TRUE(burstsOf("EventCompleteParticle.plist").empty()) << "the sparkle waits for the toy";
  wait(0.2);
  const auto small = burstsOf("EventCompleteParticle.plist");
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].at, kShelf[0]);
  EXPECT_NEAR(small[0].time - tapped, 0.7, 1.5 / 60);
}

// The machine's eggs lie in their places and tilts, and go back to them after every run.
TEST_F(SurpriseToyTest, TheMachineEggsReturnToTheirPlacesAfterARun) {
  start();
  auto expectHome = [&](const char* when) {
    for (int k = 1; k <= 8; ++k) {
      const auto eggs = scenetest::spritesShowing(sprite("frame"), "ST_egg" + std::to_string(k) + "_main.png");
      ASSERT_EQ(eggs.size(), 1u) << when << " egg " << k;
      EXPECT_EQ(eggs[0]->position(), kMachineEgg[k - 1]) << when << " egg " << k;
      EXPECT_FLOAT_EQ(eggs[0]->rotation(), kMachineEggAngle[k - 1]) << when << " egg " << k;
      EXPECT_FLOAT_EQ(eggs[0]->scale(), 0.25f);
    }
  };
  expectHome("at start");
  tap(buttonPoint());
  wait(1.0);
  int away = 0;
  for (int k = 1; k <= 8; ++k)
    away += scenetest::spritesShowing(sprite("frame"), "ST_egg" + std::to_string(k) + "_main.png")[0]->position() !=
            kMachineEgg[k - 1];
  EXPECT_EQ(away, 8) << "every egg tumbles";
  wait(2.6);
  expectHome("after the run");
}

// Every draw of a set, over many draws: five different toys from 1 to 23, and the draws vary.
TEST_F(SurpriseToyTest, EveryDrawnSetHoldsFiveDifferentToys) {
  start();
  std::set<std::vector<int>> sets;
  std::set<int> seen;
  for (int draw = 0; draw < 400; ++draw) {
    game().generate_toy();
    const std::vector<int> toys = SurpriseToyProbe::toyList(game());
    const std::set<int> distinct(toys.begin(), toys.end());
    ASSERT_EQ(distinct.size(), 5u) << "draw " << draw;
    ASSERT_GE(*distinct.begin(), 1) << draw;
    ASSERT_LE(*distinct.rbegin(), kToys) << draw;
    sets.insert(toys);
    seen.insert(toys.begin(), toys.end());
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kToys)) << "every toy comes up";
  EXPECT_GT(sets.size(), 390u) << "sets repeat far too often";
}

}  // namespace
