#pragma once
// Fade between two scenes: the old one fades out to a colour, the new one fades in from it.
// The director runs it; both scenes are its children while it lasts.
#include <memory>

#include "engine/core/scene.h"

namespace vel {

struct TransitionFade {
  float duration = 0.5f;
  Color3B color = Color3B::black();
};

class FadeTransitionScene final : public Scene {
 public:
  // `outgoing` may be null. The cover is drawn on top with its opacity animated.
  FadeTransitionScene(TransitionFade fade, std::unique_ptr<Node> cover);
  const char* typeName() const override { return "TransitionFade"; }

  void advance(double dt);
  bool finished() const { return elapsed_ >= fade_.duration - 1e-6; }
  Scene* incoming() const { return incoming_; }
  Scene* outgoing() const { return outgoing_; }
  Node& cover() const { return *cover_; }

 private:
  friend class Director;
  TransitionFade fade_;
  double elapsed_ = 0;
  Scene* incoming_ = nullptr;
  Scene* outgoing_ = nullptr;
  Node* cover_ = nullptr;
};

}  // namespace vel
