#pragma once
// Simulation of one particle effect: emission over time, gravity and radius modes, ageing.
#include <memory>
#include <random>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/particles/particle_description.h"

namespace vel {

struct Particle {
  // What a drawer needs: position in the emitter's local space (after update), size in
  // units, rotation in degrees (clockwise), colour with alpha.
  Vec2 position;
  float size = 0;
  float rotation = 0;
  Color4F color;

  // Simulation state.
  Vec2 offset;    // from the emitter's position at birth
  Vec2 origin;    // source offset at birth; the centre of the circle in radius mode
  Vec2 birth;     // the emitter's position at birth (Free / Relative)
  float timeToLive = 0;
  Color4F deltaColor{0, 0, 0, 0};
  float deltaSize = 0, deltaRotation = 0;
  Vec2 velocity;  // gravity mode
  float radialAcceleration = 0, tangentialAcceleration = 0;
  float radiusAngle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (radians)
};

class ParticleEmitter {
 public:
  // Every effect together never holds more live particles than this: many endless effects (a
  // sparkle per touch from a careless file) wait for particles to end instead of slowing the game.
  static constexpr size_t kMaxLiveParticles = 20000;
  // Live particles of every emitter; main thread only, as the emitters are.
  static size_t liveParticles() { return live_; }

  // The random engine must outlive the emitter (the program's shared engine).
  ParticleEmitter(std::shared_ptr<const ParticleDescription> description, std::mt19937& random);
  ~ParticleEmitter();
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  // Advances by dt seconds. `emitterPosition` is where the emitter is now, in the space the
  // position type refers to (world for Free, the parent's space for Relative; Grouped ignores it).
  void update(float dt, Vec2 emitterPosition = {});

  // Stops emitting; live particles play out.
  void stop();
  // Starts over: no particles, emitting, elapsed time 0.
  void reset();

  bool isActive() const { return active_; }
  // Not emitting and nothing left to draw: the owner may remove the effect.
  bool isFinished() const { return !active_ && particles_.empty(); }

  float duration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }  // -1 emits for ever
  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  int maxParticles() const { return maxParticles_; }
  void setMaxParticles(int n);
  PositionType positionType() const { return positionType_; }
  void setPositionType(PositionType t) { positionType_ = t; }
  float elapsed() const { return elapsed_; }

  const std::vector<Particle>& particles() const { return particles_; }
  size_t particleCount() const { return particles_.size(); }
  const ParticleDescription& description() const { return *description_; }
  const std::shared_ptr<const ParticleDescription>& sharedDescription() const { return description_; }

 private:
  float spread();  // uniform in [-1, 1]
  void emit(Vec2 emitterPosition);
  void advance(Particle& p, float dt) const;
  void removeParticles(size_t count);

  static inline size_t live_ = 0;

  std::shared_ptr<const ParticleDescription> description_;
  std::mt19937* random_;
  std::vector<Particle> particles_;
  float duration_;
  float emissionRate_;
  int maxParticles_;
  PositionType positionType_;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
};

}  // namespace vel
