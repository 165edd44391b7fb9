#include <memory>

#include "engine/core/director.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/layer_color.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/scroll_view.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel::test {
namespace {

// On the shared 64 x 64 renderer: a 32 x 32 view at (16, 16) whose container is covered by a red
// layer much larger than the view.
TEST(ScrollViewClip, ChildrenShowOnlyInsideTheView) {
  Director::resetInstance();
  Director& d = Director::instance();
  d.setWindowSize({kSize, kSize});
  d.setDesignResolution({kSize, kSize});
  installDrawableDefaults(&renderer());
  auto owned = Scene::create();
  Scene& scene = *owned;
  d.runWithScene(std::move(owned));

  auto& view = scene.addChild(ScrollView::create({32, 32}, ScrollDirection::Vertical));
  view.setPosition(16, 16);
  view.setInnerContainerSize({32, 128});
  auto& red = view.container().addChild(LayerColor::create({255, 0, 0, 255}, {200, 200}));
  red.setPosition(-60, -10);

  // Turned a quarter (about its corner, onto the same square), the view clips through the
  // stencil instead of the scissor box, to the same pixels.
  for (bool turned : {false, true}) {
    view.setRotation(turned ? 90.f : 0.f);
    view.setPosition(16, turned ? 48 : 16);
    for (bool clip : {true, false}) {
      view.setClippingEnabled(clip);
      renderScene(renderer(), scene, {0, 0, 0, 1});
      const Image img = renderer().readFramebuffer();
      EXPECT_TRUE(nearRgb(pixelAt(img, 32, 32), {255, 0, 0}));
      for (auto [x, y] : {std::pair{4, 32}, {60, 32}, {32, 4}, {32, 60}, {14, 32}, {50, 32}})
        EXPECT_TRUE(nearRgb(pixelAt(img, x, y), clip ? std::array{0, 0, 0} : std::array{255, 0, 0}))
            << x << "," << y << (clip ? " clipped" : " unclipped") << (turned ? " turned" : "");
    }
  }

  Director::resetInstance();
  setDefaultRenderer(nullptr);
  TextureCache::instance().setMissingImageProvider(nullptr);
  renderer().resetView();
}

}  // namespace
}  // namespace vel::test
