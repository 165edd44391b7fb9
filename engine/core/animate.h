#pragma once
// Frame animation: a list of picture names shown one after another on the target node
// (Node::setDisplayFrame; the renderer maps names to textures).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"

namespace vel {

struct AnimationFrame {
  std::string name;
  float delayUnits = 1;  // multiples of Animation::delayPerUnit
};

struct Animation {
  std::vector<AnimationFrame> frames;
  float delayPerUnit = 0.1f;
  unsigned loops = 1;  // the largest value (-1 as unsigned) plays for ever
  bool restoreOriginalFrame = false;

  static Animation fromNames(const std::vector<std::string>& names, float delayPerFrame, unsigned loops = 1);
  double loopDuration() const;
};

class Animate : public ActionInterval {
 public:
  static std::unique_ptr<Animate> create(Animation animation);
  void startWithTarget(Node* target) override;
  void updateTime(double time) override;
  void update(double t) override;
  void stop() override;
  const Animation& animation() const { return animation_; }

 private:
  Animate(Animation animation, double duration);
  void show(size_t frame);
  Animation animation_;
  std::vector<double> starts_;  // frame start times within one loop
  double loopDuration_ = 0;
  std::string original_;
  size_t shown_ = static_cast<size_t>(-1);
};

}  // namespace vel
