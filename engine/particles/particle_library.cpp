#include "engine/particles/particle_library.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/resource_requests.h"
#include "engine/particles/builtin_particles.h"

namespace vel {

ParticleLibrary& ParticleLibrary::instance() {
  static ParticleLibrary library;
  return library;
}

std::shared_ptr<const ParticleDescription> ParticleLibrary::load(std::string_view name) {
  resources::requested(resources::Kind::Particle, name);
  std::string key(name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto description = read(key);
  cache_.emplace(std::move(key), description);
  return description;
}

std::shared_ptr<const ParticleDescription> ParticleLibrary::read(const std::string& name) {
  const std::string warnKey = "particles:" + name;
  BuiltInParticle fallback = builtInParticleFor(name);
  auto builtIn = [&] { return std::make_shared<const ParticleDescription>(builtInParticleDescription(fallback)); };

  const Files& files = Files::instance();
  std::optional<std::string> text = files.readFile(name);
  if (!text) {
    placeholders::notice(placeholders::Kind::Particle, name, warnKey,
                         log::format("particle description %s not found; using the built-in %s", name.c_str(),
                                       builtInParticleName(fallback)));
    return builtIn();
  }
  ParticleParse parsed = parseParticleDescription(*text, name);
  if (!parsed) {
    placeholders::notice(placeholders::Kind::Particle, name, warnKey,
                         log::format("particle description %s is unreadable (%s); using the built-in %s",
                                       name.c_str(), parsed.error.c_str(), builtInParticleName(fallback)));
    return builtIn();
  }

  ParticleDescription d = std::move(*parsed.description);
  if (parsed.askedParticles > 0)
    log::warnOnce("particles-cap:" + name, log::format("particle description %s asks for %d particles; an effect holds at most %d",
                                                       name.c_str(), parsed.askedParticles, kMaxParticlesPerEffect));
  if (!d.textureFileName.empty() && files.isFileExist(d.textureFileName)) {
    d.texture.reset();
    d.textureKey.clear();
  } else if (!d.texture) {
    std::string why = !parsed.problems.empty() ? parsed.problems.front()
                      : d.textureFileName.empty() ? std::string("no texture")
                                                  : "texture " + d.textureFileName + " not found";
    log::warnOnce(warnKey, log::format("particle description %s: %s; using a soft dot", name.c_str(), why.c_str()));
    d.texture = softDotImage();
    d.textureKey = std::string(kSoftDotKey);
  }
  return std::make_shared<const ParticleDescription>(std::move(d));
}

}  // namespace vel
