#pragma once
// Text to speech for the desktop host: espeak-ng renders on a worker thread into
// mono 16-bit PCM; the main thread collects finished clips and hands them to the
// audio engine.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vel {

struct PcmClip {
  std::vector<int16_t> samples;  // mono
  int sampleRate = 0;
};

class SpeechSynth {
 public:
  // `voice`: an espeak-ng voice name ("en", "es", "pt-br", ...); one that does not exist speaks
  // English, with one warning.
  explicit SpeechSynth(std::string voice = "en");
  ~SpeechSynth();
  SpeechSynth(const SpeechSynth&) = delete;
  SpeechSynth& operator=(const SpeechSynth&) = delete;

  // False when espeak-ng could not start (no voice data); one warning was logged
  // and every request is then ignored. Waits for the worker to finish starting.
  bool available();

  // Starts rendering `text`, abandoning any rendering in progress or clip not yet taken.
  void speak(std::string text);
  // Abandons everything at once: nothing spoken before this call is ever returned.
  void stop();

  // Main thread, once a frame: the finished clip of the latest speak(), once.
  std::optional<PcmClip> takeFinished();
  // No request waiting and nothing being rendered.
  bool idle();

 private:
  void run();

  const std::string voice_;
  std::mutex mutex_;
  std::condition_variable wake_;   // worker: a request or quit
  std::condition_variable state_;  // callers: started, idle
  bool started_ = false;
  bool ok_ = false;
  bool quit_ = false;
  bool rendering_ = false;
  uint64_t generation_ = 0;  // bumped by speak and stop; a job of an older generation is void
  std::optional<std::string> pending_;
  std::optional<PcmClip> finished_;
  std::thread worker_;  // last, so it starts after everything above exists
};

}  // namespace vel
