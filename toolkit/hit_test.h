#pragma once
// The games' one tap test: a node is hit where its bounding box (in its parent's space)
// holds the point, and never while it has no area (zero size or zero scale), so a piece
// shrunk away or not yet grown in takes no taps.
#include "engine/core/node.h"
#include "engine/math/geometry.h"

bool isHit(const vel::Node& node, vel::Vec2 pointInParent);
