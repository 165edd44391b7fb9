#pragma once
// Particle descriptions by file name, read once through the search folders, with a built-in
// stand-in when the file is missing or unreadable.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/particles/particle_description.h"

namespace vel {

class ParticleLibrary {
 public:
  static ParticleLibrary& instance();

  // Never empty. On return, `texture` is set unless a real file named textureFileName is
  // in the search folders: then the drawer loads that file (it wins over embedded data).
  std::shared_ptr<const ParticleDescription> load(std::string_view name);

  void clear() { cache_.clear(); }
  size_t size() const { return cache_.size(); }

 private:
  std::shared_ptr<const ParticleDescription> read(const std::string& name);

  std::unordered_map<std::string, std::shared_ptr<const ParticleDescription>> cache_;
};

}  // namespace vel
