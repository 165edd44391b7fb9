/*
 * These actions share one life cycle: create fixes the duration and goal, startWithTarget captures
 * the node's state, and update maps progress onto it. Start values are thus taken when an action
 * begins, not when it is created. MoveTo and JumpTo reuse their relative versions by filling in
 * the delta at start, while ScaleBy does the reverse and fills in the end values of ScaleTo.
 */
#pragma once
// Interval actions on one node's properties. Moves, jumps and turns apply their change on top
// of whatever else moved the node since the last frame, so actions running together add up.
#include <memory>

#include "engine/core/action.h"
#include "engine/math/geometry.h"

namespace vel {

class MoveBy : public ActionInterval {
 public:
  static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
  // Protected so that MoveTo can set it once the starting position is known.
  Vec2 delta_;

 private:
  // start_ is the path's origin, moved along when others move the node; previous_ is the position
  // last written, used to detect that.
  Vec2 start_, previous_;
};

class MoveTo : public MoveBy {
 public:
  static std::unique_ptr<MoveTo> create(float duration, Vec2 position);
  void startWithTarget(Node* target) override;

 private:
  // The empty delta is a placeholder until startWithTarget replaces it.
  MoveTo(float duration, Vec2 position) : MoveBy(duration, {}), end_(position) {}
  Vec2 end_;
};

class JumpBy : public ActionInterval {
 public:
  static std::unique_ptr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  // A jump count of zero or less becomes 1, so there is always at least one arc.
  JumpBy(float duration, Vec2 delta, float height, int jumps)
      : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 1) {}
  // Overall displacement, spread evenly over the whole duration whatever the number of hops.
  Vec2 delta_;

 private:
  float height_;
  int jumps_;
  Vec2 start_, previous_;
};

class JumpTo : public JumpBy {
 public:
  static std::unique_ptr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
  void startWithTarget(Node* target) override;

 private:
  JumpTo(float duration, Vec2 position, float height, int jumps)
      : JumpBy(duration, {}, height, jumps), end_(position) {}
  // Absolute goal; the inherited delta_ is derived from it at each start.
  Vec2 end_;
};

class ScaleTo : public ActionInterval {
 public:
  static std::unique_ptr<ScaleTo> create(float duration, float scale);
  static std::unique_ptr<ScaleTo> create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
  // The start values are overwritten when the action starts. The end values are protected because
  // ScaleBy computes them only then.
  float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ScaleTo {
 public:
  static std::unique_ptr<ScaleBy> create(float duration, float factor);
  static std::unique_ptr<ScaleBy> create(float duration, float fx, float fy);
  void startWithTarget(Node* target) override;

 private:
  // The end scale of 1 given to the base never takes effect, since startWithTarget replaces it.
  ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, 1, 1), byX_(fx), byY_(fy) {}
  // Factors applied to the scale found at start, so running the action again multiplies again.
  float byX_, byY_;
};

// Turns the short way round to the target angle.
class RotateTo : public ActionInterval {
 public:
  static std::unique_ptr<RotateTo> create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
  // diff_ is the signed turn chosen at start, at most half a circle either way.
  float end_, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static std::unique_ptr<RotateBy> create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}
  // Signed total turn in degrees; its size is not limited to one circle.
  float angle_, start_ = 0, previous_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static std::unique_ptr<FadeTo> create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
  // Replaced by the node's own opacity at start, so a fade continues from whatever is showing.
  uint8_t to_, from_ = 255;
};

// Only the goal is fixed: a node already at 255 shows no change, and one at 100 fades up from
// there.
struct FadeIn {
  static std::unique_ptr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
  static std::unique_ptr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

class TintTo : public ActionInterval {
 public:
  static std::unique_ptr<TintTo> create(float duration, Color3B color);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  TintTo(float duration, Color3B color) : ActionInterval(duration), to_(color) {}
  // from_ is read from the node at start; the three channels are then blended separately.
  Color3B to_, from_;
};

class DelayTime : public ActionInterval {
 public:
  static std::unique_ptr<DelayTime> create(float duration);
  // Nothing to change on the node; the action's only effect is the duration it passes to the base.
  void update(double) override {}

 private:
  explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace vel
