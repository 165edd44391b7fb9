#pragma once
// A bar-type progress display: part of a sprite's picture, growing with the percentage.
//
// The shown part is a box in the sprite's unit square: along each axis its length is
// (1 - rate) + rate x percentage / 100 (so a rate of 0 keeps that axis whole), centred on the
// midpoint and pushed back inside the square where it would stick out. Rate (1, 0) with midpoint
// (0, y) therefore fills from left to right, (1, 0) with (1, y) from right to left, (0, 1) with
// (x, 0) from bottom to top and (0, 1) with (x, 1) from top to bottom (y up).
#include <memory>
#include <string_view>

#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/nodes/sprite.h"

namespace vel {

class ProgressBar : public Node {
 public:
  // The sprite is held (not a child): its picture, texture rect, flips, colour and blend are used,
  // its own placement is not.
  static std::unique_ptr<ProgressBar> create(std::unique_ptr<Sprite> sprite);
  static std::unique_ptr<ProgressBar> create(std::string_view fileName);
  explicit ProgressBar(std::unique_ptr<Sprite> sprite);
  ~ProgressBar() override;
  const char* typeName() const override { return "ProgressBar"; }

  Sprite& sprite() const { return *sprite_; }
  // Also takes the new sprite's content size.
  void setSprite(std::unique_ptr<Sprite> sprite);

  // 0 to 100 (clamped).
  float percentage() const { return percentage_; }
  void setPercentage(float p);
  Vec2 midpoint() const { return midpoint_; }
  void setMidpoint(Vec2 m);
  Vec2 barChangeRate() const { return rate_; }
  void setBarChangeRate(Vec2 r);

  // The shown box in the unit square (y up).
  Rect shownFraction() const;

  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  std::unique_ptr<Sprite> sprite_;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

// Animates a ProgressBar's percentage from one value to another (on any other node it does nothing).
class ProgressFromTo : public ActionInterval {
 public:
  static std::unique_ptr<ProgressFromTo> create(float duration, float from, float to);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}
  float from_, to_;
  ProgressBar* bar_ = nullptr;
};

// Animates from the bar's percentage at the start to `to`.
class ProgressTo : public ActionInterval {
 public:
  static std::unique_ptr<ProgressTo> create(float duration, float to);
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  ProgressTo(float duration, float to) : ActionInterval(duration), to_(to) {}
  float from_ = 0, to_;
  ProgressBar* bar_ = nullptr;
};

}  // namespace vel
