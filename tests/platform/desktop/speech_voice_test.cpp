// Every language table names an espeak-ng voice that exists and speaks its texts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/translation.h"
#include "platform/desktop/host/speech_synth.h"
#include "tests/engine/base/test_support.h"

namespace vel {
namespace {

using namespace std::chrono_literals;

std::optional<PcmClip> spoken(SpeechSynth& synth, const std::string& text) {
  synth.speak(text);
  for (int i = 0; i < 6000 && !synth.idle(); ++i) std::this_thread::sleep_for(10ms);
  return synth.takeFinished();
}

TEST(SpeechVoices, EachTableSpeaksWithItsOwnVoice) {
  if (!SpeechSynth().available()) GTEST_SKIP() << "espeak-ng cannot start here";
  int tables = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VELMIRA_SOURCE_DIR) + "/resources/languages")) {
    std::string error;
    const std::optional<Translation::Table> table =
        Translation::parse(Files::readWholeFile(entry.path().string()).value_or(""), error);
    ASSERT_TRUE(table) << entry.path() << ": " << error;
    ++tables;
    test::LogRecorder log;
    SpeechSynth synth(table->voice);
    const std::optional<PcmClip> clip = spoken(synth, table->texts.at("Welcome To My Shop"));
    ASSERT_TRUE(clip) << table->language;
    EXPECT_GT(clip->samples.size(), static_cast<size_t>(clip->sampleRate / 2)) << table->language;
    EXPECT_TRUE(log.warnings.empty()) << table->language << ": " << log.warnings.front();
  }
  EXPECT_GE(tables, 5);
}

TEST(SpeechVoices, AVoiceEspeakLacksSpeaksEnglishWithOneWarning) {
  if (!SpeechSynth().available()) GTEST_SKIP() << "espeak-ng cannot start here";
  test::LogRecorder log;
  SpeechSynth synth("no-such-voice");
  EXPECT_TRUE(spoken(synth, "Hello"));
  EXPECT_TRUE(spoken(synth, "Hello again"));
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("no-such-voice"), std::string::npos);
}

}  // namespace
}  // namespace vel
