#include "platform/desktop/host/speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include "engine/base/log.h"

namespace vel {
namespace {

// espeak-ng has one global state, used by one thread at a time. It is started once
// and kept until the process ends: 1.51 hangs in espeak_Terminate once it has been
// initialised a second time.
struct Espeak {
  std::mutex mutex;
  bool tried = false;
  int sampleRate = 0;  // <= 0: cannot speak
  std::string voice = "en";  // the voice set last
};

Espeak& espeak() {
  static Espeak e;
  return e;
}

// The job being rendered on this thread (synchronous output calls back on the caller).
struct Job {
  std::vector<int16_t> samples;
  const uint64_t* liveGeneration;
  std::mutex* mutex;
  uint64_t generation;
};
thread_local Job* currentJob = nullptr;

int synthCallback(short* wav, int count, espeak_EVENT*) {
  Job* job = currentJob;
  if (!job) return 1;
  {
    std::lock_guard lock(*job->mutex);
    if (*job->liveGeneration != job->generation) return 1;  // abandoned: abort rendering now
  }
  if (wav && count > 0) job->samples.insert(job->samples.end(), wav, wav + count);
  return 0;
}

// Under the engine's lock. Falls back to English once for a voice espeak-ng does not have.
void useVoice(Espeak& e, const std::string& voice) {
  if (voice == e.voice) return;
  if (espeak_SetVoiceByName(voice.c_str()) == EE_OK) {
    e.voice = voice;
    return;
  }
  log::warnOnce("espeak-voice:" + voice, "speech: espeak-ng has no voice \"" + voice + "\"; speaking English");
  if (espeak_SetVoiceByName("en") == EE_OK) e.voice = "en";
}

}  // namespace

SpeechSynth::SpeechSynth(std::string voice) : voice_(std::move(voice)), worker_([this] { run(); }) {}

SpeechSynth::~SpeechSynth() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    ++generation_;
    pending_.reset();
  }
  wake_.notify_all();
  worker_.join();
}

bool SpeechSynth::available() {
  std::unique_lock lock(mutex_);
  state_.wait(lock, [this] { return started_; });
  return ok_;
}

void SpeechSynth::speak(std::string text) {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    finished_.reset();
    pending_ = std::move(text);
  }
  wake_.notify_all();
}

void SpeechSynth::stop() {
  std::lock_guard lock(mutex_);
  ++generation_;
  pending_.reset();
  finished_.reset();
}

std::optional<PcmClip> SpeechSynth::takeFinished() {
  std::lock_guard lock(mutex_);
  std::optional<PcmClip> out = std::move(finished_);
  finished_.reset();
  return out;
}

bool SpeechSynth::idle() {
  std::lock_guard lock(mutex_);
  return !pending_ && !rendering_;
}

void SpeechSynth::run() {
  int rate = 0;
  {
    Espeak& e = espeak();
    std::lock_guard lock(e.mutex);
    if (!e.tried) {
      e.tried = true;
      // DONT_EXIT: without it espeak-ng ends the process when its data is missing.
      // Short buffers: a cancelled job is noticed after at most 50 ms of audio.
      e.sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, nullptr, espeakINITIALIZE_DONT_EXIT);
      if (e.sampleRate > 0) {
        espeak_SetSynthCallback(synthCallback);
        if (espeak_SetVoiceByName("en") != EE_OK) e.sampleRate = 0;
      }
    }
    rate = e.sampleRate;
  }
  if (rate <= 0) log::warnOnce("espeak-init", "speech: espeak-ng could not start; speech is silent");
  {
    std::lock_guard lock(mutex_);
    started_ = true;
    ok_ = rate > 0;
  }
  state_.notify_all();

  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return quit_ || pending_; });
    if (quit_) break;
    Job job{{}, &generation_, &mutex_, generation_};
    std::string text = std::move(*pending_);
    pending_.reset();
    if (!ok_) continue;
    rendering_ = true;
    lock.unlock();
    {
      std::lock_guard engineLock(espeak().mutex);
      useVoice(espeak(), voice_);
      currentJob = &job;
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
      currentJob = nullptr;
    }
    lock.lock();
    rendering_ = false;
    if (job.generation == generation_ && !job.samples.empty())
      finished_ = PcmClip{std::move(job.samples), rate};
    state_.notify_all();
  }
}

}  // namespace vel
