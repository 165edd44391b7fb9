// Particle descriptions (.plist) as read from resources, then a few frames of the emitter
// they drive: a parsed description must never make the simulation misbehave.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "engine/particles/particle_description.h"
#include "engine/particles/particle_emitter.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sdl_image_hooks.h"

// Parses the input as a particle description, checks the limits a parsed one must keep, then feeds
// it to an emitter for four updates. A refused input ends early but must carry a reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  ParticleParse parse = parseParticleDescription(fuzz::textOf(data, size), "fuzz.plist");
  if (!parse) {
    fuzz::check(!parse.error.empty(), "a failed parse says why");
    return 0;
  }
  const ParticleDescription& d = *parse.description;
  // The lower bound matters too: a negative cap would turn into a huge number in the size_t cast
  // below.
  fuzz::check(d.maxParticles >= 0 && d.maxParticles <= 10000, "maxParticles is capped");
  fuzz::check(d.lifespan >= 0, "lifespan is not negative");
  fuzz::check(!std::isnan(d.emissionRate) && d.emissionRate >= 0, "emission rate is a rate");
  if (d.texture) {
    fuzz::check(!d.texture->empty(), "a decoded texture has pixels");
    fuzz::check(d.texture->pixels.size() == static_cast<size_t>(d.texture->width) * d.texture->height * 4,
                "texture buffer matches its size");
    fuzz::check(!d.textureKey.empty(), "a decoded texture has a cache key");
  }

  // A fixed seed makes the same input give the same run.
  std::mt19937 random(1);
  ParticleEmitter emitter(std::make_shared<const ParticleDescription>(d), random);
  // No time at all, a normal frame, a long stall and a normal frame after it.
  for (float dt : {0.f, 1.f / 60, 0.5f, 1.f / 60}) {
    emitter.update(dt, {10, 20});
    fuzz::check(emitter.particleCount() <= static_cast<size_t>(d.maxParticles), "the pool stays within its cap");
  }
  return 0;
}
