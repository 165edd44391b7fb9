#pragma once
// Value types shared by the renderer and the drawable nodes.
//
// Alpha convention: everything is premultiplied. Textures are premultiplied when uploaded, vertex
// colours carry (r*a, g*a, b*a, a), and the normal blend is ONE / ONE_MINUS_SRC_ALPHA. A node's tint
// and opacity therefore become premultiply(tint, opacity) and multiply the texel in the shader.
#include <cstdint>

#include "engine/math/geometry.h"

namespace vel {

// Values are the GL enums, so numbers read from description files convert by a checked cast.
enum class BlendFactor : uint16_t {
  Zero = 0,
  One = 1,
  SrcColor = 0x0300,
  OneMinusSrcColor = 0x0301,
  SrcAlpha = 0x0302,
  OneMinusSrcAlpha = 0x0303,
  DstAlpha = 0x0304,
  OneMinusDstAlpha = 0x0305,
  DstColor = 0x0306,
  OneMinusDstColor = 0x0307,
};

struct BlendFunc {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
  constexpr bool operator==(const BlendFunc&) const = default;

  static constexpr BlendFunc normal() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
  static constexpr BlendFunc additive() { return {BlendFactor::One, BlendFactor::One}; }
  static constexpr BlendFunc opaque() { return {BlendFactor::One, BlendFactor::Zero}; }
  // A pair written for straight-alpha textures (particle files: GL_SRC_ALPHA / GL_ONE, ...), mapped to
  // our premultiplied data: the colour is already multiplied by alpha, so SRC_ALPHA as source factor
  // becomes ONE. Unknown numbers give normal().
  static BlendFunc fromStraightGL(int src, int dst);
};

bool isValidBlendFactor(int glEnum);

// Premultiplied colour for a tint and an opacity (both 0..1 / 0..255 as the types say).
constexpr Color4F premultiply(Color3B tint, float opacity) {
  return {tint.r / 255.f * opacity, tint.g / 255.f * opacity, tint.b / 255.f * opacity, opacity};
}
constexpr Color4F premultiply(Color4F straight) {
  return {straight.r * straight.a, straight.g * straight.a, straight.b * straight.a, straight.a};
}

// Four bytes r, g, b, a in memory order, as the vertex colour attribute reads them.
inline uint32_t packColor(const Color4F& c) {
  auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16) | (q(c.a) << 24);
}

// One vertex as the GPU sees it: position in the current target's units, texture coordinate,
// premultiplied colour.
struct Vertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  uint32_t color = 0xffffffffu;
};
static_assert(sizeof(Vertex) == 20);

// A vertex of a two-colour tint (Renderer::drawTwoColorTriangles): `color` is the premultiplied light
// colour, as in Vertex; `dark` the dark colour's rgb premultiplied by the light colour's alpha, its
// alpha 1 for premultiplied texels (every texture here) or 0 for straight ones.
struct TwoColorVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  uint32_t color = 0xffffffffu;
  uint32_t dark = 0xff000000u;
};
static_assert(sizeof(TwoColorVertex) == 24);

// Per frame counts (reset by Renderer::beginFrame).
struct RenderStats {
  int drawCalls = 0;
  int quads = 0;
  int triangles = 0;  // includes the two of every quad
  int vertices = 0;
  int unblendedDrawCalls = 0;  // draw calls with blending off (solid batches)
  int twoColorDrawCalls = 0;   // draw calls of two-colour tinted triangles
  bool clearSkipped = false;   // the window's first draw covered it, so it was not cleared
  double pixels = 0;           // area drawn in target pixels (Renderer::setCountPixels)
  double unblendedPixels = 0;  // the part of it drawn with blending off
};

}  // namespace vel
