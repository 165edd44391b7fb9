// Sprites through the node tree on the headless context: 2,000 moving, rotating, tinted sprites
// sharing one texture (draw calls, CPU time per frame, and a bare GL loop drawing the same quads
// from one vertex buffer for the ratio), and creating placeholder sprites. GPU completion
// (glFinish) is outside the timed region; llvmpipe does its vertex work inside glDrawElements on
// this thread, so that is counted. Run with --benchmark_repetitions=5 for stable medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bare_quads.h"
#include "bench/support/headless_gl.h"
#include "bench/support/ratio_reporter.h"
#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/gl_api.h"
#include "engine/render/renderer.h"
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

// The same quads (same motion, transforms and tints) written straight into one vertex buffer.
void BM_BareGL(benchmark::State& state) {
  std::vector<Sprite*> sprites;
  std::vector<Motion> motions;
  auto scene = makeScene(sprites, motions);
  auto tex = TextureCache::instance().find("bench_sprite.png");
  auto quads = tex ? bench::BareQuads::create(kSprites, tex->glId(), gContext->isES(), kW, kH) : nullptr;
  if (!quads) {
    state.SkipWithError("setup");
    return;
  }
  for (auto _ : state) {
    move(sprites, motions);
    bench::BareQuads::clear();
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Sprite& s = *sprites[i];
      quads->set(i, s.nodeToParentTransform(), packColor(premultiply(s.color(), s.opacity() / 255.f)));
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

}  // namespace
}  // namespace vel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto headless = vel::bench::createHeadlessGL(vel::kW, vel::kH);
  if (!headless) return 1;
  vel::gContext = headless->context.get();
  vel::gRenderer = headless->renderer.get();
  vel::installDrawableDefaults(headless->renderer.get());
  vel::log::setSink([](vel::log::Level, std::string_view) {});  // keep warnings off the timings
  vel::bench::RatioReporter reporter("BM_NodeTreeFrame", "BM_BareGL", "node tree / bare GL");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vel::TextureCache::instance().removeAllTextures();
  return 0;
}
