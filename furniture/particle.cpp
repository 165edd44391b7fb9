#include "furniture/particle.h"

#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "furniture/praise_sounds.h"

Particle::Particle() = default;

std::unique_ptr<Particle> Particle::create() {
  auto layer = std::make_unique<Particle>();
  layer->setName("Particle");
  return layer;
}

void Particle::showParticle(vel::Vec2 point, bool levelComplete, float delay, bool withAppreciation) {
  runAction(vel::Sequence::create(vel::DelayTime::create(delay), vel::CallFunc::create([=, this] {
                                    burst(point, levelComplete, withAppreciation);
                                  })));
}

void Particle::burst(vel::Vec2 point, bool levelComplete, bool withAppreciation) {
  auto system =
      vel::ParticleSystem::create(levelComplete ? "LevelCompleteParticle.plist" : "EventCompleteParticle.plist");
  system->setAutoRemoveOnFinish(false);
  system->setPosition(point);
  addChild(std::move(system));
  playParticleSound();
  if (withAppreciation)
    runAction(vel::Sequence::create(vel::DelayTime::create(0.5f), vel::CallFunc::create(playAppreciationSound)));
}

void Particle::appreciationSound() { playAppreciationSound(); }

void Particle::ParticleSoundFunc() { playParticleSound(); }

void Particle::showSingleParticle(const std::string& fileName, vel::Vec2 point, float duration, float scale) {
  auto system = vel::ParticleSystem::create(fileName);
  system->setAutoRemoveOnFinish(false);
  system->setDuration(duration);
  system->setScale(scale);
  system->setPosition(point);
  addChild(std::move(system));
}
