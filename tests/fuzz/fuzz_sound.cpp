// Sound files through the sound bank's loading path (SDL_mixer's decoders, the conversion to the
// device format, the pitched copies): any bytes give a sound to play, the file's or a placeholder,
// whose samples fill whole frames of the device's channels.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/sound_bank.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sdl_mixer_hooks.h"

namespace {

namespace fs = std::filesystem;

std::string scratchPath() {
  std::error_code ec;
  const fs::path dir = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  return (dir / ("velmira-fuzz-sound-" + std::to_string(::getpid()) + ".mp3")).string();
}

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
  static const std::string path = scratchPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::check(static_cast<bool>(out), "the scratch file is written");
  }
  SoundBank& sounds = bank();
  sounds.clear();
  const int channels = sounds.format().channels;
  const float pitch = size > 0 ? 0.25f + static_cast<float>(data[size - 1]) / 64.f : 1.f;
  for (float p : {1.f, pitch}) {
    const Sound* sound = sounds.get(path, p);
    fuzz::check(sound != nullptr && sound->chunk() != nullptr, "a sound to play, the file's or a placeholder");
    fuzz::check(!sound->samples().empty(), "with samples");
    fuzz::check(sound->samples().size() % static_cast<size_t>(channels) == 0, "in whole frames");
    fuzz::check(sound->chunk()->alen == sound->samples().size() * sizeof(int16_t), "the chunk holds them all");
  }
  return 0;
}
