#pragma once
// Base of the touch widgets: a node with its own one-by-one touch listener, a touch switch and
// the hooks through which a container widget (a scroll view) watches its children's touches and
// takes one over when the finger turns out to be dragging it.
#include "engine/core/event_listener.h"
#include "engine/core/node.h"

namespace vel {

enum class TouchEventType { Began, Moved, Ended, Cancelled };

class Widget : public Node {
 public:
  Widget();
  const char* typeName() const override { return "Widget"; }

  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  // Swallowed fingers reach no listener after this one (on by default).
  bool isSwallowTouches() const { return swallow_; }
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }

  // Inside this widget's content box, with the widget and every ancestor visible and no
  // ancestor widget clipping the point away.
  bool hitTest(Vec2 worldPoint) const override;
  // Only the visibility and clipping part of hitTest.
  bool isReachableAt(Vec2 worldPoint) const;

  // A container takes this finger over: the widget treats it as cancelled and ignores the rest.
  void takeOverTouch(const Touch& touch) { onTouchTakenOver(touch); }

 protected:
  // This widget's own fingers; began returns whether the widget takes the finger.
  virtual bool touchBegan(const Touch&) { return false; }
  virtual void touchMoved(const Touch&) {}
  virtual void touchEnded(const Touch&) {}
  virtual void touchCancelled(const Touch&) {}

  // A descendant's finger, shown to every ancestor widget (nearest first) before the descendant
  // acts on it. An ancestor that wants the finger calls sender.takeOverTouch(touch).
  virtual void interceptTouch(TouchEventType, Widget& /*sender*/, const Touch&) {}
  virtual void onTouchTakenOver(const Touch&) {}
  // Whether children show (and can be touched) at this world point; clipping widgets narrow it.
  virtual bool showsChildrenAt(Vec2 /*worldPoint*/) const { return true; }

  void forwardToAncestors(TouchEventType type, const Touch& touch);
  // Switching input off forgets the fingers without ending them; widgets holding one check here.
  static bool isFingerDown(int id);

 private:
  bool touchEnabled_ = true;
  bool swallow_ = true;
};

}  // namespace vel
