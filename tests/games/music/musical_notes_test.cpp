#include "games/music/musical_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using Game = MusicalNotes;
using scenetest::named;
using vel::Vec2;

// Where the child finds everything: buttons, pads by mode and the 21 slots of the staff.
struct Place {
  const char* name;
  Vec2 at;
};
constexpr Place kButtons[] = {{"animals", {542.5f, 356}}, {"notes", {432.5f, 356}},
                              {"vehicles", {652.5f, 356}}, {"play", {256.5f, 355}},
                              {"reset", {111.5f, 355}}};
constexpr int kPads = 6, kSlots = 21, kPlaying = 100;
Vec2 buttonAt(std::string_view name) {
  for (const Place& p : kButtons)
    if (name == p.name) return p.at;
  ADD_FAILURE() << "no button " << name;
  return {};
}
// Pads k = 1 to 6; in vehicles mode only 1 to 5, wider apart.
Vec2 padAt(int k, bool vehicles = false) {
  return vehicles ? Vec2(94 + 150.f * (k - 1), 200) : Vec2(84 + 120.f * (k - 1), 200);
}
Vec2 slotAt(int n) {
  constexpr float rowY[] = {1038, 810, 590};
  return {210 + 80.f * ((n - 1) % 7), rowY[(n - 1) / 7]};
}

class MusicalNotesTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 12;
    director().runWithScene(Game::createScene());
    wait(1);  // the pads have grown in
  }
  static Game* game() { return layer<Game>(); }
  static vel::Sprite& node(const std::string& name) { return named<vel::Sprite>(game(), name); }
  static vel::Sprite& pad(int k) { return node("pad_" + std::to_string(k)); }
  static vel::Sprite& slot(int n) { return node("slot_" + std::to_string(n)); }
  // Taps where the button shows; it must be the one the child sees there.
  void tapNode(const std::string& name) {
    const Vec2 at = buttonAt(name);
    EXPECT_TRUE(scenetest::seenAt(*game(), at, node(name)));
    tap(at);
  }
  void tapPad(int k) {
    const bool vehicles = pad(1).position() == padAt(1, true);
    EXPECT_TRUE(scenetest::seenAt(*game(), padAt(k, vehicles), pad(k))) << "pad " << k;
    tap(padAt(k, vehicles));
  }
  void mode(const char* name) {
    tapNode(name);
    wait(1);
  }
  static Vec2 hand() { return running<Game>().hints().hand().position(); }
  static int filled() {
    int n = 0;
    for (int s = 1; s <= kSlots; ++s) n += slot(s).fileName().empty() ? 0 : 1;
    return n;
  }
  // Sounds from `from` on that are recordings (the pad tap clicks left out).
  std::vector<std::string> recordedSounds(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < sounds.size(); ++i)
      if (sounds[i].rfind("MN_", 0) == 0) out.push_back(sounds[i]);
    return out;
  }
};

TEST_F(MusicalNotesTest, OpensOnTheNotePadsWithTheHandOnTheFirstAndTheInstructionSpoken) {
  start();
  for (int k = 1; k <= kPads; ++k) {
    EXPECT_EQ(pad(k).fileName(), "MusicalNotes_NotesText_" + std::to_string(k) + ".png");
    EXPECT_EQ(pad(k).position(), Vec2(84 + 120.f * (k - 1), 200));
    EXPECT_FLOAT_EQ(pad(k).scale(), 1);
  }
  // No button is greyed before the child picks a mode.
  for (const char* m : {"notes", "animals", "vehicles"}) EXPECT_EQ(node(m).color(), vel::Color3B::white()) << m;
  EXPECT_EQ(hand(), Vec2(84, 200));
  ASSERT_EQ(utterances().size(), 1u);
  EXPECT_EQ(utterances()[0].text, "Let's make some music");
  EXPECT_NEAR(utterances()[0].time, 0.5, 2.0 / 60) << "half a second after the scene was built";
  // Nothing recorded: play does nothing and there is no cancel button on screen.
  tapNode("play");
  EXPECT_TRUE(sounds.empty());
  EXPECT_LT(node("cancel").position().x, -10000);
}

TEST_F(MusicalNotesTest, TheHandShowsPadOneThenPadThreeThenPlayAndGoesWhenPlayIsPressed) {
  start();
  tapPad(1);
  frames(1);
  EXPECT_EQ(hand(), Vec2(324, 200));
  tapPad(3);
  frames(1);
  EXPECT_EQ(hand(), buttonAt("play"));
  tapPad(2);
  frames(1);
  EXPECT_EQ(hand(), buttonAt("play"));
  tapNode("play");
  frames(1);
  EXPECT_LT(hand().x, -10000);
  // Once gone it stays gone.
  tapNode("play");
  tapPad(4);
  tapNode("play");
  frames(1);
  EXPECT_LT(hand().x, -10000);
}

TEST_F(MusicalNotesTest, APadRecordsItsSoundIntoTheNextSlotAndTheTwentySecondRecordsNothing) {
  start();
  tapPad(2);
  EXPECT_EQ(count("button_tap_2.mp3"), 1u);
  EXPECT_EQ(count("MN_Notes_2.mp3"), 1u);
  const vel::Sprite& first = slot(1);
  EXPECT_EQ(first.position(), Vec2(210, 1038));
  EXPECT_EQ(first.fileName().rfind("MusicalNotes_WhiteStroke_", 0), 0u) << first.fileName();
  EXPECT_EQ(first.color(), vel::Color3B(251, 79, 251));
  const std::string stroke = "MusicalNotes_Stroke_" + first.fileName().substr(25);
  EXPECT_EQ(node("outline_1").fileName(), stroke);
  // Fits inside 76 x 104.
  EXPECT_LE(first.boundingBox().size.width, 76.01f);
  EXPECT_LE(first.boundingBox().size.height, 104.01f);
  EXPECT_TRUE(first.boundingBox().size.width > 75.9f || first.boundingBox().size.height > 103.9f);
  frames(1);
  EXPECT_EQ(node("cancel").position(), Vec2(210, 1038 + 70));

  for (int n = 2; n <= kSlots; ++n) tapPad(n % 6 + 1);
  EXPECT_EQ(filled(), 21);
  for (int n = 1; n <= kSlots; ++n) EXPECT_EQ(slot(n).position(), slotAt(n)) << "slot " << n;
  const size_t before = sounds.size();
  tapPad(4);
  EXPECT_EQ(sounds.size(), before);
  EXPECT_EQ(filled(), 21);
}

TEST_F(MusicalNotesTest, AMelodyMixingThreeModesPlaysBackInOrderInALoop) {
  start();
  tapPad(1);
  tapPad(5);
  mode("animals");
  EXPECT_EQ(node("animals").color(), vel::Color3B::white());
  EXPECT_EQ(node("notes").color(), vel::Color3B(169, 169, 169));
  EXPECT_EQ(pad(3).fileName(), "MusicalNotes_Animals_3.png");
  tapPad(3);
  mode("vehicles");
  EXPECT_EQ(pad(2).position(), Vec2(244, 200));
  tapPad(2);
  // Switching modes kept the slots.
  EXPECT_EQ(filled(), 4);
  EXPECT_EQ(slot(3).fileName(), "MusicalNotes_Animals_3.png");
  EXPECT_EQ(slot(3).color(), vel::Color3B::white());
  EXPECT_TRUE(node("outline_3").fileName().empty());

  const size_t from = sounds.size();
  tapNode("play");
  EXPECT_EQ(node("play").fileName(), "MusicalNotes_Pause-button.png");
  EXPECT_EQ(node("play").tag(), kPlaying);
  wait(0.75 * 6 + 0.1);
  EXPECT_EQ(recordedSounds(from), (std::vector<std::string>{"MN_Notes_1.mp3", "MN_Notes_5.mp3", "MN_Animals_3.mp3",
                                                           "MN_Vehicles_2.mp3", "MN_Notes_1.mp3", "MN_Notes_5.mp3"}));
  // The playing slot swells by a fifth and settles again.
  const float rest = slot(3).scale();
  float largest = 0;
  for (int f = 0; f < 60; ++f) {
    frames(1);
    largest = std::max(largest, slot(3).scale());
  }
  EXPECT_NEAR(largest, rest * 1.2f, 0.01);
  wait(0.2);
  EXPECT_NEAR(slot(3).scale(), rest, 0.001);

  tapNode("play");
  EXPECT_EQ(node("play").fileName(), "MusicalNotesplay-button.png");
  const size_t stopped = sounds.size();
  wait(3);
  EXPECT_TRUE(recordedSounds(stopped).empty());
}

TEST_F(MusicalNotesTest, ResetDuringPlaybackKeepsPauseAndStaysSilentUntilSomethingIsRecorded) {
  start();
  tapPad(1);
  tapPad(2);
  tapNode("play");
  wait(1);
  tapNode("reset");
  EXPECT_EQ(count("button_tap_3.mp3"), 1u);
  EXPECT_EQ(filled(), 0);
  EXPECT_EQ(node("play").fileName(), "MusicalNotes_Pause-button.png");
  const size_t after = sounds.size();
  wait(3);
  EXPECT_TRUE(recordedSounds(after).empty());
  frames(1);
  EXPECT_LT(node("cancel").position().x, -10000);

  tapPad(6);
  const size_t recorded = sounds.size();
  wait(1.6);
  EXPECT_EQ(recordedSounds(recorded), (std::vector<std::string>{"MN_Notes_6.mp3", "MN_Notes_6.mp3"}));
}

TEST_F(MusicalNotesTest, CancelDropsTheLastSlotAndPlaybackWrapsPastTheNewEnd) {
  start();
  for (int k = 1; k <= 5; ++k) tapPad(k);
  tapNode("play");
  wait(0.75 * 5 + 0.1);  // slot 5 has just played
  frames(1);
  tap(node("cancel").position());
  frames(1);
  tap(node("cancel").position());
  EXPECT_EQ(count("button_tap_4.mp3"), 2u);
  EXPECT_EQ(filled(), 3);
  frames(1);
  EXPECT_EQ(node("cancel").position(), slotAt(3) + Vec2(0, 70));

  const size_t from = sounds.size();
  wait(0.75 * 4);
  EXPECT_EQ(recordedSounds(from),
            (std::vector<std::string>{"MN_Notes_1.mp3", "MN_Notes_2.mp3", "MN_Notes_3.mp3", "MN_Notes_1.mp3"}));
}

TEST_F(MusicalNotesTest, InVehiclesModeTheSixthPadHasNoPictureAndTakesNoTaps) {
  start();
  mode("vehicles");
  EXPECT_TRUE(pad(6).fileName().empty());
  tap(pad(6).position());
  tap(padAt(6, true));
  EXPECT_EQ(filled(), 0);
  EXPECT_EQ(countPrefix("MN_"), 0u);
  for (int k = 1; k <= 5; ++k) {
    tapPad(k);
    EXPECT_EQ(count("MN_Vehicles_" + std::to_string(k) + ".mp3"), 1u);
  }
  // Back to notes, the sixth pad plays again.
  mode("notes");
  tapPad(6);
  EXPECT_EQ(count("MN_Notes_6.mp3"), 1u);
}

TEST_F(MusicalNotesTest, AModeButtonTappedAgainChangesNothingButItsWobble) {
  start();
  const size_t actions = pad(1).numberOfRunningActions();
  tapNode("notes");
  EXPECT_EQ(count("button_tap_1.mp3"), 1u);
  EXPECT_EQ(pad(1).numberOfRunningActions(), actions);
  EXPECT_FLOAT_EQ(pad(1).scale(), 1);
}

// A mode switch shrinks the pads at once and grows pad k back from 0.1 k s, in 0.2 s, in its
// new place: the animals at the notes' places, the vehicles wider apart.
TEST_F(MusicalNotesTest, AModeSwitchGrowsThePadsBackOneAfterAnotherInTheirNewPlaces) {
  start();
  for (const char* m : {"animals", "vehicles", "notes"}) {
    SCOPED_TRACE(m);
    const bool vehicles = std::string(m) == "vehicles";
    down(buttonAt(m));
    frames(1);
    const double switched = now();
    up(buttonAt(m));
    std::vector<bool> early(7, false), grown(7, false);
    while (now() < switched + 1) {
      for (int k = 1; k <= kPads; ++k) {
        const double t = now() - switched, start = 0.1 * k, end = start + 0.2;
        if (t < start - 1.5 / 60 && pad(k).scale() != 0) early[static_cast<size_t>(k)] = true;
        if (t > end + 1.5 / 60) grown[static_cast<size_t>(k)] = pad(k).scale() == 1;
      }
      frames(1);
    }
    for (int k = 1; k <= kPads; ++k) {
      EXPECT_FALSE(early[static_cast<size_t>(k)]) << "pad " << k << " grew before its turn";
      if (vehicles && k == 6) continue;
      EXPECT_TRUE(grown[static_cast<size_t>(k)]) << "pad " << k;
      EXPECT_EQ(pad(k).position(), padAt(k, vehicles)) << "pad " << k;
    }
  }
}

TEST_F(MusicalNotesTest, InVehiclesModeTheHandShowsTheThirdVehiclePad) {
  start();
  mode("vehicles");
  tapPad(1);
  frames(1);
  EXPECT_EQ(hand(), padAt(3, true));
  EXPECT_EQ(hand(), Vec2(394, 200));
}

}  // namespace
