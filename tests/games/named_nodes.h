#pragma once
// Finding a game's nodes through the scene tree by the names its layout gives them.
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/nodes/particle_system.h"

namespace scenetest {

// The first node called `name` under `root`, depth first; null when there is none.
inline vel::Node* findNamed(const vel::Node& root, std::string_view name) {
  for (const auto& child : root.children()) {
    if (child->name() == name) return child.get();
    if (vel::Node* found = findNamed(*child, name)) return found;
  }
  return nullptr;
}

// Typed, for nodes a test knows to be there.
template <class T>
T& named(const vel::Node& root, std::string_view name) {
  return dynamic_cast<T&>(*findNamed(root, name));
}

// Where the celebration bursts of a particle layer went off, oldest first.
inline std::vector<vel::Vec2> burstPoints(const vel::Node& particleLayer) {
  std::vector<vel::Vec2> out;
  for (const auto& child : particleLayer.children())
    if (dynamic_cast<const vel::ParticleSystem*>(child.get())) out.push_back(child->position());
  return out;
}

}  // namespace scenetest
