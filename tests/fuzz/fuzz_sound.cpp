// Sound files through the sound bank's loading path (SDL_mixer's decoders, the conversion to the
// device format, the pitched copies): any bytes give a sound to play, the file's or a placeholder,
// whose samples fill whole frames of the device's channels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/sound_bank.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sdl_mixer_hooks.h"

namespace {

vel::SoundBank& bank() {
  static vel::SoundBank& b = [] () -> vel::SoundBank& {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // the mixer's format, never a real device
    vel::fuzz::check(vel::AudioEngine::instance().init(false), "the mixer opens on the dummy driver");
    return vel::AudioEngine::instance().bank();
  }();
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  log::resetWarnOnce();  // its names would pile up, one per run
  static vel::fuzz::ScratchFile scratch("sound", ".mp3");
  scratch.write(data, size);
  const std::string& path = scratch.path();
  SoundBank& sounds = bank();
  // Emptied every run: what a run keeps would send libFuzzer's leak check over the heap each time.
  sounds.clear();
  const int channels = sounds.format().channels;
  const float pitch = size > 0 ? 0.25f + static_cast<float>(data[size - 1]) / 64.f : 1.f;
  const bool shipped = (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) ||
                       (size >= 4 && (std::memcmp(data, "OggS", 4) == 0 || std::memcmp(data, "fLaC", 4) == 0)) ||
                       (size >= 3 && std::memcmp(data, "ID3", 3) == 0) ||
                       (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x06) != 0);
  if (!shipped) fuzz::check(sounds.isPlaceholder(path), "only the formats sounds ship as reach the decoders");
  for (float p : {1.f, pitch}) {
    const Sound* sound = sounds.get(path, p);
    fuzz::check(sound != nullptr && sound->chunk() != nullptr, "a sound to play, the file's or a placeholder");
    fuzz::check(!sound->samples().empty(), "with samples");
    fuzz::check(sound->samples().size() % static_cast<size_t>(channels) == 0, "in whole frames");
    fuzz::check(sound->chunk()->alen == sound->samples().size() * sizeof(int16_t), "the chunk holds them all");
  }
  return 0;
}
