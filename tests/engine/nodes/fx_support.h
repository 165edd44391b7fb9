/*
 * Advances a scene through the director's main loop and draws it separately, so reading pixels
 * moves no time on. SetUp resets the director and fixes the random seed. The director then owns
 * the scene, and scene_ is a bare pointer.
 */
#pragma once
// A running scene on the shared headless renderer, stepped by the director like a real frame.
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel::test {

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::resetInstance();
    Random::seed(7);
    auto s = Scene::create();
    scene_ = s.get();
    Director::instance().runWithScene(std::move(s));
  }
  void TearDown() override { Director::resetInstance(); }

  void step(float seconds, float dt = 1.f / 60) {
    // The slack absorbs rounding in the running sum: 0.05 s at 1/60 s must give three steps, not a
    // fourth when t lands just under 0.05.
    for (float t = 0; t < seconds - 1e-6f; t += dt) Director::instance().mainLoopStep(dt);
  }
  Image render(Color4F clear = {0, 0, 0, 1}) {
    Renderer& r = renderer();
    r.beginFrame(clear);
    scene_->visit(r, Affine::identity(), VisitState{});
    r.endFrame();
    return r.readFramebuffer();
  }
  static int litPixels(const Image& img) {
    int n = 0;
    for (size_t i = 0; i < img.pixels.size(); i += 4)
      if (img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] > 24) ++n;
    return n;
  }

  Scene* scene_ = nullptr;
};

}  // namespace vel::test
