#pragma once
// Celebration bursts and their reward sounds. Points are in the scene layer's space; finished
// systems stay children until the layer goes. Which call: showParticle for something the child
// did (burst, sound, praise); showSingleParticle for a named, silent effect above the game. An
// effect the game keeps or puts at its own z is the toolkit's createParticle, a one-off in the
// game's own tree its ShowParticle (toolkit/drawable_helpers.h).
#include <memory>
#include <string>

#include "engine/core/scene.h"

class Particle : public vel::Layer {
 public:
  static std::unique_ptr<Particle> create();
  const char* typeName() const override { return "Particle"; }

  // After `delay`: the level-complete or step-complete burst at point and a particle sound;
  // with withAppreciation a praise voice 0.5 s after that (now and then none, see below).
  void showParticle(vel::Vec2 point, bool levelComplete, float delay, bool withAppreciation);
  static void appreciationSound();
  static void ParticleSoundFunc();
  // fileName with its extension; duration -1 emits for ever.
  void showSingleParticle(const std::string& fileName, vel::Vec2 point, float duration, float scale);

  Particle();

 private:
  void burst(vel::Vec2 point, bool levelComplete, bool withAppreciation);
  void dropOldFinished();
};
