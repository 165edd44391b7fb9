// Submitting 2,000 moving, rotating, tinted sprites through the renderer, against a bare GL loop that
// writes the same quads into one vertex buffer and draws them with one call. Both run on the
// headless context; GPU completion (glFinish) is outside the timed region, but a software driver
// (llvmpipe) does its vertex work inside glDrawElements on this thread, so that is counted.
// Run with --benchmark_repetitions=5 for stable medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bare_quads.h"
#include "bench/support/headless_gl.h"
#include "bench/support/ratio_reporter.h"
#include "engine/render/gl_api.h"
#include "engine/render/renderer.h"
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

void BM_BareGL(benchmark::State& state) {
  auto sprites = makeSprites();
  auto tex = spriteTexture();
  auto quads = bench::BareQuads::create(kSprites, tex->glId(), gContext->isES(), kW, kH);
  if (!quads) {
    state.SkipWithError("shader");
    return;
  }
  for (auto _ : state) {
    bench::BareQuads::clear();
    for (size_t i = 0; i < sprites.size(); ++i) {
      Sprite& s = sprites[i];
      quads->set(i, step(s), packColor(premultiply(s.tint, s.opacity)));
    }
    quads->draw();
    state.PauseTiming();
    gl::Finish();
    state.ResumeTiming();
  }
  quads.reset();
  gRenderer->invalidateState();
}
BENCHMARK(BM_BareGL)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto headless = vel::bench::createHeadlessGL(vel::kW, vel::kH);
  if (!headless) return 1;
  vel::gContext = headless->context.get();
  vel::gRenderer = headless->renderer.get();
  vel::bench::RatioReporter reporter("BM_RendererSubmit", "BM_BareGL", "renderer / bare GL");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
