#pragma once
// Layout as data: a game lists its pictures as rows (picture, position, z, scale, anchor, tag,
// name) in the order of its layout table, and placeSprites adds them to a parent.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "toolkit/node_helpers.h"

namespace vel {
class Node;
class Sprite;
}  // namespace vel

// The middle of the 768 x 1366 design space. The window can show more than that space: on a
// window wider than 9:16 the layer's visible x runs from -XSpaceToPadding to 768 +
// XSpaceToPadding, on a taller one y from -YSpaceToPadding to 1366 + YSpaceToPadding (see
// app/globals.h). Backgrounds and front pictures cover those margins; anything that enters
// from an edge starts beyond the padded edge (x < -XSpaceToPadding - its half width), not at
// x = 0, or a child sees it pop into the margin.
inline constexpr vel::Vec2 kDesignCentre{384, 683};

struct SpriteRow {
  std::string_view picture;  // empty: an empty sprite
  vel::Vec2 position;
  int z = 0;
  float scale = 1;
  NodeAnchor anchor = NodeAnchor::Center;
  int tag = -1;               // -1 leaves the node's tag alone
  std::string_view name = {};  // the node's name, which tests and the dump see
};

// Adds one sprite per row to `parent`, in row order; the sprites come back in the same order.
std::vector<vel::Sprite*> placeSprites(vel::Node& parent, std::span<const SpriteRow> rows);
// The pictures those rows show, in row order, each once (what a page will load, to prepare it).
std::vector<std::string> pictureNames(std::span<const SpriteRow> rows);
vel::Sprite& placeSprite(vel::Node& parent, const SpriteRow& row);

// "X_%d.png" with n in place of %d (the first one only); a pattern without %d is kept.
std::string numbered(std::string_view pattern, int n);
