#include "engine/nodes/drawable_defaults.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/director.h"
#include "engine/nodes/font_cache.h"
#include "engine/nodes/layer_color.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {
Renderer* gRenderer = nullptr;
}  // namespace

Renderer* defaultRenderer() { return gRenderer; }
void setDefaultRenderer(Renderer* renderer) { gRenderer = renderer; }

void installDrawableDefaults(Renderer* renderer) {
  Director& d = Director::instance();
#if defined(__GLIBC__)
  // Pictures are large blocks, made on worker threads and freed on this one: each is mapped and
  // unmapped by itself (a fixed threshold; glibc's own rises after the first free), so a freed
  // picture gives its memory back at once instead of staying in some thread's heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  d.setFadeCoverFactory([](Color3B c) -> std::unique_ptr<Node> { return LayerColor::create(Color4B{c, 255}); });
  d.setFrameStartHook([] { MainThreadQueue::instance().runPending(); });
  // Pictures only the old scene used go with it; a later visit makes them again.
  d.setSceneReleasedHook([] {
    TextureCache::instance().removeUnusedTextures();
    FontCache::instance().releaseUnused();
    TextureAtlas::instance().compact();
    PlaceholderImages::instance().clearCache();
#if defined(__GLIBC__)
    // Pictures are large blocks; once glibc has seen one freed it keeps later ones on its heap,
    // which never shrinks by itself, so resident memory would climb scene by scene.
    malloc_trim(0);
#endif
  });
  // The placeholders outlive the workers that make them ahead (statics go in reverse order).
  PlaceholderImages& made = PlaceholderImages::instance();
  PicturePrefetch::instance().setGenerator(
      [&made](std::string_view name) -> std::optional<Image> { return made.generateOffThread(name); });
  TextureCache::instance().setMissingImageProvider([](std::string_view name) -> std::optional<Image> {
    // The cache writes the one warning for the missing picture, and keeps the texture from now on
    // (under this name): a copy of the pixels kept here too would only raise the peak.
    return PlaceholderImages::instance().fitted(name);
  });
  if (renderer) {
    setDefaultRenderer(renderer);
    d.setRenderHook([renderer](Scene& scene) { renderScene(*renderer, scene); });
  }
}

void renderScene(Renderer& r, Scene& scene, Color4F clear) {
  const Director& d = Director::instance();
  r.resetView();  // the view size is now the drawable's pixels
  const Size px = r.viewSize();
  r.setView(d.visibleSize(), {0, 0, px.width, px.height});
  r.beginFrame(clear);
  const Vec2 o = d.visibleOrigin();
  scene.visit(r, Affine::translation(-o.x, -o.y), VisitState{});
  r.endFrame();
}

}  // namespace vel
