#include "furniture/text_to_speech_controller.h"

#include "app/host_calls.h"

void TextToSpeechController::text_To_Speech(const std::string& text) {
  stopTextToSpeech();
  playTextToSpeech(text);
}

void TextToSpeechController::stopSpeech() { stopTextToSpeech(); }
