#pragma once
// Batched 2D drawing on GL ES 2.0. Consecutive submissions with the same texture, blend function and
// shader share one draw call; the batch is flushed on a state change, when full, and at endFrame().
//
// Conventions:
// - Premultiplied alpha everywhere (see render_types.h): pass colours through premultiply().
// - Coordinates are the current target's units, origin bottom-left, y up. For the window that is the
//   logical size given to setView() (default: drawable pixels); for a RenderTarget, its pixels.
// - Positions are transformed on the CPU by the Affine given with each submission.
// - A null texture means untextured (a white texel), e.g. for draw nodes.
// - Textures on one atlas page share a GL texture, so they batch like one texture.
// - A batch whose every quad is solid (opaque texture, full alpha, normal blend) draws with blending
//   off: the same pixels for less work.
// - Submissions wholly outside the target are dropped (counted in the stats, never drawn).
// - The window's clear waits for its first draw and is skipped when that draw is a solid quad over
//   the whole window.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/image.h"
#include "engine/math/geometry.h"
#include "engine/render/mesh_bounds.h"
#include "engine/render/readback.h"
#include "engine/render/render_types.h"

namespace vel {

class GLContext;
class RenderTarget;
class ShaderProgram;
class Texture;

class Renderer {
 public:
  // Vertices per draw call (16-bit indices).
  static constexpr int kMaxVertices = 65536;
  static constexpr int kMaxIndices = kMaxVertices * 3 / 2;

  // Null (logged) when the shaders do not build.
  static std::unique_ptr<Renderer> create(GLContext& context);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // --- frame -------------------------------------------------------------------------------------
  // Binds the window, resets the per-frame stats; colour and stencil are cleared before the window's
  // first draw (or not at all, see above).
  void beginFrame(Color4F clearColor);
  // Flushes. Presenting is GLContext::swap().
  void endFrame();
  const RenderStats& stats() const { return stats_; }
  const RenderStats& lastFrameStats() const { return lastStats_; }
  // RenderStats::pixels: the area of every submission inside its target, summed (a little CPU per
  // submission, so off unless measuring).
  void setCountPixels(bool on) { countPixels_ = on; }

  // `logicalSize` units of the window map onto `viewportPixels` of its drawable (letterboxing and
  // scaling are the caller's choice). resetView(): one unit per drawable pixel, whole drawable.
  void setView(Size logicalSize, Rect viewportPixels);
  void resetView();
  // Logical size of the current target.
  Size viewSize() const;

  // --- drawing -----------------------------------------------------------------------------------
  // `local` is transformed by `m`; `uv` gives the uv at local's bottom-left corner and the step to its
  // top-right (Texture::uvRect builds it).
  void drawQuad(const Texture* texture, const Affine& m, const Rect& local, const Rect& uv, Color4F premulColor,
                BlendFunc blend = BlendFunc::normal());
  // Corners already in target units, in the order bottom-left, bottom-right, top-left, top-right.
  void drawQuad(const Texture* texture, std::span<const Vertex, 4> corners, BlendFunc blend = BlendFunc::normal());
  // Indexed triangles, positions transformed by `m`. At most kMaxVertices vertices and kMaxIndices
  // indices per call.
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                     const Affine& m = Affine::identity(), BlendFunc blend = BlendFunc::normal());
  // A triangle list (every three vertices one triangle).
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, const Affine& m = Affine::identity(),
                     BlendFunc blend = BlendFunc::normal());
  // Two-colour tint: for a premultiplied texel t, light colour L (`color`) and dark colour D (`dark`),
  //   rgb = ((t.a - 1) * D.a + 1 - t.rgb) * D.rgb + t.rgb * L.rgb,  a = t.a * L.a
  // which for D.a = 1 is L.rgb * t.rgb + D.rgb * (t.a - t.rgb): in straight terms the texel's colour
  // s maps from D at black to L at white, L * s + D * (1 - s), times the alpha. Batches like
  // drawTriangles among draws of its own kind (a change of kind is a new draw call). Stencil content
  // draws it by its alpha, which is the light colour's.
  void drawTwoColorTriangles(const Texture* texture, std::span<const TwoColorVertex> vertices,
                             std::span<const uint16_t> indices, const Affine& m = Affine::identity(),
                             BlendFunc blend = BlendFunc::normal());
  // Sends the pending batch now, and the window's clear if still owed (done automatically; exposed
  // for GL code outside the renderer).
  void flush();

  // --- stencil clipping --------------------------------------------------------------------------
  // A clipping node draws:
  //   beginClip(threshold, inverted); <stencil content>; beginClipContent(); <children>; endClip();
  // Stencil content writes only the stencil, and only where its alpha is above `alphaThreshold`
  // (a negative threshold keeps every fragment). Children then show inside it (outside when
  // inverted). Levels nest and intersect, one stencil bit per level; deeper levels than the target
  // has bits draw their children unclipped (logged once).
  void beginClip(float alphaThreshold, bool inverted = false);
  void beginClipContent();
  void endClip();
  int clipDepth() const;
  // Rectangle clipping without the stencil: children show only inside the rectangle `local`
  // placed by `m`, which must keep it axis-aligned (no rotation or skew: rectClipFits). Drawn
  // through the scissor box, so children keep the plain per-pixel cost and submissions wholly
  // outside it are dropped. Nests with itself (intersecting) and with stencil levels; each target
  // has its own.
  static bool rectClipFits(const Affine& m) { return m.b == 0 && m.c == 0; }
  void beginRectClip(const Affine& m, const Rect& local);
  void endRectClip();
  int rectClipDepth() const;
  // Stencil content that keeps every fragment (a negative threshold): here even fully transparent
  // texels draw, so nothing may be left out.
  bool transparentTexelsMatter() const;

  // --- render targets ----------------------------------------------------------------------------
  // Draws go into `target` (its own projection, viewport and stencil) until the matching endTarget(),
  // which restores the previous target. Targets nest. With a clear colour, colour and stencil are
  // cleared; without, the old contents stay (painting).
  void beginTarget(RenderTarget& target, std::optional<Color4F> clearColor = std::nullopt);
  void endTarget();

  // --- readback ----------------------------------------------------------------------------------
  // The window's pixels, straight alpha, top row first.
  Image readFramebuffer();
  // Reads now, encodes on a worker, `done` on the main thread in a later frame.
  void saveFramebufferPng(const std::string& path, SaveCallback done);

  // Before the first frame: draws each common state (unblended, blended, additive, stencil clip)
  // once into a small offscreen target, and the window once, and waits for them, so the driver
  // builds those shader variants and the window's buffers during start-up, not inside the first
  // frame the player sees. No frame shows it (each clears or covers the window) nor counts it.
  void warmUp();

  // Forget cached GL state after GL calls made outside the renderer.
  void invalidateState();
  bool isES() const { return es_; }

 private:
  struct ClipLevel {
    bool inverted = false;
    bool writing = true;   // between beginClip and beginClipContent
    float threshold = 0;
    MeshBox written;       // bounds of the stencil content (target units): where this level's bit is set
  };
  struct TargetState {
    RenderTarget* target = nullptr;  // null for the window
    unsigned fbo = 0;
    Rect viewport;
    Size logical;
    int stencilBits = 0;
    std::vector<ClipLevel> clips;
    // Rectangle clips, each the intersection with the ones outside it: scissor pixels [x0, x1) x [y0, y1).
    struct Scissor {
      int x0, y0, x1, y1;
      MeshBox units;  // the same in target units, for dropping what lies wholly outside
    };
    std::vector<Scissor> scissors;
    // Every stencil bit is 0 but inside the active levels' stencil content: known after a clear,
    // kept by each level erasing its own bit where it wrote it.
    bool stencilClear = false;
  };

  explicit Renderer(GLContext& context);
  bool init();
  void startBatch(const Texture* texture, BlendFunc blend);
  void joinBatch(const Texture* texture, BlendFunc blend, bool solid, int vertices, int indices);
  void submitBatch();
  void settleClear(bool covered);
  bool coversWindow(const Affine& m, const Rect& local) const;
  float pixelScale() const;
  void countQuadPixels(const Vertex* corners);
  bool outsideTarget(const Vertex* v, int n) const;
  bool roomFor(int vertices, int indices) const;
  void appendQuad();  // the four vertices at vertexCount_ are written
  void applyTarget();
  void applyClipState();
  // Widens the writing clip level's bounds by stencil content covering `box` (target units).
  void noteStencilContent(const MeshBox& box);
  void eraseClipBit(int level, const MeshBox& written);
  void applyScissor();
  bool outsideScissor(const MeshBox& box) const;
  void applyProjection(const ShaderProgram& program);
  ShaderProgram& currentProgram();
  TargetState& top() { return targets_.back(); }
  const TargetState& top() const { return targets_.back(); }
  void windowViewFromDrawable();
  // Two-colour batches (renderer_two_color.cpp).
  bool ensureTwoColorProgram();
  void joinTwoColorBatch(const Texture* texture, BlendFunc blend, int vertices, int indices);
  ShaderProgram& batchProgram();
  void bindTwoColorLayout();
  void drawLightOnly(const Texture* texture, std::span<const TwoColorVertex> vertices,
                     std::span<const uint16_t> indices, const Affine& m, BlendFunc blend);

  GLContext& context_;
  bool es_ = true;
  std::unique_ptr<ShaderProgram> textured_;
  std::unique_ptr<ShaderProgram> alphaTest_;
  int texturedProj_ = -1, texturedSampler_ = -1;
  int alphaProj_ = -1, alphaSampler_ = -1, alphaThreshold_ = -1;
  std::shared_ptr<Texture> white_;
  unsigned vbo_ = 0, ibo_ = 0, quadIbo_ = 0;
  unsigned long long generation_ = 0;

  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  std::vector<uint16_t> listIndices_;  // 0, 1, 2, ... for triangle lists
  std::vector<uint16_t> quadIndices_;  // contents of quadIbo_
  bool quadsOnly_ = true;              // the pending batch can use quadIbo_
  int vertexCount_ = 0;
  int indexCount_ = 0;
  unsigned batchTexture_ = 0;
  BlendFunc batchBlend_;
  bool batchSolid_ = false;
  std::shared_ptr<const Texture> batchTextureRef_;  // keeps the batch's texture alive until it is drawn
  bool discardDraws_ = false;                        // stencil content of a level beyond the stencil bits

  std::vector<TargetState> targets_;
  bool autoView_ = true;
  unsigned projectionVersion_ = 1;
  unsigned texturedProjVersion_ = 0, alphaProjVersion_ = 0;

  // Cached GL state (0 / invalid after invalidateState()).
  unsigned boundProgram_ = 0;
  bool buffersBound_ = false;
  unsigned boundElements_ = 0;
  std::optional<BlendFunc> glBlend_;
  bool glBlendOn_ = true;

  bool clearPending_ = false;  // the window's clear, owed until its first draw
  Color4F clearColor_;
  bool countPixels_ = false;

  RenderStats stats_;
  double batchPixels_ = 0;  // counted pixels of the batch being gathered
  RenderStats lastStats_;

  // Two-colour tints: built at first use; a batch is either all two-colour or all plain.
  std::unique_ptr<ShaderProgram> twoColor_;
  bool twoColorFailed_ = false;
  int twoColorProj_ = -1, twoColorSampler_ = -1;
  unsigned twoColorProjVersion_ = 0;
  bool batchTwoColor_ = false;
  bool twoColorLayoutBound_ = false;
  std::vector<TwoColorVertex> twoColorVertices_;
  std::vector<Vertex> lightOnly_;  // fallback when the two-colour program does not build
};

}  // namespace vel
