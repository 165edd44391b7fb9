#include "engine/audio/sound_bank.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/audio/pcm.h"
#include "engine/audio/placeholder_synth.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/resource_requests.h"

namespace vel {
namespace {

bool isEmptyFile(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size == 0;
}

// SDL's WAV and AIFF readers allocate the sample data a header claims before reading it: a
// 100-byte file claiming gigabytes would get them. One allocation beyond what any sound effect
// (or picture: the same limit as the picture decoder's) needs fails instead, and so does the load.
constexpr size_t kMaxMixerAllocation = size_t{512} << 20;
SDL_malloc_func gMalloc = nullptr;
SDL_calloc_func gCalloc = nullptr;
SDL_realloc_func gRealloc = nullptr;
SDL_free_func gFree = nullptr;
void* cappedMalloc(size_t n) { return n > kMaxMixerAllocation ? nullptr : gMalloc(n); }
void* cappedCalloc(size_t count, size_t n) {
  if (n != 0 && count > kMaxMixerAllocation / n) return nullptr;
  return gCalloc(count, n);
}
void* cappedRealloc(void* p, size_t n) { return n > kMaxMixerAllocation ? nullptr : gRealloc(p, n); }

void capMixerAllocations() {
  // The capped functions call the ones before them, so what was handed out before is freed as before.
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(cappedMalloc, cappedCalloc, cappedRealloc, gFree);
  });
}

// What sounds ship as: WAV, Ogg, MP3 (an ID3 tag or a frame header) and FLAC. The mixer's other
// readers are old; its VOC reader writes past its buffer on a few crafted bytes (found by the
// sound fuzzer) and its AIFF reader keeps what it read on refusal, so the bank never hands them
// anything, whatever the file's name says.
bool isShippedSoundFormat(SDL_RWops* file) {
  unsigned char b[12] = {};
  const size_t n = SDL_RWread(file, b, 1, sizeof b);
  SDL_RWseek(file, 0, RW_SEEK_SET);
  auto starts = [&](size_t at, const char* magic) {
    const size_t len = std::strlen(magic);
    return n >= at + len && std::memcmp(b + at, magic, len) == 0;
  };
  if (starts(0, "RIFF") && starts(8, "WAVE")) return true;
  if (starts(0, "OggS") || starts(0, "fLaC") || starts(0, "ID3")) return true;
  // An MPEG audio frame: eleven sync bits, then a layer other than the reserved one.
  return n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0;
}

void warnPlaceholder(std::string_view name, const char* why) {
  const std::string n(name);
  placeholders::notice(placeholders::Kind::Sound, n, "audio:" + n,
                       log::format("audio: sound '%s' %s; playing a placeholder", n.c_str(), why));
}

}  // namespace

void SoundBank::setFormat(DeviceFormat format) {
  clear();
  format_ = format;
}

void SoundBank::clear() {
  pitched_.clear();
  sounds_.clear();
  names_.clear();
}

size_t SoundBank::size() const {
  size_t n = sounds_.size();
  for (const auto& [base, variants] : pitched_) n += variants.size();
  return n;
}

bool SoundBank::isPlaceholder(std::string_view name) { return entryFor(name).placeholder; }

SoundBank::Entry& SoundBank::entryFor(std::string_view name) {
  if (auto it = names_.find(name); it != names_.end()) return it->second;
  Entry e;
  const std::string path = Files::instance().fullPathForFilename(name);
  if (path.empty()) {
    warnPlaceholder(name, "is missing");
    e.placeholder = true;
  } else if (isEmptyFile(path)) {
    warnPlaceholder(name, "is an empty file");
    e.placeholder = true;
  } else if (format_.rate > 0) {
    e.sound = load(path);
    if (!e.sound) {
      warnPlaceholder(name, "cannot be decoded");
      e.placeholder = true;
    }
  }
  if (e.placeholder && format_.rate > 0) e.sound = placeholder(name);
  return names_.emplace(std::string(name), e).first->second;
}

const Sound* SoundBank::load(const std::string& path) {
  if (auto it = sounds_.find(path); it != sounds_.end()) return it->second.get();
  // Closed here, not by the mixer: on some refusals it leaves the file open.
  capMixerAllocations();
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return nullptr;
  auto sound = isShippedSoundFormat(file) ? Sound::adopt(Mix_LoadWAV_RW(file, 0)) : nullptr;
  SDL_RWclose(file);
  if (!sound || sound->samples().empty()) return nullptr;
  return sounds_.emplace(path, std::move(sound)).first->second.get();
}

const Sound* SoundBank::placeholder(std::string_view name) {
  std::string key = "?";
  key += synth::stemOf(name);
  if (auto it = sounds_.find(key); it != sounds_.end()) return it->second.get();
  const auto mono = synth::synthesizeEffect(name, format_.rate);
  auto sound = Sound::fromSamples(pcm::floatToDevice(mono, format_.channels));
  if (!sound) return nullptr;
  return sounds_.emplace(key, std::move(sound)).first->second.get();
}

const Sound* SoundBank::get(std::string_view name, float pitch) {
  resources::requested(resources::Kind::Sound, name);
  const Sound* base = entryFor(name).sound;
  if (!base || !(pitch > 0.0f)) return base;
  const int key = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 1000.0f));
  if (key == 1000) return base;
  auto& variants = pitched_[base];
  if (auto it = variants.find(key); it != variants.end()) return it->second.get();
  auto sound = Sound::fromSamples(pcm::changeSpeed(base->samples(), format_.channels, key / 1000.0));
  if (!sound) return base;
  return variants.emplace(key, std::move(sound)).first->second.get();
}

}  // namespace vel
