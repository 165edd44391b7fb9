#include "furniture/praise_sounds.h"

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

int playEffectOnce(const std::string& file) { return vel::AudioEngine::instance().playEffect(file, false, 1, 0, 1); }

void playAppreciationSound() {
  const int n = vel::randomInt(1, 12);
  if (n <= 10) playEffectOnce(vel::log::format("appreciation_sound_%d.mp3", n));
}

void playParticleSound() { playEffectOnce(vel::log::format("particles_%d.mp3", vel::randomInt(1, 8))); }
