#pragma once
// A scrolling window onto a larger inner container. Children go into container(); whatever lies
// outside the view is clipped away, for drawing and for touches.
//
// Positions: the container's bottom-left corner sits at container().position() in the view's
// space. Vertical 0 % shows the container's top edge at the view's top, 100 % its bottom edge at
// the view's bottom; horizontal 0 % shows its left edge, 100 % its right edge.
//
// Dragging moves the container with the finger and, on release, lets it run on with the
// finger's speed, slowing down. With bounce on, it may be pulled past the ends (with resistance)
// and springs back; with bounce off it stops at them. A finger that starts on a child widget (a
// button) stays the child's until it has moved a few units along a scrolling axis; then the
// scroll view takes it over and the child gets a cancel, so a drag never taps a button.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/widgets/widget.h"

namespace vel {

enum class ScrollDirection { None, Vertical, Horizontal, Both };

class ScrollView : public Widget {
 public:
  // Distance a finger travels along a scrolling axis before it counts as a drag.
  static constexpr float kDragThreshold = 12;
  static constexpr float kBounceSeconds = 0.3f;

  static std::unique_ptr<ScrollView> create(Size viewSize = {}, ScrollDirection direction = ScrollDirection::Vertical);
  ScrollView();
  const char* typeName() const override { return "ScrollView"; }

  ScrollDirection direction() const { return direction_; }
  void setDirection(ScrollDirection d) { direction_ = d; }
  // The view's size is the node's content size.
  Size viewSize() const { return contentSize(); }
  void setViewSize(Size size);
  Node& container() const { return *container_; }
  Size innerContainerSize() const;
  // At least the view size; shows the container's top-left corner.
  void setInnerContainerSize(Size size);

  bool isBounceEnabled() const { return bounce_; }
  void setBounceEnabled(bool enabled) { bounce_ = enabled; }
  // No bar is drawn either way; kept for the scenes that switch it off.
  bool isScrollBarEnabled() const { return scrollBar_; }
  void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  void setClippingEnabled(bool enabled) { clipping_ = enabled; }

  // Percentages are clamped to 0..100. Jumps stop any motion.
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void jumpToPercentBothDirection(Vec2 percent);
  // Glides there in `seconds` and lands exactly; attenuated slows down towards the end, otherwise
  // the speed is constant. A touch on the view stops the glide.
  void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
  void scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated = true);
  float percentVertical() const;
  float percentHorizontal() const;

  bool isDragging() const { return dragging_; }
  // Gliding, running on after a drag, or springing back.
  bool isAutoScrolling() const { return glide_.has_value() || inertia_; }
  void stopAutoScroll();

  void update(float dt) override;
  void visit(Renderer& r, const Affine& parentToWorld, const VisitState& parent) override;

 protected:
  bool touchBegan(const Touch& t) override;
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;
  void touchCancelled(const Touch& t) override;
  void interceptTouch(TouchEventType type, Widget& sender, const Touch& t) override;
  bool showsChildrenAt(Vec2 worldPoint) const override;

 private:
  struct Glide {
    Vec2 from, to;
    double seconds = 0, elapsed = 0;
    bool attenuated = true;
  };
  struct Sample {
    double time;
    Vec2 at;
  };

  Vec2 axes() const;
  // Lowest container position per axis (the highest is 0).
  Vec2 minOffset() const;
  Vec2 clampOffset(Vec2 p) const;
  bool outOfBounds() const;
  Vec2 offsetForPercent(Vec2 percent) const;
  void setOffset(Vec2 p);
  void startGlide(Vec2 to, float seconds, bool attenuated);

  bool begin(const Touch& t, bool viaChild);
  void move(const Touch& t, Widget* child);
  void end(const Touch& t);
  bool owns(const Touch& t, bool viaChild) const { return finger_ && *finger_ == t.id && viaChild_ == viaChild; }
  void dragBy(Vec2 delta);
  void record(Vec2 local);
  Vec2 releaseVelocity() const;
  void settle();
  void runInertia(float dt);
  void applyInnerSize();

  Node* container_ = nullptr;
  Size inner_;  // as asked for; the container is at least the view's size
  ScrollDirection direction_ = ScrollDirection::Vertical;
  bool bounce_ = true;
  bool scrollBar_ = true;
  bool clipping_ = true;

  std::optional<int> finger_;
  bool viaChild_ = false;
  bool dragging_ = false;
  Vec2 startLocal_, lastLocal_;
  std::vector<Sample> samples_;
  double clock_ = 0;

  std::optional<Glide> glide_;
  bool inertia_ = false;
  Vec2 velocity_;
};

}  // namespace vel
