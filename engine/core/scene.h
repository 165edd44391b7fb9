#pragma once
// Root and grouping nodes. Both cover the design size, ignore their anchor for positioning and
// scale about it (set the anchor to (0, 0) to scale about the origin).
#include <cstdint>
#include <memory>

#include "engine/core/node.h"

namespace vel {

class Scene : public Node {
 public:
  Scene();
  static std::unique_ptr<Scene> create();
  const char* typeName() const override { return "Scene"; }
  // Unique for the whole run, never reused: what outlives the scene (a looping sound) names it by this.
  uint64_t serial() const { return serial_; }

 private:
  uint64_t serial_;
};

class Layer : public Node {
 public:
  Layer();
  static std::unique_ptr<Layer> create();
  const char* typeName() const override { return "Layer"; }
};

}  // namespace vel
