#include "furniture/text_to_speech_controller.h"

#include "app/host_calls.h"
#include "engine/base/translation.h"

void TextToSpeechController::text_To_Speech(const std::string& text) {
  stopTextToSpeech();
  // Scenes speak their English; the host hears it in the child's language.
  playTextToSpeech(vel::Translation::instance().translate(text));
}

void TextToSpeechController::stopSpeech() { stopTextToSpeech(); }
