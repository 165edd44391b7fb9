#include "toolkit/hit_test.h"

bool isHit(const vel::Node& node, vel::Vec2 point) {
  const vel::Rect box = node.boundingBox();
  if (box.size.width <= 0 || box.size.height <= 0) return false;
  return box.containsPoint(point);
}
