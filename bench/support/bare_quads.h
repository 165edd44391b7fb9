/*
 * Draws a fixed number of quads with as little work per frame as possible. Creation compiles the
 * shader, fills a static index buffer and leaves program, buffers, texture and blending bound.
 * After that, callers write corners into a CPU-side array and one draw call uploads the whole
 * array and renders it. Because drawing binds nothing itself, other GL code that changes these
 * bindings in between would break it. The GL context must outlive the object.
 */
#pragma once
// The baseline the renderer is measured against: 32 x 32 textured quads written straight into one
// vertex buffer and drawn with one call, with all GL state set once up front.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_types.h"
#include "engine/render/shader.h"

namespace vel::bench {

class BareQuads {
 public:
  // Null when the shader does not build. Leaves the GL state set for draw().
  static std::unique_ptr<BareQuads> create(int count, unsigned texture, bool es, float width, float height) {
    auto program = ShaderProgram::create(kVs, kFs, es);
    if (!program) return nullptr;
    // The constructor is private, so std::make_unique can't reach it.
    return std::unique_ptr<BareQuads>(new BareQuads(count, texture, std::move(program), width, height));
  }
  ~BareQuads() {
    gl::DeleteBuffers(1, &vbo_);
    gl::DeleteBuffers(1, &ibo_);
  }
  // A copy would hold the same buffer names and delete them a second time.
  BareQuads(const BareQuads&) = delete;
  BareQuads& operator=(const BareQuads&) = delete;

  static void clear() {
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Quad i, its corners through m.
  void set(size_t i, const Affine& m, uint32_t color) {
    // i must be below the count given at creation; it is not checked. Quad 3 starts at vertex 12.
    Vertex* v = verts_.data() + i * 4;
    Vec2 p0 = m.apply({0, 0}), p1 = m.apply({32, 0}), p2 = m.apply({0, 32}), p3 = m.apply({32, 32});
    // v runs against y: the edge at y = 0 gets v = 1 and the edge at y = 32 gets v = 0.
    v[0] = {p0.x, p0.y, 0, 1, color};
    v[1] = {p1.x, p1.y, 1, 1, color};
    v[2] = {p2.x, p2.y, 0, 0, color};
    v[3] = {p3.x, p3.y, 1, 0, color};
  }
  void draw() {
    // Respecifying the whole store lets the driver hand out fresh memory instead of waiting for a
    // frame still using the old data.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                   GL_STREAM_DRAW);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx_.size()), GL_UNSIGNED_SHORT, nullptr);
  }

 private:
  static constexpr const char* kVs = R"(
attribute vec2 aPosition; attribute vec2 aTexCoord; attribute vec4 aColor;
uniform vec4 uProjection; varying vec2 vTexCoord; varying lowp vec4 vColor;
void main() { gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0); vTexCoord = aTexCoord; vColor = aColor; }
)";
  static constexpr const char* kFs = R"(
varying vec2 vTexCoord; varying lowp vec4 vColor; uniform sampler2D uTexture;
void main() { gl_FragColor = texture2D(uTexture, vTexCoord) * vColor; }
)";

  BareQuads(int count, unsigned texture, std::unique_ptr<ShaderProgram> program, float width, float height)
      : program_(std::move(program)),
        verts_(static_cast<size_t>(count) * 4),
        idx_(static_cast<size_t>(count) * 6) {
    for (int i = 0; i < count; ++i) {
      const int b = i * 4;
      // Two triangles share the diagonal between corners 1 and 2; quad 1 gives 4, 5, 6 and 6, 5,
      // 7. Indices are 16-bit, so count can be at most 16384, whose last vertex is 65535.
      const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
      for (int k = 0; k < 6; ++k) idx_[static_cast<size_t>(i * 6 + k)] = static_cast<uint16_t>(q[k]);
    }
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx_.size() * 2), idx_.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::UseProgram(program_->glId());
    // Scale and offset map 0..width and 0..height to -1..1, with the origin at the bottom left: x
    // = width gives 2 - 1 = 1.
    gl::Uniform4f(program_->uniform("uProjection"), 2 / width, 2 / height, -1, -1);
    gl::Uniform1i(program_->uniform("uTexture"), 0);
    for (GLuint a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // With a buffer bound these are byte offsets into Vertex: position at 0, texture coordinates
    // at 8, colour at 16. Changing the struct's layout means changing them too.
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
    gl::ActiveTexture(GL_TEXTURE0);
    // The texture stays the caller's: it is bound here but not deleted by the destructor.
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::Enable(GL_BLEND);
    // This blend expects colours already multiplied by alpha, as the shader outputs texture times
    // vertex colour without multiplying by alpha itself.
    gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Disable(GL_STENCIL_TEST);
  }

  std::unique_ptr<ShaderProgram> program_;
  std::vector<Vertex> verts_;
  std::vector<uint16_t> idx_;
  GLuint vbo_ = 0, ibo_ = 0;
};

}  // namespace vel::bench
