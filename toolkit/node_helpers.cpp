#include "toolkit/node_helpers.h"

#include <algorithm>

vel::Vec2 anchorPointOf(NodeAnchor anchor) {
  switch (anchor) {
    case NodeAnchor::BottomCenter: return {0.5f, 0.0f};
    case NodeAnchor::BottomLeft: return {0.0f, 0.0f};
    case NodeAnchor::LeftCenter: return {0.0f, 0.5f};
    case NodeAnchor::TopLeft: return {0.0f, 1.0f};
    case NodeAnchor::TopCenter: return {0.5f, 1.0f};
    case NodeAnchor::TopRight: return {1.0f, 1.0f};
    case NodeAnchor::RightCenter: return {1.0f, 0.5f};
    case NodeAnchor::BottomRight: return {1.0f, 0.0f};
    case NodeAnchor::Center: break;
  }
  return {0.5f, 0.5f};
}

void setNodeAnchorPoint(vel::Node& node, NodeAnchor anchor) { node.setAnchorPoint(anchorPointOf(anchor)); }

void setNodeAnchorPoint(vel::Node& node, int anchor) { setNodeAnchorPoint(node, static_cast<NodeAnchor>(anchor)); }

// A zero scale on the node or above leaves a box of no area (or a point in the wrong space): no hit.
bool BoBx(const vel::Node& node, vel::Vec2 point) {
  if (!node.hasInvertibleTransform()) return false;
  const vel::Rect box = node.boundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(point);
}

bool BoBxWithRnActionZro(const vel::Node& node, vel::Vec2 point) {
  return BoBx(node, point) && node.numberOfRunningActions() == 0;
}

namespace {

template <class T>
bool compare(int op, T value, T x) {
  switch (op) {
    case 0: return value == x;
    case 1: return value != x;
    case 2: return value < x;
    case 3: return value > x;
    default: return false;
  }
}

}  // namespace

bool CheckNodeValue(const vel::Node& node, int type, float x) {
  if (type < 0 || type > 11) return false;
  const int op = type % 4;
  switch (type / 4) {
    case 0: return compare(op, static_cast<float>(node.opacity()), x);
    case 1: return compare(op, node.tag(), static_cast<int>(x));
    default: return compare(op, node.scale(), x);
  }
}

float getScaleFacter(vel::Size target, vel::Size source) {
  return std::min(target.height / source.height, target.width / source.width);
}

float getScaleFacter(float a, float b) { return a / b; }
