// Sprites through the node tree on the headless context: 2,000 moving, rotating, tinted sprites
// sharing one texture (draw calls, CPU time per frame, and a bare GL loop drawing the same quads
// from one vertex buffer for the ratio), and creating placeholder sprites. GPU completion
// (glFinish) is outside the timed region; llvmpipe does its vertex work inside glDrawElements on
// this thread, so that is counted. Run with --benchmark_repetitions=5 for stable medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

constexpr int kSprites = 2000;
constexpr float kW = 768, kH = 1366;

GLContext* gContext = nullptr;
Renderer* gRenderer = nullptr;

struct Motion {
  Vec2 velocity;
  float spin;
};

void cacheSpriteTexture() {
  Image img = Image::blank(32, 32);
  for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i);
  TextureCache::instance().addImage(img, "bench_sprite.png");
}

// A scene of kSprites tinted sprites of one picture, with their motions.
std::unique_ptr<Scene> makeScene(std::vector<Sprite*>& sprites, std::vector<Motion>& motions) {
  cacheSpriteTexture();
  auto scene = Scene::create();
  for (int i = 0; i < kSprites; ++i) {
    const float f = static_cast<float>(i);
    auto& s = scene->addChild(Sprite::create("bench_sprite.png"));
    s.setPosition(std::fmod(f * 37.f, kW), std::fmod(f * 91.f, kH));
    s.setRotation(f);
    s.setColor({static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 7), 200});
    s.setOpacity(static_cast<uint8_t>(128 + i % 128));
    sprites.push_back(&s);
    motions.push_back({{std::fmod(f, 7.f) - 3.f, std::fmod(f, 5.f) - 2.f}, std::fmod(f, 9.f) - 4.f});
  }
  return scene;
}

void move(std::vector<Sprite*>& sprites, std::vector<Motion>& motions) {
  for (size_t i = 0; i < sprites.size(); ++i) {
    Sprite& s = *sprites[i];
    Motion& m = motions[i];
    Vec2 p = s.position() + m.velocity;
    if (p.x < 0 || p.x > kW) m.velocity.x = -m.velocity.x;
    if (p.y < 0 || p.y > kH) m.velocity.y = -m.velocity.y;
    s.setPosition(p);
    s.setRotation(s.rotation() + m.spin);
  }
}

// A whole frame: move the sprites, visit the tree, submit through the renderer.
void BM_NodeTreeFrame(benchmark::State& state) {
  std::vector<Sprite*> sprites;
  std::vector<Motion> motions;
  auto scene = makeScene(sprites, motions);
  Renderer& r = *gRenderer;
  for (auto _ : state) {
    move(sprites, motions);
    r.beginFrame({0, 0, 0, 1});
    scene->visit(r, Affine::identity(), VisitState{});
    r.endFrame();
    state.PauseTiming();
    gl::Finish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = r.lastFrameStats().drawCalls;
  state.counters["quads"] = r.lastFrameStats().quads;
}
BENCHMARK(BM_NodeTreeFrame)->Unit(benchmark::kMicrosecond);

// The node tree's own share: moving and visiting, with the driver's work left out.
void BM_NodeTreeVisitOnly(benchmark::State& state) {
  std::vector<Sprite*> sprites;
  std::vector<Motion> motions;
  auto scene = makeScene(sprites, motions);
  Renderer& r = *gRenderer;
  for (auto _ : state) {
    state.PauseTiming();
    r.beginFrame({0, 0, 0, 1});
    state.ResumeTiming();
    move(sprites, motions);
    scene->visit(r, Affine::identity(), VisitState{});
    state.PauseTiming();
    r.endFrame();
    gl::Finish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = r.lastFrameStats().drawCalls;
}
BENCHMARK(BM_NodeTreeVisitOnly)->Unit(benchmark::kMicrosecond);

constexpr const char* kVs = R"(
attribute vec2 aPosition; attribute vec2 aTexCoord; attribute vec4 aColor;
uniform vec4 uProjection; varying vec2 vTexCoord; varying lowp vec4 vColor;
void main() { gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0); vTexCoord = aTexCoord; vColor = aColor; }
)";
constexpr const char* kFs = R"(
varying vec2 vTexCoord; varying lowp vec4 vColor; uniform sampler2D uTexture;
void main() { gl_FragColor = texture2D(uTexture, vTexCoord) * vColor; }
)";

// The same quads (same motion, transforms and tints) written straight into one vertex buffer.
void BM_BareGL(benchmark::State& state) {
  std::vector<Sprite*> sprites;
  std::vector<Motion> motions;
  auto scene = makeScene(sprites, motions);
  auto tex = TextureCache::instance().find("bench_sprite.png");
  auto program = ShaderProgram::create(kVs, kFs, gContext->isES());
  if (!program || !tex) {
    state.SkipWithError("setup");
    return;
  }
  std::vector<Vertex> verts(kSprites * 4);
  std::vector<uint16_t> idx(kSprites * 6);
  for (int i = 0; i < kSprites; ++i) {
    const int b = i * 4;
    const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    for (int k = 0; k < 6; ++k) idx[static_cast<size_t>(i * 6 + k)] = static_cast<uint16_t>(q[k]);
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
  for (GLuint a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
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
    move(sprites, motions);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Vertex* v = verts.data();
    for (const Sprite* s : sprites) {
      const Affine& m = s->nodeToParentTransform();
      const uint32_t c = packColor(premultiply(s->color(), s->opacity() / 255.f));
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

std::vector<std::string> placeholderNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 100; ++i) names.push_back("Bench_Sticker_" + std::to_string(i) + ".png");
  return names;
}

// 100 sprites of missing pictures with nothing cached: generating, uploading, one warning each.
void BM_PlaceholderSpritesFirstTime(benchmark::State& state) {
  const auto names = placeholderNames();
  for (auto _ : state) {
    state.PauseTiming();
    TextureCache::instance().removeAllTextures();
    PlaceholderImages::instance().clearCache();
    log::resetWarnOnce();
    state.ResumeTiming();
    for (const auto& n : names) benchmark::DoNotOptimize(Sprite::create(n));
  }
}
BENCHMARK(BM_PlaceholderSpritesFirstTime)->Unit(benchmark::kMillisecond);

// The same 100 sprites once their textures are cached.
void BM_PlaceholderSpritesCached(benchmark::State& state) {
  const auto names = placeholderNames();
  for (const auto& n : names) Sprite::create(n);
  for (auto _ : state)
    for (const auto& n : names) benchmark::DoNotOptimize(Sprite::create(n));
}
BENCHMARK(BM_PlaceholderSpritesCached)->Unit(benchmark::kMillisecond);

// Prints the node tree / bare GL CPU-time ratio (medians when the run has repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        cpu_[name] = r.GetAdjustedCPUTime();
        median_[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !median_[name]) {
        cpu_[name] = r.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto a = cpu_.find("BM_NodeTreeFrame"), b = cpu_.find("BM_BareGL");
    if (a != cpu_.end() && b != cpu_.end() && b->second > 0)
      std::printf("node tree / bare GL CPU time: %.3f us / %.3f us = %.2f\n", a->second, b->second,
                  a->second / b->second);
  }

 private:
  std::map<std::string, double> cpu_;
  std::map<std::string, bool> median_;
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
  vel::installDrawableDefaults(renderer.get());
  vel::log::setSink([](vel::log::Level, std::string_view) {});  // keep warnings off the timings
  vel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vel::TextureCache::instance().removeAllTextures();
  return 0;
}
