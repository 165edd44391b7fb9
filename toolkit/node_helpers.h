#pragma once
// Placing nodes, testing taps against them and comparing a node's state with a value.
#include "engine/core/node.h"
#include "engine/math/geometry.h"

enum class NodeAnchor : int {
  Center = 0,  // also what any value outside 1-8 means
  BottomCenter = 1,
  BottomLeft = 2,
  LeftCenter = 3,
  TopLeft = 4,
  TopCenter = 5,
  TopRight = 6,
  RightCenter = 7,
  BottomRight = 8,
};

vel::Vec2 anchorPointOf(NodeAnchor anchor);
// Sets the anchor point only; the position stays where it is.
void setNodeAnchorPoint(vel::Node& node, NodeAnchor anchor);
// Scenes name the anchor by its number (1-8; anything else is the centre).
void setNodeAnchorPoint(vel::Node& node, int anchor);

// The one tap test. Bounding box (in the parent's space) contains point; edges count. Never
// while the node has no area (zero size or scale), nor while a zero scale on an ancestor
// flattens it, so a piece shrunk away or not yet grown in takes no taps.
bool BoBx(const vel::Node& node, vel::Vec2 point);
// Same, and only while the node runs no action, so a node still animating ignores taps.
bool BoBxWithRnActionZro(const vel::Node& node, vel::Vec2 point);

// Check types: 0-3 opacity ==, !=, <, > x; 4-7 tag ==, !=, <, > x truncated; 8-11 scale
// ==, !=, <, > x. Any other type is false.
bool CheckNodeValue(const vel::Node& node, int type, float x);

// Every element 1 through count of a 1-based array passes; element 0 is never read. Stops at
// the first failure; a count of 0 or less is true, a missing node fails.
template <class N>
bool CheckNodeValue(N* const* nodes, int count, int type, float x) {
  for (int i = 1; i <= count; ++i)
    if (nodes[i] == nullptr || !CheckNodeValue(*nodes[i], type, x)) return false;
  return true;
}

// Largest uniform scale at which source fits inside target.
float getScaleFacter(vel::Size target, vel::Size source);
float getScaleFacter(float a, float b);
