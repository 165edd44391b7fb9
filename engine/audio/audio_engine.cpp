#include "engine/audio/audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/audio/pcm.h"
#include "engine/audio/placeholder_synth.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/resource_requests.h"
#include "engine/core/director.h"

namespace vel {
namespace {

std::unique_ptr<AudioEngine>& slot() {
  static std::unique_ptr<AudioEngine> engine;
  return engine;
}

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

bool hasContent(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size > 0;
}

}  // namespace

AudioEngine& AudioEngine::instance() {
  if (!slot()) slot() = std::make_unique<AudioEngine>();
  return *slot();
}

void AudioEngine::resetInstance() {
  slot().reset();
  slot() = std::make_unique<AudioEngine>();
}

AudioEngine::~AudioEngine() { shutdown(); }

void AudioEngine::FreeMusic::operator()(Mix_Music* m) const { Mix_FreeMusic(m); }

bool AudioEngine::init(bool mute) {
  if (open_) return true;
  if (mute) {
    log::info("audio: muted; running silently");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn(log::format("audio: no audio subsystem (%s); running silently", SDL_GetError()));
    return false;
  }
  sdlAudio_ = true;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // No format changes allowed: SDL converts for the device, so every buffer we make is S16.
  if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    log::warn(log::format("audio: cannot open a device (%s); running silently", Mix_GetError()));
    shutdown();
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
    log::warn("audio: unexpected device format; running silently");
    Mix_CloseAudio();
    shutdown();
    return false;
  }
  Mix_AllocateChannels(kEffectChannels + 1);
  Mix_ReserveChannels(1);
  bank_.setFormat({rate, channels});
  open_ = true;
  return true;
}

void AudioEngine::shutdown() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    music_.reset();
    for (auto& v : voices_) v = Voice{};
    musicLoopSound_.reset();
    bank_.setFormat({});
    Mix_CloseAudio();
    open_ = false;
    musicStarted_ = false;
  }
  if (sdlAudio_) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
  }
}

void AudioEngine::emit(AudioEvent::Kind kind, std::string file, bool loop, int id) {
  if (observer_) observer_(AudioEvent{kind, std::move(file), loop, id});
}

// ---- music ----

int AudioEngine::musicMixVolume() const { return mixVolume(musicVolume_); }

void AudioEngine::releaseMusic() {
  if (open_) {
    Mix_HaltMusic();
    Mix_HaltChannel(kMusicChannel);
  }
  music_.reset();
  musicStarted_ = false;
  musicPaused_ = false;
}

void AudioEngine::playBackgroundMusic(std::string_view name, bool loop) {
  resources::requested(resources::Kind::Sound, name);
  const bool sameLive = musicStarted_ && musicName_ == name &&
                        (!open_ || (music_ ? Mix_PlayingMusic() != 0 : Mix_Playing(kMusicChannel) != 0));
  if (sameLive) {
    if (musicPaused_) resumeBackgroundMusic();
    emit(AudioEvent::Kind::MusicStarted, std::string(name), loop);
    return;
  }
  releaseMusic();
  musicName_ = std::string(name);
  musicLoop_ = loop;
  musicStarted_ = true;

  const std::string path = Files::instance().fullPathForFilename(name);
  const bool usable = !path.empty() && hasContent(path);
  if (open_ && usable) {
    music_.reset(Mix_LoadMUS(path.c_str()));
    if (music_ && Mix_PlayMusic(music_.get(), loop ? -1 : 0) != 0) music_.reset();
  }
  if (!usable || (open_ && !music_)) {
    placeholders::notice(placeholders::Kind::Sound, musicName_, "audio:" + musicName_,
                         log::format("audio: music '%s' %s; playing a placeholder", musicName_.c_str(),
                                     path.empty() ? "is missing" : "cannot be decoded"));
    if (open_) {
      if (!musicLoopSound_) {
        musicLoopSound_ = Sound::fromSamples(
            pcm::floatToDevice(synth::synthesizeMusicLoop(bank_.format().rate), bank_.format().channels));
      }
      if (musicLoopSound_) Mix_PlayChannel(kMusicChannel, musicLoopSound_->chunk(), loop ? -1 : 0);
    }
  }
  if (open_) {
    Mix_VolumeMusic(musicMixVolume());
    Mix_Volume(kMusicChannel, musicMixVolume());
  }
  emit(AudioEvent::Kind::MusicStarted, musicName_, loop);
}

void AudioEngine::stopBackgroundMusic() {
  releaseMusic();
  emit(AudioEvent::Kind::MusicStopped);
}

void AudioEngine::pauseBackgroundMusic() {
  if (musicStarted_ && !musicPaused_) {
    musicPaused_ = true;
    if (open_) music_ ? Mix_PauseMusic() : Mix_Pause(kMusicChannel);
  }
  emit(AudioEvent::Kind::MusicPaused);
}

void AudioEngine::resumeBackgroundMusic() {
  if (musicStarted_ && musicPaused_) {
    musicPaused_ = false;
    if (open_) music_ ? Mix_ResumeMusic() : Mix_Resume(kMusicChannel);
  }
  emit(AudioEvent::Kind::MusicResumed);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (open_) {
    Mix_VolumeMusic(musicMixVolume());
    Mix_Volume(kMusicChannel, musicMixVolume());
  }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  if (!musicStarted_ || musicPaused_) return false;
  if (!open_) return true;
  return music_ ? Mix_PlayingMusic() != 0 : Mix_Playing(kMusicChannel) != 0;
}

// ---- effects ----

bool AudioEngine::live(int channel) const {
  return open_ && voices_[static_cast<size_t>(channel)].id != 0 && Mix_Playing(channel) != 0;
}

int AudioEngine::channelOf(int id) const {
  if (id <= 0) return -1;
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    if (voices_[static_cast<size_t>(ch)].id == id) return live(ch) ? ch : -1;
  }
  return -1;
}

bool AudioEngine::isEffectPlaying(int id) const { return channelOf(id) > 0; }

int AudioEngine::liveEffectCount() const {
  int n = 0;
  for (int ch = 1; ch <= kEffectChannels; ++ch) n += live(ch) ? 1 : 0;
  return n;
}

// A free channel, else the one holding the oldest one-shot effect; -1 when all loop.
int AudioEngine::claimChannel() {
  int victim = -1;
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    auto& v = voices_[static_cast<size_t>(ch)];
    if (!live(ch)) {
      v = Voice{};
      return ch;
    }
    if (!v.loop && (victim < 0 || v.id < voices_[static_cast<size_t>(victim)].id)) victim = ch;
  }
  if (victim > 0) {
    Mix_HaltChannel(victim);
    voices_[static_cast<size_t>(victim)] = Voice{};
  }
  return victim;
}

void AudioEngine::applyVolume(int channel) {
  Mix_Volume(channel, mixVolume(voices_[static_cast<size_t>(channel)].gain * effectsVolume_));
}

int AudioEngine::start(const Sound& sound, int id, bool loop, float pan, float gain) {
  const int ch = claimChannel();
  if (ch < 0) {
    log::warnOnce("audio:channels", "audio: every effect channel holds a looping sound; dropping new effects");
    return -1;
  }
  auto& v = voices_[static_cast<size_t>(ch)];
  v.id = id;
  v.loop = loop;
  v.gain = std::clamp(gain, 0.0f, 1.0f);
  applyVolume(ch);
  const float p = std::clamp(pan, -1.0f, 1.0f);
  const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
  const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
  Mix_SetPanning(ch, left, right);  // 255/255 removes the panning effect
  if (Mix_PlayChannel(ch, sound.chunk(), loop ? -1 : 0) < 0) {
    v = Voice{};
    return -1;
  }
  return ch;
}

int AudioEngine::playEffect(std::string_view name, bool loop, float pitch, float pan, float gain) {
  const int id = nextId_++;
  if (const Sound* sound = bank_.get(name, pitch); sound && open_) start(*sound, id, loop, pan, gain);
  emit(AudioEvent::Kind::EffectStarted, std::string(name), loop, id);
  if (loop) tieLoopToScene(id);
  return id;
}

// A loop never ends by itself, so one the scene forgot (a finger that never lifted) would play on
// over every scene after it.
void AudioEngine::tieLoopToScene(int id) {
  if (slot().get() != this) return;
  Director& director = Director::instance();
  const Scene* scene = director.activeScene();
  if (!scene) return;
  sceneLoops_.push_back({id, scene->serial()});
  if (guardedScene_ == scene->serial()) return;
  guardedScene_ = scene->serial();
  director.whenSceneLeaves(*scene, [serial = scene->serial()] { instance().stopLoopingEffectsOf(serial); });
}

void AudioEngine::stopLoopingEffectsOf(uint64_t scene) {
  std::vector<int> ids;
  for (const SceneLoop& l : sceneLoops_)
    if (l.scene == scene) ids.push_back(l.id);
  for (int id : ids) stopEffect(id);
}

int AudioEngine::playPcm(std::vector<int16_t> monoSamples, int sampleRate, float gain) {
  const int id = nextId_++;
  if (open_ && sampleRate > 0) {
    const auto& f = bank_.format();
    if (auto sound = Sound::fromSamples(pcm::monoToDevice(monoSamples, sampleRate, f.rate, f.channels))) {
      if (const int ch = start(*sound, id, false, 0.0f, gain); ch > 0) {
        voices_[static_cast<size_t>(ch)].owned = std::move(sound);
      }
    }
  }
  emit(AudioEvent::Kind::PcmStarted, {}, false, id);
  return id;
}

void AudioEngine::stopEffect(int id) {
  std::erase_if(sceneLoops_, [id](const SceneLoop& l) { return l.id == id; });
  if (const int ch = channelOf(id); ch > 0) {
    Mix_HaltChannel(ch);
    voices_[static_cast<size_t>(ch)] = Voice{};
  }
  emit(AudioEvent::Kind::EffectStopped, {}, false, id);
}

void AudioEngine::stopAllEffects() {
  sceneLoops_.clear();
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    if (open_ && voices_[static_cast<size_t>(ch)].id != 0) Mix_HaltChannel(ch);
    voices_[static_cast<size_t>(ch)] = Voice{};
  }
  emit(AudioEvent::Kind::AllEffectsStopped);
}

void AudioEngine::pauseAllEffects() {
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    auto& v = voices_[static_cast<size_t>(ch)];
    if (live(ch) && !v.pausedByUs && Mix_Paused(ch) == 0) {
      Mix_Pause(ch);
      v.pausedByUs = true;
    }
  }
  emit(AudioEvent::Kind::EffectsPaused);
}

void AudioEngine::resumeAllEffects() {
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    auto& v = voices_[static_cast<size_t>(ch)];
    if (v.pausedByUs && live(ch)) Mix_Resume(ch);
    v.pausedByUs = false;
  }
  emit(AudioEvent::Kind::EffectsResumed);
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    if (live(ch)) applyVolume(ch);
  }
}

void AudioEngine::preloadEffect(std::string_view name) { bank_.get(name); }

}  // namespace vel
