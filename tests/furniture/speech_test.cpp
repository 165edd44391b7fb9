// The speech controller's host calls.
#include "furniture/text_to_speech_controller.h"

#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

using Call = vel::RecordingHost::Call;
// Checks the exact host calls made by the speech controller: class path, method and arguments, in
// order. Each utterance is a stop followed by a play, and the recording host can be told which
// methods it has.
constexpr const char* kPath = "com.velmira.kids/AppActivity";

class SpeechTest : public FurnitureTest {};

TEST_F(SpeechTest, EachUtteranceStopsThePreviousOne) {
  startLevel();
  host->clearCalls();
  TextToSpeechController::text_To_Speech("Match Same Card's");
  run(0.1);
  // Empty text is not filtered out; it stops the previous utterance and is passed on as it is.
  TextToSpeechController::text_To_Speech("");
  const std::vector<Call> expected = {
      {kPath, "StopTextToSpeech", {}},
      {kPath, "PlayTextToSpeech", {"Match Same Card's"}},
      {kPath, "StopTextToSpeech", {}},
      {kPath, "PlayTextToSpeech", {""}},
  };
  EXPECT_EQ(host->calls(), expected);

  host->clearCalls();
  TextToSpeechController::stopSpeech();
  EXPECT_EQ(host->calls(), (std::vector<Call>{{kPath, "StopTextToSpeech", {}}}));
}

TEST_F(SpeechTest, MissingHostMethodIsSkipped) {
  // Without StopTextToSpeech in the list, the stop is dropped and the play still goes through.
  host->setMethods({"PlayTextToSpeech"});
  TextToSpeechController::text_To_Speech("Select A Level");
  EXPECT_EQ(host->calls(), (std::vector<Call>{{kPath, "PlayTextToSpeech", {"Select A Level"}}}));
}

}  // namespace
}  // namespace furniture_test
