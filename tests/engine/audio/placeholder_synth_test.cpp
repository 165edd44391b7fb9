/*
 * Sounds are made from file names alone and judged by peak, length and zero-crossing pitch.
 * Classification is tested on its own; the rendered samples are then held to the traits of their
 * kind, such as scale pitches for notes, a rise and fall for animals and low pitch for buzzes and
 * vehicles. One sample rate serves throughout, because the pitch estimate and the length limits
 * both depend on it.
 */
#include "engine/audio/placeholder_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "tests/engine/audio/audio_fixture.h"

namespace vel::synth {
namespace {

constexpr int kRate = 44100;

// Measures at most the first 0.25 s. It counts sign changes, so overtones strong enough to add
// crossings would raise the result.
double measuredHz(std::string_view name) {
  const auto s = synthesizeEffect(name, kRate);
  return test::zeroCrossingHz(std::span<const float>(s), kRate);
}

float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(PlaceholderSynth, NumberedNotesClimbAMajorScaleFromC5) {
  // C5 D5 E5 F5 G5 A5 B5 C6 D6, in hertz.
  const double expected[] = {523.25, 587.33, 659.26, 698.46, 783.99, 880.0, 987.77, 1046.5, 1174.66};
  double previous = 0;
  // Note 8 is an octave above note 1 (2 x 523.25 = 1046.5), so notes 8 and 9 cover the step into
  // the next octave.
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "MN_Notes_" + std::to_string(n) + ".mp3";
    EXPECT_NEAR(noteFrequency(n), expected[n - 1], 0.01) << name;
    const double hz = measuredHz(name);
    // Neighbouring semitones lie about 6% apart, so a 2% tolerance still tells them from each
    // other.
    EXPECT_NEAR(hz, expected[n - 1], expected[n - 1] * 0.02) << name;
    EXPECT_GT(hz, previous) << name;
    previous = hz;
  }
}

TEST(PlaceholderSynth, ClassifiesByName) {
  struct Case {
    const char* name;
    PlaceholderKind kind;
  };
  // A numbered kind needs digits right after its prefix: "MN_Notes_" and "MN_Notes_x2" both fall
  // back to Generic. Folders and letter case do not matter, as the mn_notes_12 entry shows.
  const Case cases[] = {
      {"MN_Notes_3.mp3", PlaceholderKind::Note},       {"Quosel/MusicalNotes/mn_notes_12.mp3", PlaceholderKind::Note},
      {"MN_Notes_.mp3", PlaceholderKind::Generic},     {"MN_Notes_x2.mp3", PlaceholderKind::Generic},
      {"notes.mp3", PlaceholderKind::Generic},         {"MN_Animals_2.mp3", PlaceholderKind::Animal},
      {"MN_Vehicles_5.mp3", PlaceholderKind::Vehicle}, {"MN_Animals_.mp3", PlaceholderKind::Generic},
      {"appreciation_sound_10.mp3", PlaceholderKind::Chime}, {"particles_7.mp3", PlaceholderKind::Chime},
      {"wrong_item.mp3", PlaceholderKind::Buzz},       {"wrong_item1.mp3", PlaceholderKind::Buzz},
      {"fail.mp3", PlaceholderKind::Buzz},             {"button_tap_1.mp3", PlaceholderKind::Generic},
  };
  for (const auto& c : cases) EXPECT_EQ(classify(c.name), c.kind) << c.name;
  EXPECT_EQ(noteNumber("MN_Notes_12.mp3"), 12);
}

TEST(PlaceholderSynth, SoundFollowsTheNameAndStaysInRange) {
  const char* names[] = {"button_tap_1.mp3", "button_tap_2.mp3", "appreciation_sound_3.mp3", "particles_1.mp3",
                         "wrong_item.mp3",   "fail.mp3",         "MN_Notes_1.mp3",           "dog_bark3.mp3"};
  for (const char* name : names) {
    const auto s = synthesizeEffect(name, kRate);
    // Rendering a name twice must give identical samples, so variation may come from the name but
    // not from changing random state.
    EXPECT_EQ(s, synthesizeEffect(name, kRate)) << name;
    // At this rate the length must lie between 2205 and 44100 samples, that is 0.05 s and one
    // second, both excluded.
    EXPECT_GT(s.size(), kRate / 20u) << name;
    EXPECT_LT(s.size(), static_cast<size_t>(kRate)) << name;
    EXPECT_GT(peak(s), 0.1f) << name;
    EXPECT_LE(peak(s), 1.0f) << name;
  }
  // Only the number differs, so the name itself has to shape the sound.
  EXPECT_NE(synthesizeEffect("button_tap_1.mp3", kRate), synthesizeEffect("button_tap_2.mp3", kRate));
  EXPECT_GT(measuredHz("appreciation_sound_3.mp3"), 1200.0);
  EXPECT_GT(measuredHz("particles_1.mp3"), 1200.0);
  EXPECT_LT(measuredHz("wrong_item.mp3"), 200.0);
  EXPECT_LT(measuredHz("fail.mp3"), 200.0);
}

// Zero-crossing pitch of the part of s from `from` to `to` (shares of its length).
double segmentHz(const std::vector<float>& s, double from, double to) {
  // Shares rather than seconds let sounds of different lengths be compared at the same stage: 0.4
  // to 0.6 of 20000 samples is 8000 up to 12000.
  const auto begin = static_cast<size_t>(from * static_cast<double>(s.size()));
  const auto end = static_cast<size_t>(to * static_cast<double>(s.size()));
  const std::span<const float> part(s.data() + begin, end - begin);
  // Passing the part's own duration lifts the default 0.25 s cap, so the whole segment counts.
  return test::zeroCrossingHz(part, kRate, 1, static_cast<double>(part.size()) / kRate);
}

TEST(PlaceholderSynth, AnimalVoicesGlideVehiclesRumbleAndNeitherPassesForANote) {
  std::vector<std::vector<float>> all;
  for (int n = 1; n <= 6; ++n) {
    const std::string animal = "MN_Animals_" + std::to_string(n) + ".mp3";
    const std::string vehicle = "MN_Vehicles_" + std::to_string(n) + ".mp3";
    const auto a = synthesizeEffect(animal, kRate);
    const auto v = synthesizeEffect(vehicle, kRate);
    for (const auto* s : {&a, &v}) {
      EXPECT_GT(peak(*s), 0.1f) << n;
      EXPECT_LE(peak(*s), 1.0f) << n;
      EXPECT_LT(s->size(), static_cast<size_t>(kRate)) << n;
    }
    // A note holds its pitch; a voice climbs a good way into its middle and comes back down.
    const double start = segmentHz(a, 0.05, 0.2), middle = segmentHz(a, 0.4, 0.6), end = segmentHz(a, 0.8, 0.95);
    // A voice that starts at 400 Hz must pass 480 Hz in its middle; a held pitch has a ratio near
    // 1 and fails.
    EXPECT_GT(middle, start * 1.2) << animal;
    EXPECT_GT(middle, end * 1.2) << animal;
    // Vehicles sit far below the scale, which starts at C5.
    EXPECT_LT(measuredHz(vehicle), 300.0) << vehicle;
    all.push_back(a);
    all.push_back(v);
  }
  for (int n = 1; n <= 6; ++n) all.push_back(synthesizeEffect("MN_Notes_" + std::to_string(n) + ".mp3", kRate));
  // Six animals, six vehicles and six notes make 18 sounds, and each pair is compared once.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
  // The glide checks depend on the segment measure, so it is also tried on a steady pitch: note 6
  // is A5, 880 Hz.
  const double middleA = segmentHz(synthesizeEffect("MN_Notes_6.mp3", kRate), 0.4, 0.6);
  EXPECT_NEAR(middleA, 880.0, 20.0);
}

TEST(PlaceholderSynth, MusicLoopIsSoftSeveralSecondsAndSeamless) {
  const auto s = synthesizeMusicLoop(kRate);
  EXPECT_GE(s.size(), 4u * kRate);
  EXPECT_GT(peak(s), 0.05f);
  EXPECT_LT(peak(s), 0.9f);
  // Across the loop point the wave moves no more than between any two neighbours.
  float maxStep = 0;
  // The yardstick comes from the signal itself, so no fixed threshold has to match its loudness or
  // pitch.
  for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
}

}  // namespace
}  // namespace vel::synth
