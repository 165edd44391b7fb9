#include "engine/render/renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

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
  flush();
  if (targets_.size() > 1) {
    log::warnOnce("renderer.unbalancedTarget", "renderer: a render target was not ended before the frame");
    for (size_t i = 1; i < targets_.size(); ++i) targets_[i].target->drawingIn_ = nullptr;
    targets_.resize(1);
  }
  if (!top().clips.empty()) log::warnOnce("renderer.unbalancedClip", "renderer: a clip level was not ended");
  top().clips.clear();
  discardDraws_ = false;
  if (autoView_) windowViewFromDrawable();
  stats_ = {};
  invalidateState();
  applyTarget();
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::StencilMask(0xff);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(clear.r, clear.g, clear.b, clear.a);
  gl::ClearStencil(0);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::endFrame() {
  flush();
  batchTextureRef_.reset();
  batchTexture_ = 0;
  lastStats_ = stats_;
}

void Renderer::setView(Size logicalSize, Rect viewportPixels) {
  flush();
  autoView_ = false;
  targets_.front().logical = logicalSize;
  targets_.front().viewport = viewportPixels;
  ++projectionVersion_;
  if (targets_.size() == 1) applyTarget();
}

void Renderer::resetView() {
  flush();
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
  texturedProjVersion_ = alphaProjVersion_ = 0;
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Enable(GL_BLEND);
}

// --- batching ------------------------------------------------------------------------------------

void Renderer::startBatch(const Texture* texture, BlendFunc blend) {
  flush();
  batchTexture_ = texture->glId();
  batchBlend_ = blend;
  batchTextureRef_ = texture->weak_from_this().lock();
}

// Both buffers bound a batch: a mesh with many indices per vertex fills the indices first.
bool Renderer::roomFor(int vertices, int indices) const {
  return vertexCount_ + vertices <= kMaxVertices && indexCount_ + indices <= kMaxIndices;
}

void Renderer::drawQuad(const Texture* texture, const Affine& m, const Rect& r, const Rect& uv, Color4F color,
                        BlendFunc blend) {
  if (discardDraws_) return;
  const Texture* t = texture ? texture : white_.get();
  if (t->glId() != batchTexture_ || !(blend == batchBlend_)) startBatch(t, blend);
  if (!roomFor(4, 6)) flush();

  const float x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  const float ax0 = m.a * x0 + m.tx, ax1 = m.a * x1 + m.tx, bx0 = m.b * x0 + m.ty, bx1 = m.b * x1 + m.ty;
  const float cy0 = m.c * y0, cy1 = m.c * y1, dy0 = m.d * y0, dy1 = m.d * y1;
  const float u0 = uv.origin.x, v0 = uv.origin.y, u1 = u0 + uv.size.width, v1 = v0 + uv.size.height;
  const uint32_t c = packColor(color);

  Vertex* v = vertices_.data() + vertexCount_;
  v[0] = {ax0 + cy0, bx0 + dy0, u0, v0, c};
  v[1] = {ax1 + cy0, bx1 + dy0, u1, v0, c};
  v[2] = {ax0 + cy1, bx0 + dy1, u0, v1, c};
  v[3] = {ax1 + cy1, bx1 + dy1, u1, v1, c};
  appendQuad();
  ++stats_.quads;
  stats_.triangles += 2;
  stats_.vertices += 4;
}

void Renderer::drawQuad(const Texture* texture, std::span<const Vertex, 4> corners, BlendFunc blend) {
  if (discardDraws_) return;
  const Texture* t = texture ? texture : white_.get();
  if (t->glId() != batchTexture_ || !(blend == batchBlend_)) startBatch(t, blend);
  if (!roomFor(4, 6)) flush();
  std::copy(corners.begin(), corners.end(), vertices_.begin() + vertexCount_);
  appendQuad();
  ++stats_.quads;
  stats_.triangles += 2;
  stats_.vertices += 4;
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
  if (t->glId() != batchTexture_ || !(blend == batchBlend_)) startBatch(t, blend);
  const int nv = static_cast<int>(vertices.size()), ni = static_cast<int>(indices.size());
  if (!roomFor(nv, ni)) flush();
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
  uint16_t* oi = indices_.data() + indexCount_;
  for (uint16_t idx : indices) {
    // An index past the mesh would read another submission's vertices; clamp it into this mesh.
    *oi++ = static_cast<uint16_t>(vertexCount_ + std::min<int>(idx, nv - 1));
  }
  vertexCount_ += nv;
  indexCount_ += ni;
  stats_.triangles += ni / 3;
  stats_.vertices += nv;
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
  unsigned& seen = &program == textured_.get() ? texturedProjVersion_ : alphaProjVersion_;
  if (seen == projectionVersion_) return;
  seen = projectionVersion_;
  Size s = top().logical;
  float sx = s.width > 0 ? 2.f / s.width : 0.f, sy = s.height > 0 ? 2.f / s.height : 0.f;
  int loc = &program == textured_.get() ? texturedProj_ : alphaProj_;
  gl::Uniform4f(loc, sx, sy, -1.f, -1.f);
  gl::Uniform1i(&program == textured_.get() ? texturedSampler_ : alphaSampler_, 0);
}

void Renderer::flush() {
  if (vertexCount_ == 0) return;
  ShaderProgram& program = currentProgram();
  if (boundProgram_ != program.glId()) {
    gl::UseProgram(program.glId());
    boundProgram_ = program.glId();
  }
  applyProjection(program);
  if (!buffersBound_) {
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(ShaderProgram::kPosition);
    gl::EnableVertexAttribArray(ShaderProgram::kTexCoord);
    gl::EnableVertexAttribArray(ShaderProgram::kColor);
    // Offsets into the bound buffer, passed as pointers by the GL API.
    gl::VertexAttribPointer(ShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl::VertexAttribPointer(ShaderProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, u)));
    gl::VertexAttribPointer(ShaderProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, color)));
    buffersBound_ = true;
  }
  // Re-specifying the whole store each time lets the driver orphan the previous one.
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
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
  if (glBlend_ != batchBlend_) {
    gl::BlendFunc(toGL(batchBlend_.src), toGL(batchBlend_.dst));
    glBlend_ = batchBlend_;
  }
  gl::DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  vertexCount_ = 0;
  indexCount_ = 0;
  quadsOnly_ = true;
}

// --- clipping ------------------------------------------------------------------------------------

int Renderer::clipDepth() const { return static_cast<int>(top().clips.size()); }

void Renderer::beginClip(float alphaThreshold, bool inverted) {
  flush();
  auto& t = top();
  int level = static_cast<int>(t.clips.size());
  t.clips.push_back({inverted, true, alphaThreshold});
  if (level >= t.stencilBits) {
    log::warnOnce("renderer.clipDepth", "renderer: clipping deeper than the stencil bits; drawn unclipped");
  } else {
    // Reset this level's bit: 1 means "children may draw here".
    gl::StencilMask(1u << level);
    gl::ClearStencil(inverted ? 0xff : 0);
    gl::Clear(GL_STENCIL_BUFFER_BIT);
  }
  applyClipState();
}

void Renderer::beginClipContent() {
  flush();
  auto& clips = top().clips;
  if (clips.empty() || !clips.back().writing) {
    log::warnOnce("renderer.clipOrder", "renderer: beginClipContent without beginClip");
    return;
  }
  clips.back().writing = false;
  applyClipState();
}

void Renderer::endClip() {
  flush();
  auto& clips = top().clips;
  if (clips.empty()) {
    log::warnOnce("renderer.clipOrder", "renderer: endClip without beginClip");
    return;
  }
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
    // Every fragment fails GL_NEVER and so writes the reference into this level's bit.
    gl::StencilFunc(GL_NEVER, c.inverted ? 0 : 0xff, 1u << level);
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
  gl::Enable(GL_STENCIL_TEST);
  gl::StencilMask(0);
  gl::StencilFunc(GL_EQUAL, static_cast<GLint>(clipMask(active)), clipMask(active));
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
}

void Renderer::beginTarget(RenderTarget& target, std::optional<Color4F> clear) {
  flush();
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
  flush();
  if (targets_.size() <= 1) {
    log::warnOnce("renderer.targetOrder", "renderer: endTarget without beginTarget");
    return;
  }
  if (!top().clips.empty()) log::warnOnce("renderer.unbalancedClip", "renderer: a clip level was not ended");
  top().target->drawingIn_ = nullptr;
  targets_.pop_back();
  applyTarget();
}

// --- readback ------------------------------------------------------------------------------------

Image Renderer::readFramebuffer() {
  flush();
  Size px = context_.drawableSize();
  return readFramebufferPixels(targets_.front().fbo, static_cast<int>(px.width), static_cast<int>(px.height));
}

void Renderer::saveFramebufferPng(const std::string& path, SaveCallback done) {
  savePngAsync(readFramebuffer(), path, std::move(done));
}

}  // namespace vel
