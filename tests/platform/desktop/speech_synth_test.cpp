#include "platform/desktop/host/speech_synth.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace vel {
namespace {

using namespace std::chrono_literals;

// Rendering is fast, but a sanitizer build on a busy machine is slow; this only bounds a hang.
bool waitIdle(SpeechSynth& s) {
  for (int i = 0; i < 6000 && !s.idle(); ++i) std::this_thread::sleep_for(10ms);
  return s.idle();
}

std::string longText() {
  std::string t;
  for (int i = 0; i < 60; ++i) t += "This is a long sentence that keeps the speech engine busy for a while. ";
  return t;
}

class SpeechSynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!synth.available()) GTEST_SKIP() << "espeak-ng cannot start here";
  }
  SpeechSynth synth;
};

TEST_F(SpeechSynthTest, HelloBecomesAudibleMonoPcmOnce) {
  synth.speak("Hello");
  ASSERT_TRUE(waitIdle(synth));
  auto clip = synth.takeFinished();
  ASSERT_TRUE(clip.has_value());
  EXPECT_GT(clip->sampleRate, 8000);
  // Roughly a word: more than a tenth of a second, less than five.
  EXPECT_GT(clip->samples.size(), static_cast<size_t>(clip->sampleRate / 10));
  EXPECT_LT(clip->samples.size(), static_cast<size_t>(clip->sampleRate * 5));
  int peak = 0;
  for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000) << "not silence";
  EXPECT_FALSE(synth.takeFinished().has_value()) << "a clip is handed out once";
}

TEST_F(SpeechSynthTest, StopAndNewSpeechAbandonWhatCameBefore) {
  synth.speak(longText());
  synth.stop();
  ASSERT_TRUE(waitIdle(synth));
  EXPECT_FALSE(synth.takeFinished().has_value());

  synth.speak(longText());
  synth.speak("Hi");  // replaces the long one
  ASSERT_TRUE(waitIdle(synth));
  auto clip = synth.takeFinished();
  ASSERT_TRUE(clip.has_value());
  EXPECT_LT(clip->samples.size(), static_cast<size_t>(clip->sampleRate * 3)) << "got the long text";

  // Cancel while rendering is under way, then speak again: the engine is still usable.
  synth.speak(longText());
  std::this_thread::sleep_for(20ms);
  synth.stop();
  ASSERT_TRUE(waitIdle(synth));
  EXPECT_FALSE(synth.takeFinished().has_value());
  synth.speak("Hello");
  ASSERT_TRUE(waitIdle(synth));
  EXPECT_TRUE(synth.takeFinished().has_value());
}

TEST(SpeechSynthLifetime, DestroyingWhileRenderingIsClean) {
  SpeechSynth synth;
  synth.speak(longText());
  // Destructor must cancel and join without waiting for the whole text.
}

}  // namespace
}  // namespace vel
