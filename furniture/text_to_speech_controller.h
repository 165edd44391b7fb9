#pragma once
// Spoken instructions through the host's text to speech. Every utterance stops the one before,
// so of two quick requests only the second is heard. Host methods that are missing are skipped.
// Scenes pass their English text; the host is given it in the child's language (vel::Translation).
#include <string>

class TextToSpeechController {
 public:
  TextToSpeechController() = delete;
  static void text_To_Speech(const std::string& text);
  static void stopSpeech();
};
