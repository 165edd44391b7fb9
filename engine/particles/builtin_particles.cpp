#include "engine/particles/builtin_particles.h"

#include <algorithm>
#include <string>

namespace vel {
namespace {

constexpr uint32_t kGlOne = 0x0001;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

ParticleDescription base() {
  ParticleDescription d;
  d.texture = softDotImage();
  d.textureKey = std::string(kSoftDotKey);
  return d;
}

void finish(ParticleDescription& d) {
  d.emissionRate = d.lifespan > 0 ? static_cast<float>(d.maxParticles) / d.lifespan : 0.f;
}

}  // namespace

BuiltInParticle builtInParticleFor(std::string_view name) {
  if (contains(name, "Complete")) return BuiltInParticle::Burst;
  if (contains(name, "TouchEffect") || contains(name, "parkle")) return BuiltInParticle::Sparkle;
  if (contains(name, "stars") || contains(name, "Stars")) return BuiltInParticle::Twinkle;
  if (contains(name, "shower") || contains(name, "Shower")) return BuiltInParticle::Spray;
  return BuiltInParticle::Puff;
}

const char* builtInParticleName(BuiltInParticle kind) {
  switch (kind) {
    case BuiltInParticle::Burst: return "burst";
    case BuiltInParticle::Sparkle: return "sparkle";
    case BuiltInParticle::Twinkle: return "twinkle";
    case BuiltInParticle::Spray: return "spray";
    case BuiltInParticle::Puff: return "puff";
  }
  return "puff";
}

ParticleDescription builtInParticleDescription(BuiltInParticle kind) {
  ParticleDescription d = base();
  switch (kind) {
    case BuiltInParticle::Burst:  // confetti-coloured blast in every direction, falling
      d.duration = 0.25f;
      d.maxParticles = 300;
      d.lifespan = 0.8f, d.lifespanVariance = 0.3f;
      d.speed = 380, d.speedVariance = 140;
      d.angle = 90, d.angleVariance = 180;
      d.gravity = {0, -350};
      d.startSize = 40, d.startSizeVariance = 12, d.finishSize = 12;
      d.rotationEnd = 360, d.rotationEndVariance = 180;
      d.startColor = {0.8f, 0.6f, 0.6f, 1}, d.startColorVariance = {0.2f, 0.4f, 0.4f, 0};
      d.finishColor = {1, 1, 1, 0};
      d.blendSource = kGlSrcAlpha, d.blendDestination = kGlOne;
      break;
    case BuiltInParticle::Sparkle:  // short glittering ring under a finger
      d.duration = 0.2f;
      d.maxParticles = 60;
      d.lifespan = 0.4f, d.lifespanVariance = 0.15f;
      d.speed = 120, d.speedVariance = 60;
      d.angle = 90, d.angleVariance = 180;
      d.startSize = 18, d.startSizeVariance = 6, d.finishSize = 4;
      d.startColor = {1, 0.95f, 0.6f, 1}, d.startColorVariance = {0, 0.05f, 0.3f, 0};
      d.finishColor = {1, 1, 1, 0};
      d.blendSource = kGlSrcAlpha, d.blendDestination = kGlOne;
      break;
    case BuiltInParticle::Twinkle:  // endless stars over the whole screen around the emitter
      d.duration = -1;
      d.maxParticles = 60;
      d.lifespan = 2.5f, d.lifespanVariance = 1;
      d.speed = 6, d.speedVariance = 6;
      d.angle = 90, d.angleVariance = 180;
      d.sourcePositionVariance = {384, 683};
      d.startSize = 22, d.startSizeVariance = 10, d.finishSize = 4;
      d.startColor = {1, 1, 0.85f, 1}, d.startColorVariance = {0, 0, 0.15f, 0};
      d.finishColor = {1, 1, 1, 0};
      d.blendSource = kGlSrcAlpha, d.blendDestination = kGlOne;
      break;
    case BuiltInParticle::Spray:  // water drops falling from the emitter
      d.duration = -1;
      d.maxParticles = 120;
      d.lifespan = 0.8f, d.lifespanVariance = 0.2f;
      d.speed = 300, d.speedVariance = 60;
      d.angle = 270, d.angleVariance = 15;
      d.gravity = {0, -400};
      d.startSize = 14, d.startSizeVariance = 4, d.finishSize = 8;
      d.startColor = {0.7f, 0.85f, 1, 0.85f};
      d.finishColor = {0.8f, 0.9f, 1, 0.2f};
      d.blendSource = kGlSrcAlpha, d.blendDestination = kGlOneMinusSrcAlpha;
      break;
    case BuiltInParticle::Puff:  // a small white cloud that grows and fades
      d.duration = 0.3f;
      d.maxParticles = 50;
      d.lifespan = 0.7f, d.lifespanVariance = 0.2f;
      d.speed = 90, d.speedVariance = 40;
      d.angle = 90, d.angleVariance = 180;
      d.startSize = 36, d.startSizeVariance = 10, d.finishSize = 60;
      d.startColor = {1, 1, 1, 0.8f};
      d.finishColor = {1, 1, 1, 0};
      d.blendSource = kGlSrcAlpha, d.blendDestination = kGlOneMinusSrcAlpha;
      break;
  }
  finish(d);
  return d;
}

Image makeSoftDot(int diameter) {
  diameter = std::max(1, diameter);
  Image img = Image::blank(diameter, diameter);
  const float r = diameter * 0.5f;
  for (int y = 0; y < diameter; ++y) {
    for (int x = 0; x < diameter; ++x) {
      float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      float t = std::max(0.f, 1.f - (dx * dx + dy * dy));
      uint8_t* px = img.at(x, y);
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(t * t * 255.f + 0.5f);
    }
  }
  return img;
}

std::shared_ptr<const Image> softDotImage() {
  static const std::shared_ptr<const Image> dot = std::make_shared<const Image>(makeSoftDot(32));
  return dot;
}

}  // namespace vel
