#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace vel {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

ParticleEmitter::ParticleEmitter(std::shared_ptr<const ParticleDescription> description, std::mt19937& random)
    : description_(description ? std::move(description) : std::make_shared<const ParticleDescription>()),
      random_(&random),
      duration_(description_->duration),
      emissionRate_(description_->emissionRate),
      maxParticles_(std::max(0, description_->maxParticles)),
      positionType_(description_->positionType) {
  // The pool grows as particles come: a file asking for thousands costs nothing up front.
  particles_.reserve(static_cast<size_t>(std::min(maxParticles_, 256)));
}

ParticleEmitter::~ParticleEmitter() { live_ -= particles_.size(); }

void ParticleEmitter::removeParticles(size_t count) {
  count = std::min(count, particles_.size());
  particles_.resize(particles_.size() - count);
  live_ -= count;
}

float ParticleEmitter::spread() {
  return std::uniform_real_distribution<float>(-1.f, 1.f)(*random_);
}

void ParticleEmitter::setMaxParticles(int n) {
  maxParticles_ = std::max(0, n);
  if (particles_.size() > static_cast<size_t>(maxParticles_)) removeParticles(particles_.size() - static_cast<size_t>(maxParticles_));
}

void ParticleEmitter::stop() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleEmitter::reset() {
  removeParticles(particles_.size());
  active_ = true;
  emitCounter_ = 0;
  elapsed_ = 0;
}

void ParticleEmitter::emit(Vec2 emitterPosition) {
  const ParticleDescription& d = *description_;
  float life = std::max(0.f, d.lifespan + d.lifespanVariance * spread());
  if (life <= 0) return;
  Particle p;
  p.timeToLive = life;
  p.birth = emitterPosition;
  p.origin = d.sourcePosition + Vec2(d.sourcePositionVariance.x * spread(), d.sourcePositionVariance.y * spread());
  p.offset = p.origin;

  auto vary = [this](const Color4F& base, const Color4F& var) {
    float r = clamp01(base.r + var.r * spread());
    float g = clamp01(base.g + var.g * spread());
    float b = clamp01(base.b + var.b * spread());
    float a = clamp01(base.a + var.a * spread());
    return Color4F(r, g, b, a);
  };
  Color4F start = vary(d.startColor, d.startColorVariance);
  Color4F end = vary(d.finishColor, d.finishColorVariance);
  p.color = start;
  p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                  (end.a - start.a) / life};

  float startSize = std::max(0.f, d.startSize + d.startSizeVariance * spread());
  p.size = startSize;
  if (d.finishSize >= 0) {
    float endSize = std::max(0.f, d.finishSize + d.finishSizeVariance * spread());
    p.deltaSize = (endSize - startSize) / life;
  }

  float startRotation = d.rotationStart + d.rotationStartVariance * spread();
  float endRotation = d.rotationEnd + d.rotationEndVariance * spread();
  p.rotation = startRotation;
  p.deltaRotation = (endRotation - startRotation) / life;

  float angle = (d.angle + d.angleVariance * spread()) * kDegToRad;
  if (d.mode == EmitterMode::Gravity) {
    float speed = d.speed + d.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAcceleration = d.radialAcceleration + d.radialAccelerationVariance * spread();
    p.tangentialAcceleration = d.tangentialAcceleration + d.tangentialAccelerationVariance * spread();
  } else {
    float startRadius = d.maxRadius + d.maxRadiusVariance * spread();
    float endRadius = d.minRadius + d.minRadiusVariance * spread();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    p.radiusAngle = angle;
    p.degreesPerSecond = (d.rotatePerSecond + d.rotatePerSecondVariance * spread()) * kDegToRad;
    p.offset = p.origin + Vec2(-std::cos(angle), -std::sin(angle)) * startRadius;
  }
  particles_.push_back(p);
  ++live_;
}

void ParticleEmitter::advance(Particle& p, float dt) const {
  if (description_->mode == EmitterMode::Gravity) {
    Vec2 radial = p.offset.normalized();
    Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAcceleration;
    radial *= p.radialAcceleration;
    p.velocity += (radial + tangential + description_->gravity) * dt;
    p.offset += p.velocity * dt;
  } else {
    p.radiusAngle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    p.offset = p.origin + Vec2(-std::cos(p.radiusAngle), -std::sin(p.radiusAngle)) * p.radius;
  }
  p.color.r += p.deltaColor.r * dt;
  p.color.g += p.deltaColor.g * dt;
  p.color.b += p.deltaColor.b * dt;
  p.color.a += p.deltaColor.a * dt;
  p.size = std::max(0.f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
}

void ParticleEmitter::update(float dt, Vec2 emitterPosition) {
  if (dt < 0) dt = 0;
  // Age first, so a particle born this frame starts at its full life.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      p = particles_.back();
      removeParticles(1);
      continue;
    }
    advance(p, dt);
    ++i;
  }

  if (active_) {
    if (emissionRate_ > 0) {
      const auto cap = static_cast<size_t>(maxParticles_);
      float interval = 1.f / emissionRate_;
      // A full pool does not save up emissions for a burst later.
      if (particles_.size() < cap) emitCounter_ += dt;
      else emitCounter_ = std::min(emitCounter_, interval);
      while (particles_.size() < cap && emitCounter_ >= interval) {
        if (live_ >= kMaxLiveParticles) {
          log::warnOnce("particles-total", log::format("particles: %zu alive across every effect; new ones wait for "
                                                       "some to end", kMaxLiveParticles));
          emitCounter_ = std::min(emitCounter_, interval);
          break;
        }
        emit(emitterPosition);
        emitCounter_ -= interval;
      }
    }
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ >= duration_) stop();
  }

  const bool followWorld = positionType_ != PositionType::Grouped;
  for (Particle& p : particles_) {
    p.position = followWorld ? p.offset + p.birth - emitterPosition : p.offset;
    p.color = {clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a)};
  }
}

}  // namespace vel
