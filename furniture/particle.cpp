#include "furniture/particle.h"

#include <vector>

#include "engine/core/actions.h"
#include "engine/nodes/particle_system.h"
#include "furniture/praise_sounds.h"

namespace {

// Finished bursts stay children, but only the newest few: endless games celebrate for ever.
constexpr size_t kFinishedKept = 32;

}  // namespace

Particle::Particle() = default;

void Particle::dropOldFinished() {
  std::vector<vel::ParticleSystem*> finished;
  for (const auto& child : children())
    if (auto* system = dynamic_cast<vel::ParticleSystem*>(child.get());
        system && !system->isActive() && system->particleCount() == 0)
      finished.push_back(system);
  // Children keep the order they were added in, so the first ones are the oldest.
  for (size_t i = 0; i + kFinishedKept < finished.size(); ++i) finished[i]->removeFromParent();
}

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
  dropOldFinished();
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
  dropOldFinished();
  addChild(std::move(system));
}
