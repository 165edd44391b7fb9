#pragma once
// The mouse wheel and a touchpad's two-finger scroll move the scroll view under the pointer as a
// drag would: the content follows the fingers, a notch at a time.
#include <optional>

#include "engine/math/geometry.h"

namespace vel {
class Node;
class ScrollView;
}  // namespace vel

namespace vel::runner {

class WheelScroll {
 public:
  // Design units one notch moves the content.
  static constexpr float kStep = 120;
  static constexpr float kGlideSeconds = 0.12f;

  // `steps`: SDL's wheel amounts (x to the right, y away from the user). False when no scroll
  // view that can move lies under `worldPoint`, or input is switched off.
  bool scroll(Vec2 worldPoint, Vec2 steps);

  // The topmost visible scroll view under the point in `root`'s tree, or null.
  static ScrollView* viewAt(Node& root, Vec2 worldPoint);

 private:
  const ScrollView* last_ = nullptr;
  Vec2 target_;  // percent the last glide heads for
};

}  // namespace vel::runner
