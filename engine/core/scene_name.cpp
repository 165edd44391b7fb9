#include "engine/core/scene_name.h"

#include "engine/core/scene.h"

namespace vel {

std::string sceneName(const Scene& scene) {
  if (!scene.name().empty()) return scene.name();
  for (const auto& child : scene.children())
    if (!child->name().empty()) return child->name();
  return scene.typeName();
}

}  // namespace vel
