#include "engine/widgets/widget.h"

#include <memory>

#include "engine/core/director.h"

namespace vel {

Widget::Widget() {
  auto& l = addEventListener(TouchOneByOneListener::create());
  TouchOneByOneListener* self = &l;
  l.onTouchBegan = [this, self](const Touch& t, Event&) {
    if (!touchEnabled_) return false;
    // Read at every claim, so a later setSwallowTouches still counts.
    self->setSwallowTouches(swallow_);
    return touchBegan(t);
  };
  l.onTouchMoved = [this](const Touch& t, Event&) { touchMoved(t); };
  l.onTouchEnded = [this](const Touch& t, Event&) { touchEnded(t); };
  l.onTouchCancelled = [this](const Touch& t, Event&) { touchCancelled(t); };
}

bool Widget::isReachableAt(Vec2 worldPoint) const {
  if (!isVisible()) return false;
  for (const Node* p = parent(); p; p = p->parent()) {
    if (!p->isVisible()) return false;
    if (const auto* w = dynamic_cast<const Widget*>(p); w && !w->showsChildrenAt(worldPoint)) return false;
  }
  return true;
}

bool Widget::hitTest(Vec2 worldPoint) const {
  return Node::hitTest(worldPoint) && isReachableAt(worldPoint);
}

void Widget::forwardToAncestors(TouchEventType type, const Touch& touch) {
  for (Node* p = parent(); p; p = p->parent())
    if (auto* w = dynamic_cast<Widget*>(p)) w->interceptTouch(type, *this, touch);
}

bool Widget::isFingerDown(int id) {
  for (const Touch& t : Director::instance().eventDispatcher().activeTouches())
    if (t.id == id) return true;
  return false;
}

}  // namespace vel
