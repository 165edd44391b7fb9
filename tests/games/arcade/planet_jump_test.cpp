#include "games/arcade/planet_jump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;
// What the child sees: ten rows 400 apart from y 415, three slots, the buttons by jump type.
constexpr int kRows = 10;
constexpr float kRowHeight = 400;
constexpr float kFirstRowY = 415;
constexpr std::array<float, 3> kSlotX{166, 384, 602};
constexpr Vec2 kUpButton{392, 198};
constexpr Vec2 kLeftButton{116, 198};
constexpr Vec2 kRightButton{658, 199};
constexpr std::array<Vec2, 3> kButtons{kUpButton, kLeftButton, kRightButton};
constexpr Vec2 kStandsAt{384, 465};  // 50 above the middle planet of the first row
// Slot 0, 1 or 2 picks the last letter of a planet's node name, so row 3, slot 1 is "planet3M".
constexpr char kSlotLetters[] = "LMR";
using Slots = std::array<bool, 3>;

// Rows count from 1, so the one after the last is 1 and not 0.
int nextRow(int row) { return row == kRows ? 1 : row + 1; }

class PlanetJumpTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 15;
    director().runWithScene(PlanetJump::createScene());
    frames(1);
  }
  static PlanetJump* game() { return layer<PlanetJump>(); }
  // The running game for a test that needs it: none fails the test.
  static PlanetJump& playing() { return running<PlanetJump>(); }
  static vel::Sprite* find(const std::string& name) {
    return scenetest::findAs<vel::Sprite>(game(), name);
  }
  static vel::Sprite& planet(int row, int slot) {
    return scenetest::named<vel::Sprite>(game(), "planet" + std::to_string(row) + kSlotLetters[slot]);
  }
  static vel::Sprite& character() { return scenetest::named<vel::Sprite>(game(), "character"); }
  static bool shown(int row, int slot) { return planet(row, slot).scale() != 0; }
  static Slots shownIn(int row) { return {shown(row, 0), shown(row, 1), shown(row, 2)}; }
  // The slot the character stands over, from its x.
  static int slotOfCharacter() {
    return static_cast<int>(std::lround((character().position().x - kSlotX[0]) / 218.f));
  }
  // The slot a jump of `type` from `slot` goes to; -1 and 3 are empty space.
  static int jumpTarget(int slot, int type) { return type == 0 ? slot : type == 1 ? slot - 1 : slot + 1; }
  static bool valid(int slot) { return slot >= 0 && slot <= 2; }
  // A jump type from `slot` in the row below `row` that keeps a way up for `depth` more rows.
  static std::optional<int> safeJump(int row, int slot, int depth) {
    for (int type = 0; type <= 2; ++type) {
      const int to = jumpTarget(slot, type);
      if (!valid(to) || !shown(row, to)) continue;
      if (depth == 0 || safeJump(nextRow(row), to, depth - 1)) return type;
    }
    return std::nullopt;
  }
  void press(int type) { tap(kButtons[static_cast<size_t>(type)]); }
  std::vector<std::string> spoken() const {
    std::vector<std::string> out;
    for (const auto& call : hostCalls("PlayTextToSpeech")) out.push_back(call.args.at(0));
    return out;
  }
};

// Whether `row` is one of the lines the visibility table offers for `below`.
bool offeredFor(const Slots& below, const Slots& row) {
  // Packs a row into three bits, left 1, middle 2, right 4, so left and right shown together give
  // 5.
  const int b = (below[0] ? 1 : 0) | (below[1] ? 2 : 0) | (below[2] ? 4 : 0);
  const int r = (row[0] ? 1 : 0) | (row[1] ? 2 : 0) | (row[2] ? 4 : 0);
  switch (b) {
    // Only the left planet is below, so a row with the right planet alone (4) is missing, being
    // two slots away. The case for 4 leaves out 1 for the same reason.
    case 1: return std::set<int>{1, 2, 3, 6, 5, 7}.count(r) > 0;
    case 2: return std::set<int>{1, 2, 4, 3, 5, 6, 7}.count(r) > 0;
    case 4: return std::set<int>{3, 2, 4, 6, 5, 7}.count(r) > 0;
    case 7: return r == 1 || r == 2 || r == 4;
    // Takes the rows below with two planets, which are followed by at least two. No case accepts
    // an empty row, so the ladder never breaks off.
    default: return r == 7 || r == 3 || r == 5 || r == 6;
  }
}

TEST_F(PlanetJumpTest, TheFirstFrameBuildsTenRowsOfPlanetsAndTheCharacterOnTheMiddleOne) {
  isHintShow = 1;
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"PlanetJump"});
  ASSERT_NE(find("character"), nullptr);
  int rings = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int s = 0; s < 3; ++s) {
      vel::Sprite& p = planet(row, s);
      EXPECT_EQ(p.position(), Vec2(kSlotX[static_cast<size_t>(s)], kFirstRowY + kRowHeight * (row - 1)));
      EXPECT_TRUE(p.scale() == 0 || p.scale() == 1) << "fits 300 x 200";
      ASSERT_EQ(p.childCount(), 2u) << "two rings";
      if (p.children()[0]->scale() != 0) ++rings;
      EXPECT_EQ(p.children()[0]->scale(), p.children()[1]->scale());
    }
    if (row == 1) EXPECT_EQ(shownIn(1), (Slots{true, true, true}));
    else EXPECT_TRUE(offeredFor(shownIn(row - 1), shownIn(row))) << "row " << row;
  }
  EXPECT_LE(rings, 12) << "about one planet in ten wears a ring";
  vel::Sprite& c = character();
  EXPECT_EQ(c.position(), kStandsAt);
  EXPECT_EQ(c.anchorPoint(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(c.boundingBox().size.height, 232);

  EXPECT_EQ(isHintShow, 0);
  wait(0.5);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Tap to jump over planets"});
  EXPECT_NEAR(playing().hints().hand().position().x, kUpButton.x, 0.01);
}

TEST_F(PlanetJumpTest, AButtonTouchedBeforeTheRowsExistIsIgnored) {
  whichVelmiraLevelSelected = 15;
  director().runWithScene(PlanetJump::createScene());
  // Arrives in the first frame, before the rows and the character are built.
  down(kUpButton);
  frames(1);
  up(kUpButton);
  frames(1);
  EXPECT_EQ(count("Jump.mp3"), 0u);
  ASSERT_NE(find("character"), nullptr);
  EXPECT_EQ(character().position(), kStandsAt);
  EXPECT_TRUE(shown(1, 1));

  press(0);
  EXPECT_EQ(count("Jump.mp3"), 1u);
  EXPECT_EQ(count("button_tap_3.mp3"), 1u);
}

TEST_F(PlanetJumpTest, TwelveLandingsInARowGoRoundTheRingOfRows) {
  vel::Random::seed(99);
  start();
  PlanetJump* const level = game();
  int row = 1;
  for (int jump = 1; jump <= 12; ++jump) {
    const int slot = slotOfCharacter();
    const std::optional<int> type = safeJump(nextRow(row), slot, 3);
    ASSERT_TRUE(type) << "no way up from row " << row << " slot " << slot;
    const int to = jumpTarget(slot, *type);
    const int left = row;
    row = nextRow(row);
    press(*type);
    wait(1.0);
    ASSERT_EQ(game(), level) << "fell on jump " << jump;
    // Landed 50 above the target planet, scrolled back down to where row 1 started.
    EXPECT_NEAR(character().position().x, kSlotX[static_cast<size_t>(to)], 0.01) << jump;
    EXPECT_NEAR(character().position().y, 465, 0.01) << jump;
    EXPECT_NEAR(planet(row, to).position().y, 415, 0.01) << jump;
    for (int s = 0; s < 3; ++s) EXPECT_EQ(planet(left, s).scale(), 0) << "the row left shrinks away";
    if (*type != 0) {
      EXPECT_EQ(character().isFlippedX(), *type == 1) << "faces the way it jumped";
    }
    if (jump == 10) {
      EXPECT_EQ(row, 1) << "after row 10 comes row 1 again";
    }
  }
  EXPECT_EQ(count("Jump.mp3"), 12u);
  EXPECT_TRUE(spoken().empty()) << "no hint speech and no fall";

  // Rows that went off the bottom were rebuilt on top: one ladder, 400 apart, from two rows
  // below the character upward; from the character's row up, each row is a line of the table
  // for the row below.
  std::vector<float> ys;
  for (int r = 1; r <= kRows; ++r) {
    for (int s = 1; s < 3; ++s) EXPECT_EQ(planet(r, s).position().y, planet(r, 0).position().y);
    ys.push_back(planet(r, 0).position().y);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_NEAR(ys.front(), 415 - 2 * kRowHeight, 0.01);
  for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], kRowHeight, 0.01);
  for (int r = row, n = 0; n < kRows - 3; r = nextRow(r), ++n)
    EXPECT_TRUE(offeredFor(shownIn(r), shownIn(nextRow(r)))) << "row " << nextRow(r);
}

TEST_F(PlanetJumpTest, AJumpRightFromTheRightSlotFallsAndTheLevelStartsAgain) {
  // A seed whose second row shows its right planet, so the first jump can land there.
  for (uint32_t seed = 1;; ++seed) {
    ASSERT_LT(seed, 50u);
    vel::Random::seed(seed);
    if (seed == 1) start();
    else director().replaceScene(PlanetJump::createScene());
    frames(2);
    if (shown(2, 2)) break;
  }
  press(2);
  wait(1.0);
  ASSERT_EQ(slotOfCharacter(), 2);
  ASSERT_TRUE(spoken().empty());

  const size_t screens = hostCalls("storeScreenName").size();
  press(2);
  wait(0.55);
  EXPECT_EQ(spoken(), std::vector<std::string>{"oh! No"});
  const float y = character().position().y;
  wait(0.1);
  EXPECT_LT(character().position().y, y) << "falling";
  press(0);  // input stays off while falling
  EXPECT_EQ(count("Jump.mp3"), 2u);

  for (int f = 0; f < 5 * 60 && hostCalls("storeScreenName").size() == screens; ++f) frames(1);
  ASSERT_EQ(hostCalls("storeScreenName").size(), screens + 1) << "a fresh level";
  wait(1);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(character().position(), kStandsAt);
  EXPECT_EQ(shownIn(1), (Slots{true, true, true}));
  press(0);
  EXPECT_EQ(count("Jump.mp3"), 3u) << "input is back in the fresh level";
}

TEST_F(PlanetJumpTest, ASecondButtonTouchDuringAJumpIsIgnored) {
  vel::Random::seed(3);
  start();
  const std::optional<int> type = safeJump(2, 1, 1);
  ASSERT_TRUE(type);
  press(*type);
  // A second finger and then the first, on the other buttons, in the air and while scrolling.
  const vel::TouchPoint second{1, kLeftButton};
  director().touchesBegan({&second, 1});
  frames(1);
  director().touchesEnded({&second, 1});
  wait(0.3);
  press(2);
  wait(0.3);
  press(1);
  wait(0.3);
  EXPECT_EQ(count("Jump.mp3"), 1u);
  EXPECT_NEAR(character().position().x, kSlotX[static_cast<size_t>(jumpTarget(1, *type))], 0.01);
  EXPECT_NEAR(character().position().y, 465, 0.01);
  EXPECT_TRUE(spoken().empty());
  press(0);
  EXPECT_EQ(count("Jump.mp3"), 2u) << "input returns 0.5 s after the landing";
}

TEST_F(PlanetJumpTest, TheTwoBackgroundsDriftDownAndTakeTurnsOnTop) {
  start();
  std::vector<vel::Sprite*> bgs;
  for (const auto& c : playing().children())
    if (auto* s = dynamic_cast<vel::Sprite*>(c.get()); s && s->fileName() == "PlanetJump_bg.png") bgs.push_back(s);
  ASSERT_EQ(bgs.size(), 2u);
  const float h = bgs[0]->contentSize().height;
  EXPECT_NEAR(bgs[1]->position().y - bgs[0]->position().y, h, 0.01);
  const float y0 = bgs[0]->position().y;
  wait(10);
  EXPECT_NEAR(bgs[0]->position().y, y0 - 100, 0.5);
  int wraps = 0;
  float last = bgs[0]->position().y;
  for (int f = 0; f < 400 * 60; ++f) {
    frames(1);
    const float lo = std::min(bgs[0]->position().y, bgs[1]->position().y);
    const float hi = std::max(bgs[0]->position().y, bgs[1]->position().y);
    ASSERT_NEAR(hi - lo, h, 0.5);
    // Together they always cover the design space.
    ASSERT_LE(lo - h / 2, 0);
    ASSERT_GE(hi + h / 2, 1366);
    if (bgs[0]->position().y > last + 1) ++wraps;
    last = bgs[0]->position().y;
  }
  // 400 s at 10 a second is 4000 units: with the wrap at -1000, one turn for each picture height
  // after the first 1683 (the first picture's fall from 683 to -1000).
  // 400 s at 10 a second is 4000 units; the first picture turns after falling from 583 to -1000,
  // then again each time it has fallen both pictures' height.
  EXPECT_EQ(wraps, 1 + static_cast<int>((4000 - (y0 - 100 + 1000)) / (2 * h))) << "picture height " << h;
}

// A shown planet of the row below reaches the same slot and the ones beside it.
bool withinReach(const Slots& below, const Slots& row) {
  for (int b = 0; b < 3; ++b)
    for (int r = 0; r < 3; ++r)
      if (below[static_cast<size_t>(b)] && row[static_cast<size_t>(r)] && std::abs(b - r) <= 1) return true;
  return false;
}

// Every row, as first built and as rebuilt on top while the character climbs, shows at least
// one planet that a jump from a shown planet of the row below reaches: over many seeds, so
// every line of the table comes up.
TEST_F(PlanetJumpTest, EveryRowKeepsAPlanetWithinReachOverManySeeds) {
  std::set<std::pair<int, int>> linesSeen;  // (below, row) as slot masks
  auto mask = [](const Slots& s) { return (s[0] ? 1 : 0) | (s[1] ? 2 : 0) | (s[2] ? 4 : 0); };
  auto checkLadder = [&](int from, unsigned seed, int jump) {
    for (int r = from, n = 0; n < kRows - 3; r = nextRow(r), ++n) {
      const Slots below = shownIn(r), above = shownIn(nextRow(r));
      linesSeen.insert({mask(below), mask(above)});
      if (!withinReach(below, above)) {
        ADD_FAILURE() << "seed " << seed << " after jump " << jump << ": row " << nextRow(r) << " shows "
                      << mask(above) << " above " << mask(below);
        return false;
      }
    }
    return true;
  };
  // Built rows on many seeds; rebuilt ones on fewer climbs (a second of game time a jump).
  for (unsigned seed = 1; seed <= 30; ++seed) {
    vel::Random::seed(seed);
    if (seed == 1)
      start();
    else
      director().replaceScene(PlanetJump::createScene());
    frames(2);
    ASSERT_NE(game(), nullptr);
    int row = 1;
    ASSERT_TRUE(checkLadder(1, seed, 0));
    // Climb on, through the ring and its rebuilt rows, as far as the planets allow.
    for (int jump = 1; jump <= (seed <= 8 ? 14 : 0); ++jump) {
      const std::optional<int> type = safeJump(nextRow(row), slotOfCharacter(), 2);
      if (!type) break;  // a dead end for this climber: the property is about the rows
      row = nextRow(row);
      press(*type);
      wait(1.0);
      ASSERT_NEAR(character().position().y, kStandsAt.y, 0.01) << "seed " << seed;
      if (!checkLadder(row, seed, jump)) break;
    }
  }
  // Every line of the table came up at least once.
  EXPECT_EQ(linesSeen.size(), 6u + 7u + 6u + 3u * 4u + 3u) << "pairs of (row below, row) seen";
}

}  // namespace
