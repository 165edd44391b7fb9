#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh_bounds.h"
#include "engine/render/coverage.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_layout.h"

namespace vel {
namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform vec4 uProjection;  // xy scale, zw offset: target units to clip space
varying vec2 vTexCoord;
varying lowp vec4 vColor;
void main() {
  gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0);
  vTexCoord = aTexCoord;
  vColor = aColor;
}
)";

constexpr const char* kTexturedFragment = R"(
varying vec2 vTexCoord;
varying lowp vec4 vColor;
uniform sampler2D uTexture;
void main() {
  gl_FragColor = texture2D(uTexture, vTexCoord) * vColor;
}
)";

constexpr const char* kAlphaTestFragment = R"(
varying vec2 vTexCoord;
varying lowp vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaThreshold;
void main() {
  vec4 c = texture2D(uTexture, vTexCoord) * vColor;
  if (c.a <= uAlphaThreshold) discard;
  gl_FragColor = c;
}
)";

GLenum toGL(BlendFactor f) { return static_cast<GLenum>(f); }

unsigned clipMask(int levels) { return levels >= 8 ? 0xffu : (1u << levels) - 1u; }

}  // namespace

Renderer::Renderer(GLContext& context) : context_(context) {}

std::unique_ptr<Renderer> Renderer::create(GLContext& context) {
  std::unique_ptr<Renderer> r(new Renderer(context));
  if (!r->init()) return nullptr;
  return r;
}

bool Renderer::init() {
  es_ = context_.isES();
  generation_ = gl::contextGeneration();
  textured_ = ShaderProgram::create(kVertexShader, kTexturedFragment, es_);
  alphaTest_ = ShaderProgram::create(kVertexShader, kAlphaTestFragment, es_);
  if (!textured_ || !alphaTest_) return false;
  texturedProj_ = textured_->uniform("uProjection");
  texturedSampler_ = textured_->uniform("uTexture");
  alphaProj_ = alphaTest_->uniform("uProjection");
  alphaSampler_ = alphaTest_->uniform("uTexture");
  alphaThreshold_ = alphaTest_->uniform("uAlphaThreshold");

  Image white = Image::blank(1, 1);
  std::fill(white.pixels.begin(), white.pixels.end(), uint8_t{255});
  white_ = Texture::fromImage(white, Texture::Filter::Nearest);
  if (!white_) return false;
  white_->setName("<white>");

  gl::GenBuffers(1, &vbo_);
  gl::GenBuffers(1, &ibo_);
  gl::GenBuffers(1, &quadIbo_);
  vertices_.resize(kMaxVertices);
  indices_.resize(kMaxIndices);
  quadIndices_.resize(kMaxIndices);
  for (int q = 0; q < kMaxVertices / 4; ++q) {
    const int b = q * 4;
    const int quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    for (int k = 0; k < 6; ++k) quadIndices_[static_cast<size_t>(q * 6 + k)] = static_cast<uint16_t>(quad[k]);
  }
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * sizeof(uint16_t)),
                 quadIndices_.data(), GL_STATIC_DRAW);

  TargetState window;
  GLint fbo = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);  // not always 0 (some platforms wrap the window)
  window.fbo = static_cast<unsigned>(fbo);
  GLint bits = 0;
  gl::GetIntegerv(GL_STENCIL_BITS, &bits);
  window.stencilBits = std::min(bits, 8);
  targets_.push_back(window);
  windowViewFromDrawable();
  invalidateState();
  return true;
}

void Renderer::warmUp() {
  std::unique_ptr<RenderTarget> target = RenderTarget::create(16, 16);
  Image image = Image::blank(2, 2);
  std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});
  const std::shared_ptr<Texture> picture = Texture::fromImage(image);  // sampled as pictures are
  if (!target || !picture) return;
  const RenderStats kept = stats_;
  const Rect local{0, 0, 8, 8};
  const Rect uv{0, 0, 1, 1};
  const Color4F half{0.5f, 0.5f, 0.5f, 0.5f};
  beginTarget(*target, Color4F{0, 0, 0, 0});
  drawQuad(picture.get(), Affine::identity(), local, uv, Color4F{1, 1, 1, 1});  // solid: drawn unblended
  flush();
  for (const BlendFunc blend : {BlendFunc::normal(), BlendFunc::additive()}) {
    drawQuad(picture.get(), Affine::identity(), local, uv, half, blend);
    flush();
  }
  for (const bool inverted : {false, true}) {
    beginClip(0.5f, inverted);
    drawQuad(picture.get(), Affine::identity(), local, uv, half);
    beginClipContent();
    drawQuad(picture.get(), Affine::identity(), Rect{4, 4, 8, 8}, uv, half);
    endClip();
  }
  endTarget();
  // The window's own first drawing costs the driver more than any state (its buffers are set up
  // on first use): one cleared, covered frame's worth now. Every frame clears or covers it again.
  const Size window = viewSize();
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  drawQuad(picture.get(), Affine::identity(), Rect{0, 0, window.width, window.height}, uv, half);
  submitBatch();
  gl::Finish();
  stats_ = kept;
}

Renderer::~Renderer() {
  if (!gl::contextAlive(generation_)) return;
  if (vbo_) gl::DeleteBuffers(1, &vbo_);
  if (ibo_) gl::DeleteBuffers(1, &ibo_);
  if (quadIbo_) gl::DeleteBuffers(1, &quadIbo_);
}

// --- frame ---------------------------------------------------------------------------------------

void Renderer::windowViewFromDrawable() {
  Size px = context_.drawableSize();
  targets_.front().viewport = {0, 0, px.width, px.height};
  targets_.front().logical = px;
  ++projectionVersion_;
}

void Renderer::beginFrame(Color4F clear) {
  submitBatch();
  if (targets_.size() > 1) {
    log::warnOnce("renderer.unbalancedTarget", "renderer: a render target was not ended before the frame");
    for (size_t i = 1; i < targets_.size(); ++i) targets_[i].target->drawingIn_ = nullptr;
    targets_.resize(1);
  }
  if (!top().clips.empty() || !top().scissors.empty())
    log::warnOnce("renderer.unbalancedClip", "renderer: a clip level was not ended");
  top().clips.clear();
  top().scissors.clear();
  discardDraws_ = false;
  if (autoView_) windowViewFromDrawable();
  stats_ = {};
  batchPixels_ = 0;
  invalidateState();
  applyTarget();
  // Cleared at the window's first draw, unless that draw is an opaque quad over the whole window.
  clearColor_ = clear;
  clearPending_ = true;
  top().stencilClear = false;  // a skipped clear leaves whatever the last frame or the swap left
}

void Renderer::settleClear(bool covered) {
  clearPending_ = false;
  if (covered) {
    stats_.clearSkipped = true;
    return;
  }
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::StencilMask(0xff);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  gl::ClearStencil(0);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  targets_.front().stencilClear = true;
  applyClipState();
  applyScissor();
}

// The first clip level of a frame whose clear was skipped clears the stencil, so a skipped clear
// leaves no stale stencil behind; only the colour needs the whole window written.
bool Renderer::coversWindow(const Affine& m, const Rect& r) const {
  if (m.b != 0 || m.c != 0 || !top().clips.empty()) return false;
  const TargetState& t = top();
  const Size px = context_.drawableSize();
  if (t.viewport.minX() != 0 || t.viewport.minY() != 0 || t.viewport.size.width < px.width ||
      t.viewport.size.height < px.height)
    return false;
  const float xa = m.a * r.minX() + m.tx, xb = m.a * r.maxX() + m.tx;
  const float ya = m.d * r.minY() + m.ty, yb = m.d * r.maxY() + m.ty;
  return std::min(xa, xb) <= 0 && std::min(ya, yb) <= 0 && std::max(xa, xb) >= t.logical.width &&
         std::max(ya, yb) >= t.logical.height;
}

float Renderer::pixelScale() const {
  const TargetState& t = top();
  if (t.logical.width <= 0 || t.logical.height <= 0) return 0;
  return t.viewport.size.width / t.logical.width * (t.viewport.size.height / t.logical.height);
}

void Renderer::countQuadPixels(const Vertex* v) {
  const Vec2 poly[4] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[3].x, v[3].y}, {v[2].x, v[2].y}};
  const double area = clippedArea(poly, top().logical) * pixelScale();
  stats_.pixels += area;
  batchPixels_ += area;
}

void Renderer::flush() {
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  submitBatch();
}

void Renderer::endFrame() {
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  submitBatch();
  batchTextureRef_.reset();
  batchTexture_ = 0;
  lastStats_ = stats_;
}

void Renderer::setView(Size logicalSize, Rect viewportPixels) {
  submitBatch();
  autoView_ = false;
  targets_.front().logical = logicalSize;
  targets_.front().viewport = viewportPixels;
  ++projectionVersion_;
  if (targets_.size() == 1) applyTarget();
}

void Renderer::resetView() {
  submitBatch();
  autoView_ = true;
  windowViewFromDrawable();
  if (targets_.size() == 1) applyTarget();
}

Size Renderer::viewSize() const { return top().logical; }

void Renderer::invalidateState() {
  boundProgram_ = 0;
  buffersBound_ = false;
  boundElements_ = 0;
  glBlend_.reset();
  texturedProjVersion_ = alphaProjVersion_ = twoColorProjVersion_ = 0;
  twoColorLayoutBound_ = false;
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  if (targets_.empty()) gl::Disable(GL_SCISSOR_TEST);
  else applyScissor();
  gl::Enable(GL_BLEND);
  glBlendOn_ = true;
}

// --- batching ------------------------------------------------------------------------------------

void Renderer::startBatch(const Texture* texture, BlendFunc blend) {
  submitBatch();
  batchTexture_ = texture->glId();
  batchBlend_ = blend;
  batchTextureRef_ = texture->weak_from_this().lock();
  batchTwoColor_ = false;
}

// A submission joins the batch of its texture and blend; the batch draws unblended while every
// quad in it is solid (opaque texels, full alpha, normal blend), where blending changes nothing.
void Renderer::joinBatch(const Texture* t, BlendFunc blend, bool solid, int vertices, int indices) {
  if (batchTwoColor_ || t->glId() != batchTexture_ || !(blend == batchBlend_)) startBatch(t, blend);
  else if (!roomFor(vertices, indices)) submitBatch();
  batchSolid_ = vertexCount_ == 0 ? solid : batchSolid_ && solid;
}

// Both buffers bound a batch: a mesh with many indices per vertex fills the indices first.
bool Renderer::roomFor(int vertices, int indices) const {
  return vertexCount_ + vertices <= kMaxVertices && indexCount_ + indices <= kMaxIndices;
}

// Nothing of it reaches the target: no pixel to draw, and no reason to clear the window for it.
bool Renderer::outsideTarget(const Vertex* v, int n) const {
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, v[i].x);
    x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y);
    y1 = std::max(y1, v[i].y);
  }
  const Size s = top().logical;
  return x1 < 0 || y1 < 0 || x0 > s.width || y0 > s.height;
}

void Renderer::drawQuad(const Texture* texture, const Affine& m, const Rect& r, const Rect& uv, Color4F color,
                        BlendFunc blend) {
  if (discardDraws_) return;
  const Texture* t = texture ? texture : white_.get();
  const uint32_t c = packColor(color);

  const float x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  const float ax0 = m.a * x0 + m.tx, ax1 = m.a * x1 + m.tx, bx0 = m.b * x0 + m.ty, bx1 = m.b * x1 + m.ty;
  const float cy0 = m.c * y0, cy1 = m.c * y1, dy0 = m.d * y0, dy1 = m.d * y1;
  const float u0 = uv.origin.x, v0 = uv.origin.y, u1 = u0 + uv.size.width, v1 = v0 + uv.size.height;
  const Vertex q[4] = {{ax0 + cy0, bx0 + dy0, u0, v0, c},
                       {ax1 + cy0, bx1 + dy0, u1, v0, c},
                       {ax0 + cy1, bx0 + dy1, u0, v1, c},
                       {ax1 + cy1, bx1 + dy1, u1, v1, c}};
  ++stats_.quads;
  stats_.triangles += 2;
  stats_.vertices += 4;
  if (outsideTarget(q, 4) || outsideScissor(boxOf(q, 4))) return;

  const bool solid = blend == BlendFunc::normal() && t->opaque() && (c >> 24) == 255u;
  if (clearPending_ && targets_.size() == 1) settleClear(solid && coversWindow(m, r));
  joinBatch(t, blend, solid, 4, 6);
  std::copy(q, q + 4, vertices_.begin() + vertexCount_);
  if (countPixels_) countQuadPixels(q);
  if (!top().clips.empty()) noteStencilContent(boxOf(q, 4));
  appendQuad();
}

void Renderer::drawQuad(const Texture* texture, std::span<const Vertex, 4> corners, BlendFunc blend) {
  if (discardDraws_) return;
  ++stats_.quads;
  stats_.triangles += 2;
  stats_.vertices += 4;
  if (outsideTarget(corners.data(), 4) || outsideScissor(boxOf(corners.data(), 4))) return;
  const Texture* t = texture ? texture : white_.get();
  const bool solid = blend == BlendFunc::normal() && t->opaque() &&
                     std::all_of(corners.begin(), corners.end(), [](const Vertex& v) { return (v.color >> 24) == 255u; });
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  joinBatch(t, blend, solid, 4, 6);
  std::copy(corners.begin(), corners.end(), vertices_.begin() + vertexCount_);
  if (countPixels_) countQuadPixels(corners.data());
  if (!top().clips.empty()) noteStencilContent(boxOf(corners.data(), 4));
  appendQuad();
}

void Renderer::appendQuad() {
  // While a batch holds only quads its indices come from the static quad index buffer.
  if (!quadsOnly_) {
    const auto b = static_cast<uint16_t>(vertexCount_);
    uint16_t* i = indices_.data() + indexCount_;
    i[0] = b;
    i[1] = static_cast<uint16_t>(b + 1);
    i[2] = static_cast<uint16_t>(b + 2);
    i[3] = static_cast<uint16_t>(b + 2);
    i[4] = static_cast<uint16_t>(b + 1);
    i[5] = static_cast<uint16_t>(b + 3);
  }
  vertexCount_ += 4;
  indexCount_ += 6;
}

void Renderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint16_t> indices, const Affine& m, BlendFunc blend) {
  if (discardDraws_ || vertices.empty() || indices.empty()) return;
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
  joinBatch(t, blend, false, nv, ni);
  if (quadsOnly_) {
    // Spell out the quads so far, then carry on with explicit indices.
    std::copy(quadIndices_.begin(), quadIndices_.begin() + indexCount_, indices_.begin());
    quadsOnly_ = false;
  }

  Vertex* out = vertices_.data() + vertexCount_;
  for (const Vertex& in : vertices) {
    Vec2 p = m.apply({in.x, in.y});
    *out++ = {p.x, p.y, in.u, in.v, in.color};
  }
  if (!top().scissors.empty() || !top().clips.empty()) {
    const MeshBox box = boxOf(vertices_.data() + vertexCount_, nv);
    if (outsideScissor(box)) return;  // written past the batch's end, never counted: dropped
    if (!top().clips.empty()) noteStencilContent(box);
  }
  uint16_t* oi = indices_.data() + indexCount_;
  for (uint16_t idx : indices) {
    // An index past the mesh would read another submission's vertices; clamp it into this mesh.
    *oi++ = static_cast<uint16_t>(vertexCount_ + std::min<int>(idx, nv - 1));
  }
  if (countPixels_) {
    const uint16_t* tri = indices_.data() + indexCount_;
    float area = 0;
    for (int k = 0; k + 2 < ni; k += 3) {
      const Vertex &a = vertices_[tri[k]], &b = vertices_[tri[k + 1]], &cc = vertices_[tri[k + 2]];
      const Vec2 p[3] = {{a.x, a.y}, {b.x, b.y}, {cc.x, cc.y}};
      area += clippedArea(p, top().logical);
    }
    stats_.pixels += area * pixelScale();
    batchPixels_ += area * pixelScale();
  }
  vertexCount_ += nv;
  indexCount_ += ni;
}

void Renderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices, const Affine& m,
                             BlendFunc blend) {
  size_t n = vertices.size() - vertices.size() % 3;
  if (n == 0 || n > static_cast<size_t>(kMaxVertices)) {
    if (n) log::warnOnce("renderer.bigMesh", "renderer: mesh larger than one draw call dropped");
    return;
  }
  if (listIndices_.size() < n) {
    listIndices_.resize(n);
    for (size_t i = 0; i < n; ++i) listIndices_[i] = static_cast<uint16_t>(i);
  }
  drawTriangles(texture, vertices.first(n), std::span<const uint16_t>(listIndices_.data(), n), m, blend);
}

ShaderProgram& Renderer::currentProgram() {
  const auto& clips = top().clips;
  return !clips.empty() && clips.back().writing ? *alphaTest_ : *textured_;
}

void Renderer::applyProjection(const ShaderProgram& program) {
  const bool textured = &program == textured_.get(), twoColor = &program == twoColor_.get();
  unsigned& seen = textured ? texturedProjVersion_ : twoColor ? twoColorProjVersion_ : alphaProjVersion_;
  if (seen == projectionVersion_) return;
  seen = projectionVersion_;
  Size s = top().logical;
  float sx = s.width > 0 ? 2.f / s.width : 0.f, sy = s.height > 0 ? 2.f / s.height : 0.f;
  int loc = textured ? texturedProj_ : twoColor ? twoColorProj_ : alphaProj_;
  gl::Uniform4f(loc, sx, sy, -1.f, -1.f);
  gl::Uniform1i(textured ? texturedSampler_ : twoColor ? twoColorSampler_ : alphaSampler_, 0);
}

void Renderer::submitBatch() {
  if (vertexCount_ == 0) return;
  ShaderProgram& program = batchProgram();
  if (boundProgram_ != program.glId()) {
    gl::UseProgram(program.glId());
    boundProgram_ = program.glId();
  }
  applyProjection(program);
  if (batchTwoColor_) {
    bindTwoColorLayout();
  } else if (!buffersBound_) {
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::DisableVertexAttribArray(ShaderProgram::kDark);
    pointSharedAttributes<Vertex>();
    buffersBound_ = true;
  }
  // Re-specifying the whole store each time lets the driver orphan the previous one.
  if (batchTwoColor_) {
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(TwoColorVertex)),
                   twoColorVertices_.data(), GL_STREAM_DRAW);
    ++stats_.twoColorDrawCalls;
  } else {
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
  }
  const unsigned elements = quadsOnly_ ? quadIbo_ : ibo_;
  if (boundElements_ != elements) {
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
    boundElements_ = elements;
  }
  if (!quadsOnly_) {
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount_ * sizeof(uint16_t)),
                   indices_.data(), GL_STREAM_DRAW);
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, batchTexture_);
  const bool blendOn = !(batchSolid_ && batchBlend_ == BlendFunc::normal());
  if (glBlendOn_ != blendOn) {
    if (blendOn) gl::Enable(GL_BLEND);
    else gl::Disable(GL_BLEND);
    glBlendOn_ = blendOn;
  }
  if (blendOn && glBlend_ != batchBlend_) {
    gl::BlendFunc(toGL(batchBlend_.src), toGL(batchBlend_.dst));
    glBlend_ = batchBlend_;
  }
  if (!blendOn) {
    ++stats_.unblendedDrawCalls;
    stats_.unblendedPixels += batchPixels_;
  }
  batchPixels_ = 0;
  gl::DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  vertexCount_ = 0;
  indexCount_ = 0;
  quadsOnly_ = true;
}

// --- clipping ------------------------------------------------------------------------------------

int Renderer::clipDepth() const { return static_cast<int>(top().clips.size()); }

bool Renderer::transparentTexelsMatter() const {
  const auto& clips = top().clips;
  return !clips.empty() && clips.back().writing && clips.back().threshold < 0;
}

void Renderer::beginClip(float alphaThreshold, bool inverted) {
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  submitBatch();
  auto& t = top();
  int level = static_cast<int>(t.clips.size());
  t.clips.push_back({inverted, true, alphaThreshold, MeshBox{}});
  if (level >= t.stencilBits) {
    log::warnOnce("renderer.clipDepth", "renderer: clipping deeper than the stencil bits; drawn unclipped");
  } else if (!t.stencilClear) {
    // Only an unknown stencil needs a clear, and a whole unmasked one is the driver's cheap path
    // (a masked one is a full-target quad). Otherwise this level's bit is already 0 everywhere:
    // the level before it erased it where it wrote.
    gl::StencilMask(0xff);
    gl::DepthMask(GL_TRUE);
    gl::ClearStencil(0);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Clear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyScissor();
    t.stencilClear = true;
  }
  applyClipState();
}

void Renderer::noteStencilContent(const MeshBox& box) {
  ClipLevel& c = top().clips.back();
  if (!c.writing || box.x1 < box.x0) return;
  MeshBox& w = c.written;
  if (w.x1 < w.x0) {
    w = box;
    return;
  }
  w = {std::min(w.x0, box.x0), std::min(w.y0, box.y0), std::max(w.x1, box.x1), std::max(w.y1, box.y1)};
}

// Back to 0 where the level's stencil content may have set its bit, scissored to its bounds.
void Renderer::eraseClipBit(int level, const MeshBox& w) {
  if (w.x1 < w.x0) return;
  const TargetState& t = top();
  if (t.logical.width <= 0 || t.logical.height <= 0) return;
  const float sx = t.viewport.size.width / t.logical.width, sy = t.viewport.size.height / t.logical.height;
  // A pixel of margin each side: rasterizing may round a covered pixel outwards.
  const float vx0 = t.viewport.minX(), vy0 = t.viewport.minY(), vx1 = t.viewport.maxX(), vy1 = t.viewport.maxY();
  const float x0 = std::max(vx0, std::floor(vx0 + w.x0 * sx) - 1), x1 = std::min(vx1, std::ceil(vx0 + w.x1 * sx) + 1);
  const float y0 = std::max(vy0, std::floor(vy0 + w.y0 * sy) - 1), y1 = std::min(vy1, std::ceil(vy0 + w.y1 * sy) + 1);
  if (x1 <= x0 || y1 <= y0) return;
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0),
              static_cast<GLsizei>(y1 - y0));
  gl::StencilMask(1u << level);
  gl::ClearStencil(0);
  gl::Clear(GL_STENCIL_BUFFER_BIT);
  applyScissor();
}

int Renderer::rectClipDepth() const { return static_cast<int>(top().scissors.size()); }

void Renderer::beginRectClip(const Affine& m, const Rect& r) {
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  submitBatch();
  TargetState& t = top();
  const float xa = m.a * r.minX() + m.tx, xb = m.a * r.maxX() + m.tx;
  const float ya = m.d * r.minY() + m.ty, yb = m.d * r.maxY() + m.ty;
  TargetState::Scissor s{0, 0, 0, 0, {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)}};
  if (!rectClipFits(m)) log::warnOnce("renderer.rectClip", "renderer: a rectangle clip under a rotation; clipped to its bounds");
  if (t.logical.width > 0 && t.logical.height > 0) {
    // The pixels whose centres lie inside, as a quad over the rectangle would cover them.
    const float sx = t.viewport.size.width / t.logical.width, sy = t.viewport.size.height / t.logical.height;
    auto px = [](float origin, float scale, float v) { return static_cast<int>(std::ceil(origin + v * scale - 0.5f)); };
    s.x0 = std::max(px(t.viewport.minX(), sx, s.units.x0), static_cast<int>(t.viewport.minX()));
    s.x1 = std::min(px(t.viewport.minX(), sx, s.units.x1), static_cast<int>(t.viewport.maxX()));
    s.y0 = std::max(px(t.viewport.minY(), sy, s.units.y0), static_cast<int>(t.viewport.minY()));
    s.y1 = std::min(px(t.viewport.minY(), sy, s.units.y1), static_cast<int>(t.viewport.maxY()));
  }
  if (!t.scissors.empty()) {
    const TargetState::Scissor& o = t.scissors.back();
    s = {std::max(s.x0, o.x0), std::max(s.y0, o.y0), std::min(s.x1, o.x1), std::min(s.y1, o.y1),
         {std::max(s.units.x0, o.units.x0), std::max(s.units.y0, o.units.y0), std::min(s.units.x1, o.units.x1),
          std::min(s.units.y1, o.units.y1)}};
  }
  t.scissors.push_back(s);
  applyScissor();
}

void Renderer::endRectClip() {
  submitBatch();
  auto& scissors = top().scissors;
  if (scissors.empty()) {
    log::warnOnce("renderer.clipOrder", "renderer: endRectClip without beginRectClip");
    return;
  }
  scissors.pop_back();
  applyScissor();
}

void Renderer::applyScissor() {
  const auto& scissors = top().scissors;
  if (scissors.empty()) {
    gl::Disable(GL_SCISSOR_TEST);
    return;
  }
  const TargetState::Scissor& s = scissors.back();
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(s.x0, s.y0, std::max(0, s.x1 - s.x0), std::max(0, s.y1 - s.y0));
}

// Nothing of it can show through the rectangle clip (or the clip is empty).
bool Renderer::outsideScissor(const MeshBox& b) const {
  const auto& scissors = top().scissors;
  if (scissors.empty()) return false;
  const TargetState::Scissor& s = scissors.back();
  if (s.x1 <= s.x0 || s.y1 <= s.y0) return true;
  return b.x1 < s.units.x0 || b.y1 < s.units.y0 || b.x0 > s.units.x1 || b.y0 > s.units.y1;
}

void Renderer::beginClipContent() {
  submitBatch();
  auto& clips = top().clips;
  if (clips.empty() || !clips.back().writing) {
    log::warnOnce("renderer.clipOrder", "renderer: beginClipContent without beginClip");
    return;
  }
  clips.back().writing = false;
  applyClipState();
}

void Renderer::endClip() {
  submitBatch();
  auto& clips = top().clips;
  if (clips.empty()) {
    log::warnOnce("renderer.clipOrder", "renderer: endClip without beginClip");
    return;
  }
  const int level = static_cast<int>(clips.size()) - 1;
  if (level < top().stencilBits) eraseClipBit(level, clips.back().written);
  clips.pop_back();
  applyClipState();
}

void Renderer::applyClipState() {
  const auto& t = top();
  discardDraws_ = false;
  if (t.clips.empty()) {
    gl::Disable(GL_STENCIL_TEST);
    gl::StencilMask(0xff);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return;
  }
  const int level = static_cast<int>(t.clips.size()) - 1;
  const ClipLevel& c = t.clips.back();
  if (c.writing) {
    if (level >= t.stencilBits) {
      discardDraws_ = true;  // nothing to write into; keep the stencil picture off screen
      return;
    }
    gl::Enable(GL_STENCIL_TEST);
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl::StencilMask(1u << level);
    // Every fragment fails GL_NEVER and so writes the reference (1) into this level's bit.
    gl::StencilFunc(GL_NEVER, 0xff, 1u << level);
    gl::StencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    if (boundProgram_ != alphaTest_->glId()) {
      gl::UseProgram(alphaTest_->glId());
      boundProgram_ = alphaTest_->glId();
    }
    gl::Uniform1f(alphaThreshold_, c.threshold);
    return;
  }
  const int active = std::min(level + 1, t.stencilBits);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (active == 0) {
    gl::Disable(GL_STENCIL_TEST);
    return;
  }
  // A level's bit is 1 inside its stencil content: children draw where it is 1, or 0 when inverted.
  unsigned ref = 0;
  for (int i = 0; i < active; ++i)
    if (!t.clips[static_cast<size_t>(i)].inverted) ref |= 1u << i;
  gl::Enable(GL_STENCIL_TEST);
  gl::StencilMask(0);
  gl::StencilFunc(GL_EQUAL, static_cast<GLint>(ref), clipMask(active));
  gl::StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// --- render targets ------------------------------------------------------------------------------

void Renderer::applyTarget() {
  const auto& t = top();
  gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  gl::Viewport(static_cast<GLint>(t.viewport.minX()), static_cast<GLint>(t.viewport.minY()),
               static_cast<GLsizei>(t.viewport.size.width), static_cast<GLsizei>(t.viewport.size.height));
  ++projectionVersion_;
  applyClipState();
  applyScissor();
}

void Renderer::beginTarget(RenderTarget& target, std::optional<Color4F> clear) {
  submitBatch();
  if (target.drawingIn_) {
    log::warnOnce("renderer.targetTwice", "renderer: a render target cannot be begun twice");
    return;
  }
  TargetState s;
  s.target = &target;
  s.fbo = target.glFramebuffer();
  s.viewport = {0, 0, static_cast<float>(target.pixelWidth()), static_cast<float>(target.pixelHeight())};
  s.logical = target.size();
  s.stencilBits = target.hasStencil() ? 8 : 0;
  s.stencilClear = clear.has_value() && target.hasStencil();
  targets_.push_back(s);
  target.drawingIn_ = this;
  applyTarget();
  if (clear) {
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::StencilMask(0xff);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(clear->r, clear->g, clear->b, clear->a);
    gl::ClearStencil(0);
    gl::Clear(GL_COLOR_BUFFER_BIT | (target.hasStencil() ? GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : 0u));
  }
}

void Renderer::endTarget() {
  submitBatch();
  if (targets_.size() <= 1) {
    log::warnOnce("renderer.targetOrder", "renderer: endTarget without beginTarget");
    return;
  }
  if (!top().clips.empty() || !top().scissors.empty())
    log::warnOnce("renderer.unbalancedClip", "renderer: a clip level was not ended");
  top().target->drawingIn_ = nullptr;
  targets_.pop_back();
  applyTarget();
}

// --- readback ------------------------------------------------------------------------------------

Image Renderer::readFramebuffer() {
  if (clearPending_ && targets_.size() == 1) settleClear(false);
  submitBatch();
  Size px = context_.drawableSize();
  return readFramebufferPixels(targets_.front().fbo, static_cast<int>(px.width), static_cast<int>(px.height));
}

void Renderer::saveFramebufferPng(const std::string& path, SaveCallback done) {
  savePngAsync(readFramebuffer(), path, std::move(done));
}

}  // namespace vel
