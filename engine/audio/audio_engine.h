#pragma once
// Background music and sound effects on SDL2_mixer. Without a device (muted, the dummy
// driver failing, no sound card) every call still issues ids and tells the observer.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_event.h"
#include "engine/audio/sound.h"
#include "engine/audio/sound_bank.h"

namespace vel {

class AudioEngine {
 public:
  static constexpr int kEffectChannels = 32;
  static constexpr int kMusicChannel = 0;  // reserved for placeholder music; effects use 1..32

  // The program's engine. resetInstance() shuts it down and starts a fresh one (tests).
  static AudioEngine& instance();
  static void resetInstance();

  AudioEngine() = default;
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Opens the device unless mute; returns whether one is open. Safe to call again.
  bool init(bool mute = false);
  void shutdown();
  bool hasDevice() const { return open_; }

  using Observer = std::function<void(const AudioEvent&)>;
  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // Music: one at a time; asking for the one already playing keeps it going.
  void playBackgroundMusic(std::string_view name, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void setBackgroundMusicVolume(float volume);
  float backgroundMusicVolume() const { return musicVolume_; }
  bool isBackgroundMusicPlaying() const;  // started, not paused, not finished
  const std::string& backgroundMusic() const { return musicName_; }

  // Effects: ids start at 1 and are never reused. A looping effect played on the program's engine
  // (instance()) belongs to the director's active scene and is stopped (EffectStopped) once that
  // scene has left; one-shot effects and music play on.
  int playEffect(std::string_view name, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
  int playPcm(std::vector<int16_t> monoSamples, int sampleRate, float gain = 1.0f);
  void stopEffect(int id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }
  void preloadEffect(std::string_view name);
  // Stops the looping effects started while the scene with this serial was active.
  void stopLoopingEffectsOf(uint64_t scene);

  // Playing or paused; false once it finished, was stopped or cut.
  bool isEffectPlaying(int id) const;
  // Mixer channel of a live effect, -1 otherwise.
  int channelOf(int id) const;
  int liveEffectCount() const;
  SoundBank& bank() { return bank_; }

 private:
  struct Voice {
    int id = 0;
    bool loop = false;
    bool pausedByUs = false;
    float gain = 1.0f;
    std::unique_ptr<Sound> owned;  // raw PCM played once
  };
  struct FreeMusic {
    void operator()(Mix_Music* m) const;
  };

  // A loop and the scene it belongs to; kept without a device too, so the events stay the same.
  struct SceneLoop {
    int id = 0;
    uint64_t scene = 0;
  };

  void emit(AudioEvent::Kind kind, std::string file = {}, bool loop = false, int id = 0);
  void tieLoopToScene(int id);
  bool live(int channel) const;
  int claimChannel();
  int start(const Sound& sound, int id, bool loop, float pan, float gain);
  void applyVolume(int channel);
  void releaseMusic();
  int musicMixVolume() const;

  bool open_ = false;
  bool sdlAudio_ = false;
  int nextId_ = 1;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  Observer observer_;
  SoundBank bank_;
  std::array<Voice, kEffectChannels + 1> voices_{};  // indexed by channel; 0 unused
  std::vector<SceneLoop> sceneLoops_;
  uint64_t guardedScene_ = 0;  // the scene last asked to stop its loops when it leaves

  std::string musicName_;
  bool musicLoop_ = false;
  bool musicStarted_ = false;
  bool musicPaused_ = false;
  std::unique_ptr<Mix_Music, FreeMusic> music_;
  std::unique_ptr<Sound> musicLoopSound_;  // placeholder music, built once per device
};

}  // namespace vel
