#include "platform/desktop/runner/wheel_scroll.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/widgets/scroll_view.h"

namespace vel::runner {
namespace {

void collect(Node& node, Vec2 world, ScrollView*& found) {
  if (!node.isVisible()) return;
  if (auto* view = dynamic_cast<ScrollView*>(&node)) {
    const Vec2 local = view->convertToNodeSpace(world);
    const Size size = view->viewSize();
    if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) found = view;
  }
  // Later children draw on top; a nested view wins over the one holding it.
  for (const auto& child : node.children()) collect(*child, world, found);
}

}  // namespace

ScrollView* WheelScroll::viewAt(Node& root, Vec2 worldPoint) {
  ScrollView* found = nullptr;
  collect(root, worldPoint, found);
  return found;
}

bool WheelScroll::scroll(Vec2 worldPoint, Vec2 steps) {
  Director& director = Director::instance();
  Scene* scene = director.runningScene();
  if (!scene || !director.isInputEnabled() || (steps.x == 0 && steps.y == 0)) return false;
  ScrollView* view = viewAt(*scene, worldPoint);
  if (!view || view->isDragging()) return false;
  const Size inner = view->innerContainerSize(), size = view->viewSize();
  const float spanX = inner.width - size.width, spanY = inner.height - size.height;
  const ScrollDirection dir = view->direction();
  const bool vertical = (dir == ScrollDirection::Vertical || dir == ScrollDirection::Both) && spanY > 0;
  const bool horizontal = (dir == ScrollDirection::Horizontal || dir == ScrollDirection::Both) && spanX > 0;
  if (!vertical && !horizontal) return false;

  // Successive notches add up while the last glide is still under way.
  const bool continuing = view == last_ && view->isAutoScrolling();
  Vec2 percent = continuing ? target_ : Vec2{view->percentHorizontal(), view->percentVertical()};
  // Rolling the wheel towards the user shows what lies below (or, in a row, to the right).
  const float down = -steps.y, right = steps.x + (vertical ? 0 : -steps.y);
  if (vertical) percent.y = std::clamp(percent.y + down * kStep / spanY * 100, 0.f, 100.f);
  if (horizontal) percent.x = std::clamp(percent.x + right * kStep / spanX * 100, 0.f, 100.f);
  if (dir == ScrollDirection::Both) view->scrollToPercentBothDirection(percent, kGlideSeconds);
  else if (vertical) view->scrollToPercentVertical(percent.y, kGlideSeconds);
  else view->scrollToPercentHorizontal(percent.x, kGlideSeconds);
  last_ = view;
  target_ = percent;
  return true;
}

}  // namespace vel::runner
