#pragma once
// A running scene on the shared 64 x 64 headless renderer with the drawable defaults installed;
// design units are window pixels. Restores the shared renderer and texture cache afterwards.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel::test {

class DrawableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::resetInstance();
    Director& d = Director::instance();
    d.setWindowSize({kSize, kSize});
    d.setDesignResolution({kSize, kSize});
    installDrawableDefaults(&renderer());
    auto s = Scene::create();
    scene_ = s.get();
    d.runWithScene(std::move(s));
  }
  void TearDown() override {
    Director::resetInstance();
    setDefaultRenderer(nullptr);
    TextureCache::instance().setMissingImageProvider(nullptr);
    TextureCache::instance().removeAllTextures();
    renderer().resetView();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::instance().mainLoopStep(1.f / 60);
  }
  // One frame of the scene through the installed render path, read back.
  Image render(Color4F clear = {0, 0, 0, 1}) {
    renderScene(renderer(), *scene_, clear);
    return renderer().readFramebuffer();
  }
  int drawCalls() const { return renderer().lastFrameStats().drawCalls; }

  // A picture of one straight colour cached under `name`.
  static void cachePicture(const std::string& name, int w, int h, std::array<uint8_t, 4> rgba) {
    TextureCache::instance().addImage(solidImage(w, h, rgba), name);
  }

  Scene* scene_ = nullptr;
};

// Pixels whose RGB sum is above a faint level.
inline int litPixels(const Image& img) {
  int n = 0;
  for (size_t i = 0; i < img.pixels.size(); i += 4)
    if (img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] > 24) ++n;
  return n;
}

}  // namespace vel::test
