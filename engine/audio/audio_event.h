#pragma once
// What the audio engine tells its observer (the automation log). Events follow the calls
// alone, never timing or whether a device exists.
#include <string>

namespace vel {

struct AudioEvent {
  enum class Kind {
    EffectStarted,      // file, loop, id
    PcmStarted,         // id
    EffectStopped,      // id
    AllEffectsStopped,
    EffectsPaused,
    EffectsResumed,
    MusicStarted,       // file, loop
    MusicStopped,
    MusicPaused,
    MusicResumed,
  };
  Kind kind = Kind::EffectStarted;
  std::string file;
  bool loop = false;
  int id = 0;

  bool operator==(const AudioEvent&) const = default;
};

}  // namespace vel
