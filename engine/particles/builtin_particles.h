#pragma once
// Stand-in effects for particle descriptions that are missing or unreadable.
#include <memory>
#include <string_view>

#include "engine/base/image.h"
#include "engine/particles/particle_description.h"

namespace vel {

enum class BuiltInParticle { Burst, Sparkle, Twinkle, Spray, Puff };

// "...Complete..." bursts, touch effects and sparkles sparkle, "stars"/"Stars" twinkle for
// ever, "shower" sprays, anything else puffs.
BuiltInParticle builtInParticleFor(std::string_view name);
const char* builtInParticleName(BuiltInParticle kind);
ParticleDescription builtInParticleDescription(BuiltInParticle kind);

// White round dot whose alpha falls off softly to the rim; tinting colours it.
Image makeSoftDot(int diameter);
// One shared 32 px dot for every built-in effect.
std::shared_ptr<const Image> softDotImage();
inline constexpr std::string_view kSoftDotKey = "particles:soft-dot";

}  // namespace vel
