#pragma once
// What a posed skeleton hands to a drawing node: textured triangles per visible slot.
#include <cstdint>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/skeleton/skeleton_data.h"

namespace vel {

struct SkeletonVertex {
  float x = 0, y = 0;  // skeleton space, y up
  float u = 0, v = 0;  // page uv, v = 0 at the page's top row
};

struct SkeletonDrawItem {
  int slot = 0;
  int page = 0;  // atlas page index
  SkeletonBlend blend = SkeletonBlend::Normal;
  Color4F color;  // straight alpha: skeleton x slot x attachment colour
  Color4F dark{0, 0, 0, 1};  // two-colour tint's dark colour, when hasDark
  bool hasDark = false;
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;  // indices count from the item's first vertex
};

struct SkeletonDrawData {
  std::vector<SkeletonVertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<SkeletonDrawItem> items;  // back to front
  void clear() {
    vertices.clear();
    indices.clear();
    items.clear();
  }
};

}  // namespace vel
