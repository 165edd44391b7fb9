#include "bench/scene_suite/bare_floor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bench/scene_suite/scene_measure.h"
#include "engine/base/image.h"
#include "engine/render/gl_api.h"

namespace vel::bench {
namespace {

constexpr const char* kVs = R"(
attribute vec2 aPosition; attribute vec2 aTexCoord; attribute vec4 aColor;
uniform vec4 uProjection; varying vec2 vTexCoord; varying lowp vec4 vColor;
void main() { gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0); vTexCoord = aTexCoord; vColor = aColor; }
)";
constexpr const char* kFs = R"(
varying vec2 vTexCoord; varying lowp vec4 vColor; uniform sampler2D uTexture;
void main() { gl_FragColor = texture2D(uTexture, vTexCoord) * vColor; }
)";

// A background-sized picture (the design size) with some alpha, so blending does real work.
constexpr int kPictureW = 768, kPictureH = 1366;

}  // namespace

std::unique_ptr<BareFloor> BareFloor::create(int width, int height, bool es) {
  auto program = ShaderProgram::create(kVs, kFs, es);
  if (!program) return nullptr;
  return std::unique_ptr<BareFloor>(new BareFloor(width, height, std::move(program)));
}

BareFloor::BareFloor(int width, int height, std::unique_ptr<ShaderProgram> program)
    : width_(width), height_(height), program_(std::move(program)) {
  projection_ = program_->uniform("uProjection");
  sampler_ = program_->uniform("uTexture");
  Image img = Image::blank(kPictureW, kPictureH);
  for (int y = 0; y < kPictureH; ++y) {
    for (int x = 0; x < kPictureW; ++x) {
      uint8_t* p = img.at(x, y);
      const auto a = static_cast<uint8_t>(128 + (x + y) % 128);
      p[0] = static_cast<uint8_t>(x * a / 768);
      p[1] = static_cast<uint8_t>(y * a / 1366);
      p[2] = static_cast<uint8_t>(a / 2);
      p[3] = a;
    }
  }
  gl::GenTextures(1, &texture_);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, texture_);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPictureW, kPictureH, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  gl::GenBuffers(1, &vbo_);
  gl::GenBuffers(1, &ibo_);
}

BareFloor::~BareFloor() {
  gl::DeleteTextures(1, &texture_);
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteBuffers(1, &ibo_);
}

// `windows` window-fulls as full-window quads (the last one cut to the leftover fraction),
// appended from quad `first` on.
int BareFloor::appendQuads(double windows, int first) {
  const int full = static_cast<int>(std::floor(windows));
  const float rest = static_cast<float>(windows - full);
  const int quads = full + (rest > 0 ? 1 : 0);
  vertices_.resize(static_cast<size_t>(first + quads) * 4);
  indices_.resize(static_cast<size_t>(first + quads) * 6);
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  for (int k = 0; k < quads; ++k) {
    const int q = first + k;
    const float top = k < full ? h : h * rest;
    Vertex* v = vertices_.data() + q * 4;
    v[0] = {0, 0, 0, 1, 0xffffffffu};
    v[1] = {w, 0, 1, 1, 0xffffffffu};
    v[2] = {0, top, 0, 1 - top / h, 0xffffffffu};
    v[3] = {w, top, 1, 1 - top / h, 0xffffffffu};
    const auto b = static_cast<unsigned short>(q * 4);
    unsigned short* i = indices_.data() + q * 6;
    i[0] = b;
    i[1] = static_cast<unsigned short>(b + 1);
    i[2] = static_cast<unsigned short>(b + 2);
    i[3] = static_cast<unsigned short>(b + 2);
    i[4] = static_cast<unsigned short>(b + 1);
    i[5] = static_cast<unsigned short>(b + 3);
  }
  return quads;
}

double BareFloor::frame(double windows, double unblendedWindows, bool clear) {
  const double start = wallMs();
  unblendedWindows = std::clamp(unblendedWindows, 0.0, windows);
  const int solid = appendQuads(unblendedWindows, 0);
  const int blended = appendQuads(windows - unblendedWindows, solid);
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);

  gl::Viewport(0, 0, width_, height_);
  gl::Disable(GL_STENCIL_TEST);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::StencilMask(0xff);
  if (clear) {
    gl::ClearColor(0, 0, 0, 1);
    gl::ClearStencil(0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (solid + blended > 0) {
    gl::UseProgram(program_->glId());
    gl::Uniform4f(projection_, 2 / w, 2 / h, -1, -1);
    gl::Uniform1i(sampler_, 0);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * 2), indices_.data(),
                   GL_STREAM_DRAW);
    for (GLuint a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    if (solid > 0) {
      gl::Disable(GL_BLEND);
      gl::DrawElements(GL_TRIANGLES, solid * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    if (blended > 0) {
      gl::Enable(GL_BLEND);
      gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DrawElements(GL_TRIANGLES, blended * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(solid) * 6 * 2));
    }
  }
  gl::Finish();
  return wallMs() - start;
}

}  // namespace vel::bench
