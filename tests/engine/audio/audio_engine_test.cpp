#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "tests/engine/audio/audio_fixture.h"

namespace vel {
namespace {

using Kind = AudioEvent::Kind;

std::vector<int16_t> speech(double seconds, int rate) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
  return s;
}

class AudioEngineTest : public test::AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    engine_.setObserver([this](const AudioEvent& e) { events_.push_back(e); });
  }
  AudioEngine engine_;
  std::vector<AudioEvent> events_;
};

// ---- ids and observer events: the same with a device (dummy driver) and muted ----

class AudioEngineModes : public AudioEngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioEngineModes, IdsStartAtOneAndNeverRepeat) {
  EXPECT_EQ(engine_.init(GetParam()), !GetParam());
  std::vector<int> ids;
  for (int i = 0; i < 60; ++i) {
    ids.push_back(i % 5 == 4 ? engine_.playPcm(speech(0.1, 22050), 22050) : engine_.playEffect("tap.mp3", i % 7 == 0));
    if (i % 9 == 0) engine_.stopEffect(ids.back());
    if (i % 20 == 19) engine_.stopAllEffects();
  }
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<int>(i) + 1);
}

TEST_P(AudioEngineModes, ObserverHearsEveryCallInOrder) {
  engine_.init(GetParam());
  engine_.playBackgroundMusic("VelmiraBG.mp3", true);
  const int a = engine_.playEffect("button_tap_1.mp3");
  const int b = engine_.playEffect("mop.mp3", true, 1.5f, -0.5f, 0.5f);
  engine_.stopEffect(a);
  engine_.pauseAllEffects();
  engine_.resumeAllEffects();
  const int c = engine_.playPcm(speech(0.2, 16000), 16000, 1.0f);
  engine_.stopAllEffects();
  engine_.stopEffect(b);  // already stopped: still reported
  engine_.pauseBackgroundMusic();
  engine_.playBackgroundMusic("VelmiraBG.mp3", true);  // keeps the same music going
  engine_.stopBackgroundMusic();

  const std::vector<AudioEvent> expected = {
      {Kind::MusicStarted, "VelmiraBG.mp3", true, 0},
      {Kind::EffectStarted, "button_tap_1.mp3", false, 1},
      {Kind::EffectStarted, "mop.mp3", true, 2},
      {Kind::EffectStopped, "", false, 1},
      {Kind::EffectsPaused, "", false, 0},
      {Kind::EffectsResumed, "", false, 0},
      {Kind::PcmStarted, "", false, 3},
      {Kind::AllEffectsStopped, "", false, 0},
      {Kind::EffectStopped, "", false, 2},
      {Kind::MusicPaused, "", false, 0},
      {Kind::MusicResumed, "", false, 0},
      {Kind::MusicStarted, "VelmiraBG.mp3", true, 0},
      {Kind::MusicStopped, "", false, 0},
  };
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 3);
  ASSERT_EQ(events_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(events_[i], expected[i]) << "event " << i;
  EXPECT_FALSE(engine_.isBackgroundMusicPlaying());
}

INSTANTIATE_TEST_SUITE_P(DeviceAndMuted, AudioEngineModes, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Muted" : "Device"; });

TEST_F(AudioEngineTest, FailingDeviceRunsSilentlyAndCanOpenLater) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(engine_.init());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(engine_.hasDevice());
  EXPECT_EQ(engine_.playEffect("tap.mp3"), 1);
  EXPECT_FALSE(engine_.isEffectPlaying(1));
  engine_.playBackgroundMusic("VelmiraBG.mp3");
  EXPECT_TRUE(engine_.isBackgroundMusicPlaying());  // logically, without a device
  EXPECT_EQ(warningsMentioning("tap.mp3"), 1);      // missing files are reported all the same

  ASSERT_TRUE(engine_.init());
  EXPECT_EQ(engine_.playEffect("tap.mp3"), 2);
  EXPECT_TRUE(engine_.isEffectPlaying(2));
  engine_.shutdown();
  EXPECT_EQ(engine_.playEffect("tap.mp3"), 3);
  EXPECT_FALSE(engine_.isEffectPlaying(3));
}

// ---- with the dummy device ----

TEST_F(AudioEngineTest, StopEndsOneEffectAndStopAllEndsEveryEffectButNotTheMusic) {
  ASSERT_TRUE(engine_.init());
  writeWav("long.wav", 3.0, 300);
  engine_.playBackgroundMusic("VelmiraBG.mp3");
  const int a = engine_.playEffect("long.wav");
  const int b = engine_.playEffect("long.wav", true);
  const int c = engine_.playPcm(speech(2.0, 22050), 22050, 0.8f);
  ASSERT_TRUE(engine_.isEffectPlaying(a) && engine_.isEffectPlaying(b) && engine_.isEffectPlaying(c));
  engine_.stopEffect(c);
  EXPECT_FALSE(engine_.isEffectPlaying(c));
  EXPECT_TRUE(engine_.isEffectPlaying(a) && engine_.isEffectPlaying(b));
  engine_.stopEffect(a + 1000);  // unknown ids are harmless
  engine_.stopAllEffects();
  EXPECT_EQ(engine_.liveEffectCount(), 0);
  EXPECT_FALSE(engine_.isEffectPlaying(a) || engine_.isEffectPlaying(b));
  EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
  EXPECT_FALSE(engine_.isEffectPlaying(engine_.playPcm({}, 22050, 1.0f)));
}

TEST_F(AudioEngineTest, FullChannelsCutTheOldestOneShotNeverALoopOrTheMusic) {
  ASSERT_TRUE(engine_.init());
  writeWav("long.wav", 3.0, 300);
  engine_.playBackgroundMusic("VelmiraBG.mp3");
  const int loop = engine_.playEffect("long.wav", true);
  std::vector<int> shots;
  for (int i = 0; i < 31; ++i) shots.push_back(engine_.playEffect("long.wav"));
  ASSERT_EQ(engine_.liveEffectCount(), AudioEngine::kEffectChannels);

  shots.push_back(engine_.playEffect("long.wav"));
  EXPECT_FALSE(engine_.isEffectPlaying(shots[0]));
  EXPECT_TRUE(engine_.isEffectPlaying(shots[1]));
  EXPECT_TRUE(engine_.isEffectPlaying(shots.back()));

  for (int i = 0; i < 100; ++i) shots.push_back(engine_.playEffect("long.wav"));
  EXPECT_TRUE(engine_.isEffectPlaying(loop));
  EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(engine_.isEffectPlaying(shots[i]), i >= shots.size() - 31) << "effect " << shots[i];
  }

  // All channels looping: a new effect gets its id but does not cut anything.
  engine_.stopAllEffects();
  std::vector<int> loops;
  for (int i = 0; i < AudioEngine::kEffectChannels; ++i) loops.push_back(engine_.playEffect("long.wav", true));
  const int dropped = engine_.playEffect("long.wav");
  EXPECT_EQ(dropped, loops.back() + 1);
  EXPECT_FALSE(engine_.isEffectPlaying(dropped));
  for (int id : loops) EXPECT_TRUE(engine_.isEffectPlaying(id));
  EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicKeepsPlayingThroughEffectStorms) {
  writeWav("tune.wav", 2.0, 220);
  for (const char* music : {"VelmiraBG.mp3", "tune.wav"}) {
    SCOPED_TRACE(music);
    ASSERT_TRUE(engine_.init());
    engine_.playBackgroundMusic(music, true);
    engine_.setBackgroundMusicVolume(0.03f);
    for (int storm = 0; storm < 10; ++storm) {
      for (int i = 0; i < 50; ++i) engine_.playEffect("particles_" + std::to_string(i % 8 + 1) + ".mp3");
      if (storm % 2) engine_.stopAllEffects();
      engine_.pauseAllEffects();
      EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
      engine_.resumeAllEffects();
      engine_.playBackgroundMusic(music, true);  // a scene asking again changes nothing
    }
    EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
    EXPECT_EQ(engine_.backgroundMusic(), music);
    if (std::string(music) == "tune.wav") {
      EXPECT_TRUE(Mix_PlayingMusic());
      EXPECT_FALSE(Mix_PausedMusic());
      EXPECT_EQ(warningsMentioning(music), 0);
    } else {
      EXPECT_TRUE(Mix_Playing(AudioEngine::kMusicChannel));
      EXPECT_FALSE(Mix_Paused(AudioEngine::kMusicChannel));
      EXPECT_EQ(Mix_Volume(AudioEngine::kMusicChannel, -1), 4);
      EXPECT_EQ(warningsMentioning(music), 1);
    }
    engine_.pauseBackgroundMusic();
    EXPECT_FALSE(engine_.isBackgroundMusicPlaying());
    engine_.resumeBackgroundMusic();
    EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
    engine_.shutdown();
  }
}

TEST_F(AudioEngineTest, UnusableFilesFallBackToPlaceholdersWithOneWarning) {
  ASSERT_TRUE(engine_.init());
  writeFile("empty.mp3", "");
  writeFile("garbage.mp3", std::string(4000, '\x5a'));
  writeWav("good.wav", 0.5, 440);
  struct Case {
    const char* name;
    bool placeholder;
  };
  for (Case c : {Case{"missing.mp3", true}, Case{"empty.mp3", true}, Case{"garbage.mp3", true}, Case{"good.wav", false}}) {
    SCOPED_TRACE(c.name);
    const int first = engine_.playEffect(c.name);
    const int second = engine_.playEffect(c.name);
    EXPECT_TRUE(engine_.isEffectPlaying(first) && engine_.isEffectPlaying(second));
    EXPECT_EQ(engine_.bank().isPlaceholder(c.name), c.placeholder);
    EXPECT_EQ(warningsMentioning(c.name), c.placeholder ? 1 : 0);
  }
  // The placeholder of a numbered note is that note.
  const Sound* note = engine_.bank().get("MN_Notes_5.mp3");
  ASSERT_NE(note, nullptr);
  EXPECT_NEAR(test::zeroCrossingHz(note->samples(), 44100, 2), 783.99, 15.0);
}

// Files the sound fuzzer found: a VOC whose reader writes past its buffer, an AIFF claiming
// 34,305 channels, a WAV claiming 2.6 GB of samples. Each is a placeholder, read without harm
// and closed again, under any name; sounds in the shipped formats still decode.
TEST_F(AudioEngineTest, HostileSoundFilesArePlaceholdersAndLeaveNoFileOpen) {
  ASSERT_TRUE(engine_.init());
  const std::string regressions = std::string(VELMIRA_SOURCE_DIR) + "/tests/fuzz/regressions/sound/";
  auto openFiles = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const size_t before = openFiles();
  for (const char* file : {"voc_overflows_its_buffer.voc", "aiff_34305_channels.aiff", "wav_claims_2600_mb.wav"}) {
    SCOPED_TRACE(file);
    const auto bytes = Files::readWholeFile(regressions + file);
    ASSERT_TRUE(bytes);
    for (int i = 0; i < 5; ++i) {
      const std::string name = std::to_string(i) + "_" + file + ".mp3";
      writeFile(name, *bytes);
      EXPECT_NE(engine_.bank().get(name), nullptr);
      EXPECT_TRUE(engine_.bank().isPlaceholder(name));
    }
  }
  EXPECT_EQ(openFiles(), before);
  writeWav("fine.mp3", 0.2, 440);  // a WAV under an MP3 name, as resources sometimes are
  EXPECT_FALSE(engine_.bank().isPlaceholder("fine.mp3"));
}

TEST_F(AudioEngineTest, PitchedVariantsAreResampledOnceAndCached) {
  ASSERT_TRUE(engine_.init());
  writeWav("tone.wav", 1.0, 440);
  SoundBank& bank = engine_.bank();
  const Sound* base = bank.get("tone.wav");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(bank.get("tone.wav", 1.0f), base);
  const Sound* up = bank.get("tone.wav", 2.0f);
  ASSERT_NE(up, nullptr);
  EXPECT_NE(up, base);
  EXPECT_EQ(bank.get("tone.wav", 2.0f), up);
  EXPECT_NEAR(static_cast<double>(up->samples().size()), base->samples().size() / 2.0, 4.0);
  EXPECT_NEAR(test::zeroCrossingHz(up->samples(), 44100, 2, 0.2), 880.0, 15.0);
  const size_t held = bank.size();
  const int id = engine_.playEffect("tone.wav", false, 2.0f);
  EXPECT_TRUE(engine_.isEffectPlaying(id));
  EXPECT_EQ(bank.size(), held);
}

TEST_F(AudioEngineTest, GainAndEffectsVolumeSetTheChannelVolume) {
  ASSERT_TRUE(engine_.init());
  writeWav("tone.wav", 2.0, 440);
  const int half = engine_.playEffect("tone.wav", false, 1.0f, 0.5f, 0.5f);
  const int full = engine_.playEffect("tone.wav", false, 1.0f, -1.0f, 1.0f);
  EXPECT_EQ(Mix_Volume(engine_.channelOf(half), -1), 64);
  EXPECT_EQ(Mix_Volume(engine_.channelOf(full), -1), 128);
  engine_.setEffectsVolume(0.5f);
  EXPECT_EQ(Mix_Volume(engine_.channelOf(half), -1), 32);
  EXPECT_EQ(Mix_Volume(engine_.channelOf(full), -1), 64);
  EXPECT_EQ(Mix_Volume(engine_.channelOf(engine_.playEffect("tone.wav")), -1), 64);
}

TEST(AudioEngineInstance, ResetGivesAFreshEngine) {
  AudioEngine::instance().init(true);
  EXPECT_EQ(AudioEngine::instance().playEffect("a.mp3"), 1);
  AudioEngine::resetInstance();
  EXPECT_EQ(AudioEngine::instance().playEffect("a.mp3"), 1);
  AudioEngine::resetInstance();
}

}  // namespace
}  // namespace vel
