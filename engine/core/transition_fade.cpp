/*
 * Animates the cover's opacity up and back down, swapping which scene is visible at the midpoint.
 */
#include "engine/core/transition_fade.h"

#include <algorithm>
#include <cmath>

namespace vel {

FadeTransitionScene::FadeTransitionScene(TransitionFade fade, std::unique_ptr<Node> cover) : fade_(fade) {
  cover->setOpacity(0);
  cover_ = &addChild(std::move(cover), 1 << 30);
}

void FadeTransitionScene::advance(double dt) {
  elapsed_ += dt;
  double half = fade_.duration / 2;
  // Duration 0.5 at 0.125 elapsed gives t 0.5 and opacity 128; a zero duration jumps to the
  // uncovered new scene.
  double t = half > 0 ? std::clamp(elapsed_ / half, 0.0, 2.0) : 2.0;
  bool second = t >= 1;
  double cover = second ? 2 - t : t;
  cover_->setOpacity(static_cast<uint8_t>(std::lround(255 * cover)));
  if (outgoing_) outgoing_->setVisible(!second);
  if (incoming_) incoming_->setVisible(second);
}

}  // namespace vel
