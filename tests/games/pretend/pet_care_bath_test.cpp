// Pet care's bath page: soap, sponge, shower and towel, the bar of each stage, and back home.
#include <cmath>
#include <string>
#include <vector>

#include "pet_care_fixture.h"

namespace petcaretest {
namespace {

// The stages by the tool index: soap, sponge, shower, towel, then done.
enum Stage { kSoap = 0, kSponge = 1, kShower = 2, kTowel = 3, kBathDone = 4 };
constexpr Vec2 kToolHome{361, 298};
constexpr Vec2 kTowelHome{361, 275};
constexpr Vec2 kDirt[] = {{397, 966}, {252, 802}, {458, 601}, {283, 577}};
constexpr Vec2 kWash[] = {{462, 989}, {396, 965}, {374, 943}, {317, 989}, {202, 1008}, {282, 845},
                          {251, 798}, {445, 808}, {517, 728}, {367, 679}, {274, 722}, {551, 593},
                          {457, 600}, {284, 577}, {413, 586}, {216, 584}};
// The soap sensor sits 30 left of and 70 above the finger; the drop marker 50 above the dirt.
Vec2 soapFingerFor(Vec2 dirt) { return {dirt.x + 30, dirt.y - 20}; }

class PetCareBathTest : public PetCareTest {
 protected:
  // Rubs every wash point until the stage is over (or the finger has done `perPoint` moves at
  // each); returns the bar after each frame while the stage lasted.
  std::vector<float> rubAllWashPoints(int stage, int perPoint) {
    std::vector<float> bars;
    for (Vec2 at : kWash) {
      for (int i = 0; i < perPoint && toolIndex(pet()) == stage; ++i) {
        rub(at, 1);
        if (toolIndex(pet()) == stage) bars.push_back(bar());
      }
    }
    return bars;
  }
  // Values the wash stages show: 6.25 on top of a whole counter that grew by 6 a step.
  static void expectTruncatedSteps(const std::vector<float>& bars) {
    float highest = 0;
    for (float v : bars) {
      if (v == 0) continue;
      EXPECT_FLOAT_EQ(std::fmod(v - 6.25f, 6.f), 0.f) << v;
      highest = std::max(highest, v);
    }
    // At most the fifteenth step's 90.25 shows: the sixteenth (96.25) completes the stage, which
    // sets 100 in the same movement.
    EXPECT_GE(highest, 84.25f);
    EXPECT_LE(highest, 90.25f);
  }
};

TEST_F(PetCareBathTest, FullBathFromSoapToHome) {
  open(kHome);
  wait(0.6);
  tap({648, 840});
  PetCare& p = afterFade();
  ASSERT_EQ(needNumber(p), kBath);
  EXPECT_FALSE(bubble(p).isVisible());
  EXPECT_EQ(puppy(p).position(), Vec2(374, 527));
  EXPECT_EQ(puppy(p).localZOrder(), 1);
  EXPECT_EQ(puppy(p).currentAnimationName(), "1_dirt body Bath");
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(dirt(p, i).isVisible());
  wait(0.3);
  EXPECT_EQ(speech().back(), "Apply soap on the dirt");
  EXPECT_FLOAT_EQ(tool(p, kSoap).scale(), 1);

  // --- soap: one drop per patch, 25 each ---
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const int i = 5 - n;  // from the bottom up
    wait(1.0);            // the bottle is home again
    const size_t picks = count("toolPickUp.mp3"), falls = count("fallingTools.mp3");
    press(kToolHome, soapFingerFor(kDirt[i - 1]));
    EXPECT_EQ(count("toolPickUp.mp3"), picks + 1);
    EXPECT_EQ(count("drop.mp3"), static_cast<size_t>(n));
    EXPECT_TRUE(isBusy(p));
    EXPECT_EQ(dirt(p, i).tag(), -1);
    // During the drop the bottle is not dragged and the release is ignored.
    move({600, 400});
    frames(1);
    EXPECT_NE(tool(p, kSoap).position(), Vec2(600, 400));
    lift({600, 400});
    EXPECT_EQ(count("fallingTools.mp3"), falls);
    wait(0.7);
    EXPECT_TRUE(soapSpread(p, i).isVisible());
    wait(0.6);
    EXPECT_FALSE(isBusy(p));
    EXPECT_EQ(dirt(p, i).tag(), 1);
    if (n < 4) {
      EXPECT_FLOAT_EQ(bar(), 25.f * n);
    }
    if (n == 3) {
      // A soaped patch takes no second drop; the bottle falls back home.
      wait(1.0);
      press(kToolHome, soapFingerFor(kDirt[i - 1]));
      EXPECT_EQ(count("drop.mp3"), 3u);
      lift(soapFingerFor(kDirt[i - 1]));
      EXPECT_EQ(count("fallingTools.mp3"), 1u);
    }
  }
  EXPECT_EQ(toolIndex(p), kSponge);
  EXPECT_FLOAT_EQ(bar(), 100);
  wait(0.6);
  EXPECT_EQ(celebrations(), 1u);

  // --- sponge: every patch scrubbed into its four foam patches ---
  wait(1.4);
  EXPECT_FLOAT_EQ(bar(), 0);
  EXPECT_EQ(speech().back(), "Use the sponge to scrub the puppy");
  EXPECT_FLOAT_EQ(tool(p, kSponge).scale(), 1);
  press(kToolHome, kDirt[0]);
  EXPECT_EQ(tool(p, kSponge).fileName(), "PC_Bath_tool_2_use.png");
  EXPECT_EQ(puppy(p).currentAnimationName(), "2_Body soap apply");
  wait(0.3);
  for (int i = 1; i <= 4; ++i) expectArrowAt(*arrowHint(p, i).arrow(0), kDirt[i - 1]);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    rub(kDirt[i - 1], i == 1 ? 22 : 23);  // the pick-up's move was the first patch's first step
    EXPECT_EQ(dirt(p, i).tag(), 1);
    rub(kDirt[i - 1], 1);
    EXPECT_FALSE(dirt(p, i).isVisible());
    EXPECT_EQ(dirt(p, i).tag(), 2);
    for (int k = 4 * i - 3; k <= 4 * i; ++k) {
      EXPECT_TRUE(foam(p, k).isVisible());
      EXPECT_EQ(foam(p, k).opacity(), 230);
      EXPECT_EQ(foam(p, k).tag(), 1);
    }
    EXPECT_FLOAT_EQ(bar(), i < 4 ? 25.f * i : 100.f);
  }
  EXPECT_EQ(toolIndex(p), kShower);
  EXPECT_FALSE(isHolding(p));
  lift(kDirt[3]);  // the drag ended with the stage
  EXPECT_EQ(count("fallingTools.mp3"), 1u);  // only the second drop on a soaped patch
  wait(0.6);
  EXPECT_EQ(celebrations(), 5u);  // four small ones, no large one

  // --- shower: rinse the foam into drops ---
  wait(1.4);
  EXPECT_EQ(speech().back(), "Give the puppy a nice shower");
  press(kToolHome, kWash[0]);
  EXPECT_EQ(tool(p, kShower).fileName(), "PC_Bath_tool_3_use.png");
  EXPECT_EQ(puppy(p).currentAnimationName(), "3_Body shower");
  ASSERT_FALSE(effects.empty());
  EXPECT_EQ(effects.back().file, "shower (2).mp3");
  EXPECT_TRUE(effects.back().loop);
  EXPECT_TRUE(showerSpray(p).isActive());
  std::vector<float> bars = rubAllWashPoints(kShower, 30);
  EXPECT_EQ(toolIndex(p), kTowel);
  EXPECT_FLOAT_EQ(bar(), 100);
  expectTruncatedSteps(bars);
  for (int k = 1; k <= 16; ++k) {
    EXPECT_FALSE(foam(p, k).isVisible());
    EXPECT_TRUE(waterDrop(p, k).isVisible());
  }
  EXPECT_FALSE(showerSpray(p).isActive());
  EXPECT_EQ(stopAllTimes.size(), 1u);
  lift(kWash[15]);
  wait(0.6);
  EXPECT_EQ(celebrations(), 6u);

  // --- towel: wipe the drops, then home with the finger still down ---
  wait(1.4);
  EXPECT_EQ(speech().back(), "Wipe the puppy using the towel");
  press(kTowelHome, kWash[0]);
  EXPECT_EQ(tool(p, kTowel).fileName(), "PC_Bath_tool_4_use.png");
  EXPECT_EQ(puppy(p).currentAnimationName(), "4_towel Rubbing");
  bars = rubAllWashPoints(kTowel, 30);
  EXPECT_GE(count("cloth.mp3"), 1u);
  expectTruncatedSteps(bars);
  EXPECT_EQ(toolIndex(p), kBathDone);
  EXPECT_FLOAT_EQ(bar(), 100);
  const double doneAt = director().totalTime();
  const double done = now();
  rub(kWash[0], 33);  // 0.55 s
  EXPECT_EQ(speech().back(), "The puppy is nice and clean");
  EXPECT_TRUE(table(p).isVisible());
  rub(kWash[0], 45);  // 1.3 s
  EXPECT_FALSE(table(p).isVisible());
  EXPECT_FALSE(tool(p, kTowel).isVisible());
  EXPECT_EQ(celebrations(), 7u);  // the towel's, 1 s after the last drop
  // The soap's, the shower's and the towel's over the middle; the sponge's four over the dirt.
  const auto big = burstsOf("LevelCompleteParticle.plist");
  ASSERT_EQ(big.size(), 3u);
  for (const auto& b : big) EXPECT_EQ(b.at, kMiddle);
  EXPECT_NEAR(big[2].time - done, 1.0, 2.0 / 60);
  const auto small = burstsOf("EventCompleteParticle.plist");
  ASSERT_EQ(small.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(small[i].at, kDirt[i]) << "patch " << i + 1;
  untilFade(2);
  EXPECT_NEAR(director().totalTime() - doneAt, 2.75, 0.05);
  EXPECT_FLOAT_EQ(p.panel().getProgressValue(), 0);
  EXPECT_EQ(petcare_page_no, kHome);
  lift(kWash[0]);
  PetCare& home = afterFade();
  EXPECT_NE(needNumber(home), kBath);
}

TEST_F(PetCareBathTest, AMovingToolCannotBePicked) {
  PetCare& p = open(kBath);
  wait(0.25);  // the soap is still growing
  tap(kToolHome);
  EXPECT_EQ(count("toolPickUp.mp3"), 0u);

  wait(0.5);
  press(kToolHome, {650, 1200});
  EXPECT_TRUE(isHolding(p));
  lift({650, 1200});
  EXPECT_EQ(count("fallingTools.mp3"), 1u);
  frames(6);  // on its way home
  tap(tool(p, kSoap).position());
  EXPECT_EQ(count("toolPickUp.mp3"), 1u);

  // While it tips over a patch.
  wait(0.5);
  press(kToolHome, soapFingerFor(kDirt[0]));
  ASSERT_TRUE(isBusy(p));
  lift(soapFingerFor(kDirt[0]));
  frames(3);
  tap(tool(p, kSoap).position());
  EXPECT_EQ(count("toolPickUp.mp3"), 2u);

  // Home and still, it can.
  wait(2);
  tap(kToolHome);
  EXPECT_EQ(count("toolPickUp.mp3"), 3u);
}

// The next tool waits at scale 0 before it grows in: until then it takes no finger; and a
// held tool belongs to its one finger.
TEST_F(PetCareBathTest, OnlyAShownToolInPlaceCanBePickedAndByOneFingerAtATime) {
  PetCare& p = open(kBath);
  wait(0.6);
  for (int i = 1; i <= 4; ++i) {
    press(kToolHome, soapFingerFor(kDirt[i - 1]));
    lift(soapFingerFor(kDirt[i - 1]));
    wait(i < 4 ? 1.8 : 1.3);
  }
  ASSERT_EQ(toolIndex(p), kSponge);
  const size_t picks = count("toolPickUp.mp3");
  for (int f = 0; f < 30 && tool(p, kSponge).scale() == 0; ++f) {
    tap(kToolHome);
    EXPECT_EQ(count("toolPickUp.mp3"), picks) << "picked at scale 0";
  }
  wait(1.5);
  press(kToolHome, kDirt[0]);
  for (Vec2 d : kDirt) rub(d, 24);
  lift(kDirt[3]);
  wait(1.8);
  ASSERT_EQ(toolIndex(p), kShower);

  press(kToolHome, kWash[0]);
  ASSERT_EQ(count("shower (2).mp3"), 1u);
  const vel::TouchPoint second{1, tool(p, kShower).position()};
  director().touchesBegan({&second, 1});
  frames(1);
  EXPECT_EQ(count("shower (2).mp3"), 1u) << "a second finger started a second loop";
  director().touchesEnded({&second, 1});
  frames(1);
  EXPECT_TRUE(isHolding(p)) << "the other finger's lift leaves the tool held";
  EXPECT_TRUE(showerSpray(p).isActive());
  up(kWash[0]);
  frames(1);
  EXPECT_FALSE(showerSpray(p).isActive());
}

TEST_F(PetCareBathTest, ReleasingTheShowerStopsSprayAndSoundAtOnce) {
  PetCare& p = open(kBath);
  wait(0.6);
  for (int i = 1; i <= 4; ++i) {
    press(kToolHome, soapFingerFor(kDirt[i - 1]));
    lift(soapFingerFor(kDirt[i - 1]));
    wait(1.8);
  }
  wait(1.5);  // the sponge has grown
  press(kToolHome, kDirt[0]);
  for (Vec2 d : kDirt) rub(d, 24);
  lift(kDirt[3]);
  wait(1.8);
  ASSERT_EQ(toolIndex(p), kShower);

  for (int pick = 1; pick <= 2; ++pick) {
    SCOPED_TRACE(pick);
    stopAllTimes.clear();
    press(kToolHome, kWash[0]);
    ASSERT_TRUE(isHolding(p));
    EXPECT_EQ(count("shower (2).mp3"), static_cast<size_t>(pick));
    EXPECT_TRUE(showerSpray(p).isActive());
    EXPECT_EQ(showerSpray(p).position(), Vec2(100, tool(p, kShower).contentSize().height - 50));
    rub(kWash[0], 5);
    EXPECT_TRUE(showerSpray(p).isActive());
    ASSERT_TRUE(stopAllTimes.empty());
    up(kWash[0]);
    frames(1);  // the release's own frame
    EXPECT_FALSE(showerSpray(p).isActive());
    EXPECT_EQ(stopAllTimes.size(), 1u);
    EXPECT_EQ(tool(p, kShower).fileName(), "PC_Bath_tool_3.png");
    wait(0.6);
  }
}

}  // namespace
}  // namespace petcaretest
