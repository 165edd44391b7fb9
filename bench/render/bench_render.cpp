// Submitting 2,000 moving, rotating, tinted sprites through the renderer, against a bare GL loop that
// writes the same quads into one vertex buffer and draws them with one call. Both run on the
// headless context; GPU completion (glFinish) is outside the timed region, but a software driver
// (llvmpipe) does its vertex work inside glDrawElements on this thread, so that is counted.
// Run with --benchmark_repetitions=5 for stable medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace vel {
namespace {

constexpr int kSprites = 2000;
constexpr float kW = 768, kH = 1366;

GLContext* gContext = nullptr;
Renderer* gRenderer = nullptr;

struct Sprite {
  Vec2 pos, vel;
  float rotation, spin;
  Color3B tint;
  float opacity;
};

std::vector<Sprite> makeSprites() {
  std::vector<Sprite> s(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    float f = static_cast<float>(i);
    s[static_cast<size_t>(i)] = {{std::fmod(f * 37.f, kW), std::fmod(f * 91.f, kH)},
                                 {std::fmod(f, 7.f) - 3.f, std::fmod(f, 5.f) - 2.f},
                                 f,
                                 std::fmod(f, 9.f) - 4.f,
                                 {static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 7), 200},
                                 0.5f + std::fmod(f, 10.f) / 20.f};
  }
  return s;
}

// The per-sprite work a node tree does before drawing: move, then build the node-to-world transform.
inline Affine step(Sprite& s) {
  s.pos += s.vel;
  if (s.pos.x < 0 || s.pos.x > kW) s.vel.x = -s.vel.x;
  if (s.pos.y < 0 || s.pos.y > kH) s.vel.y = -s.vel.y;
  s.rotation += s.spin;
  return Affine::translation(s.pos.x, s.pos.y) * Affine::rotationDegrees(s.rotation) * Affine::translation(-16, -16);
}

std::shared_ptr<Texture> spriteTexture() {
  Image img = Image::blank(32, 32);
  for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i);
  return Texture::fromImage(img);
}

void BM_RendererSubmit(benchmark::State& state) {
  auto sprites = makeSprites();
  auto tex = spriteTexture();
  const Rect uv = tex->uvRect();
  Renderer& r = *gRenderer;
  for (auto _ : state) {
    r.beginFrame({0, 0, 0, 1});
    for (auto& s : sprites) r.drawQuad(tex.get(), step(s), {0, 0, 32, 32}, uv, premultiply(s.tint, s.opacity));
    r.endFrame();
    state.PauseTiming();
    gl::Finish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = r.lastFrameStats().drawCalls;
  state.counters["quads"] = r.lastFrameStats().quads;
}
BENCHMARK(BM_RendererSubmit)->Unit(benchmark::kMicrosecond);

// The renderer's own share: building the batch for the same frame, with the driver's work (upload,
// vertex processing) left out of the timed region.
void BM_RendererBatchOnly(benchmark::State& state) {
  auto sprites = makeSprites();
  auto tex = spriteTexture();
  const Rect uv = tex->uvRect();
  Renderer& r = *gRenderer;
  for (auto _ : state) {
    state.PauseTiming();
    r.beginFrame({0, 0, 0, 1});
    state.ResumeTiming();
    for (auto& s : sprites) r.drawQuad(tex.get(), step(s), {0, 0, 32, 32}, uv, premultiply(s.tint, s.opacity));
    state.PauseTiming();
    r.endFrame();
    gl::Finish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = r.lastFrameStats().drawCalls;
}
BENCHMARK(BM_RendererBatchOnly)->Unit(benchmark::kMicrosecond);

constexpr const char* kVs = R"(
attribute vec2 aPosition; attribute vec2 aTexCoord; attribute vec4 aColor;
uniform vec4 uProjection; varying vec2 vTexCoord; varying lowp vec4 vColor;
void main() { gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0); vTexCoord = aTexCoord; vColor = aColor; }
)";
constexpr const char* kFs = R"(
varying vec2 vTexCoord; varying lowp vec4 vColor; uniform sampler2D uTexture;
void main() { gl_FragColor = texture2D(uTexture, vTexCoord) * vColor; }
)";

void BM_BareGL(benchmark::State& state) {
  auto sprites = makeSprites();
  auto tex = spriteTexture();
  auto program = ShaderProgram::create(kVs, kFs, gContext->isES());
  if (!program) {
    state.SkipWithError("shader");
    return;
  }
  std::vector<Vertex> verts(kSprites * 4);
  std::vector<uint16_t> idx(kSprites * 6);
  for (int i = 0; i < kSprites; ++i) {
    auto b = static_cast<uint16_t>(i * 4);
    uint16_t q[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 2),
                     static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3)};
    std::copy(q, q + 6, idx.begin() + i * 6);
  }
  GLuint vbo = 0, ibo = 0;
  gl::GenBuffers(1, &vbo);
  gl::GenBuffers(1, &ibo);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl::UseProgram(program->glId());
  gl::Uniform4f(program->uniform("uProjection"), 2 / kW, 2 / kH, -1, -1);
  gl::Uniform1i(program->uniform("uTexture"), 0);
  gl::EnableVertexAttribArray(0);
  gl::EnableVertexAttribArray(1);
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, tex->glId());
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Disable(GL_STENCIL_TEST);
  for (auto _ : state) {
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Vertex* v = verts.data();
    for (auto& s : sprites) {
      Affine m = step(s);
      uint32_t c = packColor(premultiply(s.tint, s.opacity));
      Vec2 p0 = m.apply({0, 0}), p1 = m.apply({32, 0}), p2 = m.apply({0, 32}), p3 = m.apply({32, 32});
      v[0] = {p0.x, p0.y, 0, 1, c};
      v[1] = {p1.x, p1.y, 1, 1, c};
      v[2] = {p2.x, p2.y, 0, 0, c};
      v[3] = {p3.x, p3.y, 1, 0, c};
      v += 4;
    }
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                   GL_STREAM_DRAW);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_SHORT, nullptr);
    state.PauseTiming();
    gl::Finish();
    state.ResumeTiming();
  }
  gl::DeleteBuffers(1, &vbo);
  gl::DeleteBuffers(1, &ibo);
  gRenderer->invalidateState();
}
BENCHMARK(BM_BareGL)->Unit(benchmark::kMicrosecond);

// Prints the renderer / bare GL CPU-time ratio after the normal console output (medians when the run
// has repetitions: the machine is shared and single runs are noisy).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        cpu_[name] = r.GetAdjustedCPUTime();
        median_.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !median_.count(name)) {
        cpu_[name] = r.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto a = cpu_.find("BM_RendererSubmit"), b = cpu_.find("BM_BareGL");
    if (a != cpu_.end() && b != cpu_.end() && b->second > 0)
      std::printf("renderer / bare GL CPU time: %.3f us / %.3f us = %.2f\n", a->second, b->second,
                  a->second / b->second);
  }

 private:
  std::map<std::string, double> cpu_;
  std::set<std::string> median_;
};

}  // namespace
}  // namespace vel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vel::GLContextOptions o;
  o.width = static_cast<int>(vel::kW);
  o.height = static_cast<int>(vel::kH);
  o.headless = true;
  auto ctx = vel::GLContext::create(o);
  if (!ctx) return 1;
  auto renderer = vel::Renderer::create(*ctx);
  if (!renderer) return 1;
  vel::gContext = ctx.get();
  vel::gRenderer = renderer.get();
  vel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
