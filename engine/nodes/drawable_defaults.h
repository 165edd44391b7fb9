#pragma once
// Wiring between the headless core and the drawable nodes, done once at start-up.
#include "engine/math/geometry.h"

namespace vel {

class Renderer;
class Scene;

// The renderer that nodes drawing outside a frame use (render textures in touch handlers).
Renderer* defaultRenderer();
void setDefaultRenderer(Renderer* renderer);

// Installs:
// - the director's fade cover: a LayerColor of the fade's colour;
// - the texture cache's missing-picture provider: PlaceholderImages::image (the cache itself warns once per name);
// - the director's frame-start hook: MainThreadQueue::runPending (file-save callbacks and other
//   work handed back from workers);
// - with a renderer: it becomes defaultRenderer() and the director's render hook renderScene().
void installDrawableDefaults(Renderer* renderer = nullptr);

// One frame of `scene`: the director's visible design rectangle fills the window.
void renderScene(Renderer& renderer, Scene& scene, Color4F clearColor = {0, 0, 0, 1});

}  // namespace vel
