#pragma once
// What a particle effect looks like, as particle design tools export it (.plist property list).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/image.h"
#include "engine/math/geometry.h"

namespace vel {

enum class EmitterMode { Gravity = 0, Radius = 1 };

// Free: particles stay where they were born in the world when the emitter moves.
// Relative: like Free, but in the emitter's parent space. Grouped: particles move with the emitter.
enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleDescription {
  EmitterMode mode = EmitterMode::Gravity;
  PositionType positionType = PositionType::Free;
  float duration = -1;  // seconds of emission; -1 emits for ever
  int maxParticles = 100;
  float emissionRate = 100;  // particles per second: maxParticles / lifespan

  float lifespan = 1, lifespanVariance = 0;
  float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
  float startSize = 32, startSizeVariance = 0;
  float finishSize = -1, finishSizeVariance = 0;  // -1 keeps the start size
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
  Vec2 sourcePosition, sourcePositionVariance;

  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

  // Radius mode: particles start at maxRadius and end at minRadius while turning.
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees

  uint32_t blendSource = 0x0302;       // GL_SRC_ALPHA
  uint32_t blendDestination = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

  std::string textureFileName;
  // Decoded embedded texture, or the generated dot of a built-in effect; empty when the
  // effect relies on textureFileName alone.
  std::shared_ptr<const Image> texture;
  // Key for a texture cache when `texture` is set (the source name plus a suffix).
  std::string textureKey;
  int yCoordFlipped = 0;  // the exporter's flag, passed on as read
};

// One effect never holds more than this, whatever its file asks.
inline constexpr int kMaxParticlesPerEffect = 10000;

struct ParticleParse {
  std::optional<ParticleDescription> description;
  std::string error;                  // why there is no description
  std::vector<std::string> problems;  // non-fatal: a texture that could not be decoded
  int askedParticles = 0;             // maxParticles as the file gave it, when above kMaxParticlesPerEffect
  explicit operator bool() const { return description.has_value(); }
};

// Reads a property-list document. Missing keys keep their defaults; a document that is not a
// property list with a dict gives an error. Logs nothing: callers decide how to report.
ParticleParse parseParticleDescription(std::string_view text, std::string_view sourceName = {});

}  // namespace vel
