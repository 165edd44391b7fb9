// Two-colour tinted triangles: a second, dark colour per vertex and a shader of their own. Kept
// apart from the plain path so that draws without a dark colour keep their shader, vertex size and
// batching.
#include <algorithm>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/render/coverage.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh_bounds.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_layout.h"

namespace vel {
namespace {

constexpr const char* kTwoColorVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
attribute vec4 aDark;
uniform vec4 uProjection;  // xy scale, zw offset: target units to clip space
varying vec2 vTexCoord;
varying lowp vec4 vColor;
varying lowp vec4 vDark;
void main() {
  gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0);
  vTexCoord = aTexCoord;
  vColor = aColor;
  vDark = aDark;
}
)";

// Premultiplied texel t: rgb = L.rgb * t.rgb + D.rgb * (t.a - t.rgb) when D.a = 1 (see renderer.h);
// D.a = 0 reads t.rgb as straight colour instead.
constexpr const char* kTwoColorFragment = R"(
varying vec2 vTexCoord;
varying lowp vec4 vColor;
varying lowp vec4 vDark;
uniform sampler2D uTexture;
void main() {
  lowp vec4 t = texture2D(uTexture, vTexCoord);
  gl_FragColor.rgb = ((t.a - 1.0) * vDark.a + 1.0 - t.rgb) * vDark.rgb + t.rgb * vColor.rgb;
  gl_FragColor.a = t.a * vColor.a;
}
)";

}  // namespace

bool Renderer::ensureTwoColorProgram() {
  if (twoColor_) return true;
  if (twoColorFailed_) return false;
  twoColor_ = ShaderProgram::create(kTwoColorVertexShader, kTwoColorFragment, es_);
  if (!twoColor_) {
    twoColorFailed_ = true;
    log::warnOnce("renderer.twoColor", "renderer: no two-colour shader; dark colours are drawn as light only");
    return false;
  }
  twoColorProj_ = twoColor_->uniform("uProjection");
  twoColorSampler_ = twoColor_->uniform("uTexture");
  twoColorVertices_.resize(kMaxVertices);
  return true;
}

// Stencil content is drawn by alpha alone, with the alpha test program; it reads this layout too.
ShaderProgram& Renderer::batchProgram() {
  ShaderProgram& p = currentProgram();
  return batchTwoColor_ && &p == textured_.get() ? *twoColor_ : p;
}

void Renderer::bindTwoColorLayout() {
  // Still bound unless a plain batch (buffersBound_) or invalidateState() came in between.
  if (twoColorLayoutBound_ && !buffersBound_) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  pointSharedAttributes<TwoColorVertex>();
  gl::EnableVertexAttribArray(ShaderProgram::kDark);
  gl::VertexAttribPointer(ShaderProgram::kDark, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TwoColorVertex),
                          reinterpret_cast<const void*>(offsetof(TwoColorVertex, dark)));
  twoColorLayoutBound_ = true;
  buffersBound_ = false;  // the plain layout is bound again before the next plain batch
}

void Renderer::joinTwoColorBatch(const Texture* t, BlendFunc blend, int vertices, int indices) {
  if (!batchTwoColor_ || t->glId() != batchTexture_ || !(blend == batchBlend_)) {
    startBatch(t, blend);
    batchTwoColor_ = true;
  } else if (!roomFor(vertices, indices)) {
    submitBatch();
  }
  batchSolid_ = false;
  quadsOnly_ = false;  // explicit indices only
}

void Renderer::drawLightOnly(const Texture* texture, std::span<const TwoColorVertex> vertices,
                             std::span<const uint16_t> indices, const Affine& m, BlendFunc blend) {
  lightOnly_.clear();
  for (const TwoColorVertex& v : vertices) lightOnly_.push_back({v.x, v.y, v.u, v.v, v.color});
  drawTriangles(texture, lightOnly_, indices, m, blend);
}

void Renderer::drawTwoColorTriangles(const Texture* texture, std::span<const TwoColorVertex> vertices,
                                     std::span<const uint16_t> indices, const Affine& m, BlendFunc blend) {
  if (discardDraws_ || vertices.empty() || indices.empty()) return;
  if (!ensureTwoColorProgram()) {
    drawLightOnly(texture, vertices, indices, m, blend);
    return;
  }
  if (vertices.size() > static_cast<size_t>(kMaxVertices) || indices.size() > static_cast<size_t>(kMaxIndices)) {
    log::warnOnce("renderer.bigMesh", "renderer: mesh larger than one draw call dropped");
    return;
  }
  const Texture* t = texture ? texture : white_.get();
  const int nv = static_cast<int>(vertices.size()), ni = static_cast<int>(indices.size());
  stats_.triangles += ni / 3;
  stats_.vertices += nv;

  if (wholeOutside(vertices, m, top().logical)) return;
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  joinTwoColorBatch(t, blend, nv, ni);

  TwoColorVertex* out = twoColorVertices_.data() + vertexCount_;
  for (const TwoColorVertex& in : vertices) {
    const Vec2 p = m.apply({in.x, in.y});
    *out++ = {p.x, p.y, in.u, in.v, in.color, in.dark};
  }
  if (!top().scissors.empty() || !top().clips.empty()) {
    const MeshBox box = boxOf(twoColorVertices_.data() + vertexCount_, nv);
    if (outsideScissor(box)) return;  // written past the batch's end, never counted: dropped
    if (!top().clips.empty()) noteStencilContent(box);
  }
  uint16_t* oi = indices_.data() + indexCount_;
  // An index past the mesh would read another submission's vertices; clamp it into this mesh.
  for (uint16_t idx : indices) *oi++ = static_cast<uint16_t>(vertexCount_ + std::min<int>(idx, nv - 1));
  if (countPixels_) {
    const uint16_t* tri = indices_.data() + indexCount_;
    float area = 0;
    for (int k = 0; k + 2 < ni; k += 3) {
      const TwoColorVertex &a = twoColorVertices_[tri[k]], &b = twoColorVertices_[tri[k + 1]],
                           &c = twoColorVertices_[tri[k + 2]];
      const Vec2 p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
      area += clippedArea(p, top().logical);
    }
    stats_.pixels += area * pixelScale();
  }
  vertexCount_ += nv;
  indexCount_ += ni;
}

}  // namespace vel
