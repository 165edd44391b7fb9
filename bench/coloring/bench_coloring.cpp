// The colouring page's frame on the headless context: an empty page, the page after 10,000
// painted segments (baked into the page's picture as the game does), the same 10,000 segments
// left in one draw node for comparison, and one finger move with its frame on a full page.
// A frame is the director's step with its render and glFinish, so llvmpipe's drawing counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "games/decoration/coloring_page.h"
#include "tests/games/decoration/coloring_page_probe.h"

namespace {

constexpr int kW = 768, kH = 1366;
constexpr int kSegments = 10000;

vel::Director& director() { return vel::Director::instance(); }
vel::Renderer* gRenderer = nullptr;

ColoringPage& startPage() {
  vel::Director::resetInstance();
  vel::installDrawableDefaults(gRenderer);  // the render hook lives in the director
  director().setWindowSize({kW, kH});
  director().setDesignResolution({kW, kH});
  director().runWithScene(ColoringPage::createScene());
  director().mainLoopStep(1.f / 60);
  for (const auto& child : director().runningScene()->children())
    if (auto* page = dynamic_cast<ColoringPage*>(child.get())) return *page;
  std::abort();
}

// A point of a dense scribble over the drawing, segment i of it.
vel::Vec2 scribble(int i) {
  const float t = static_cast<float>(i);
  return {384 + 250 * std::sin(t * 0.013f) * std::cos(t * 0.0007f), 833 + 250 * std::sin(t * 0.0171f + 1)};
}

void touch(void (vel::Director::*what)(std::span<const vel::TouchPoint>), vel::Vec2 p) {
  const vel::TouchPoint point{0, p};
  (director().*what)({&point, 1});
  director().mainLoopStep(1.f / 60);
}

// kSegments finger moves, one a frame, as a child paints.
void paintByFinger() {
  touch(&vel::Director::touchesBegan, scribble(0));
  for (int i = 1; i <= kSegments; ++i) {
    const vel::TouchPoint point{0, scribble(i)};
    director().touchesMoved({&point, 1});
    if (i % 50 == 0) director().mainLoopStep(1.f / 60);  // frames between, a few moves each
  }
  touch(&vel::Director::touchesEnded, scribble(kSegments));
}

void frame() {
  director().mainLoopStep(1.f / 60);
  vel::gl::Finish();
}

void BM_Frame_EmptyPage(benchmark::State& state) {
  startPage();
  for (auto _ : state) frame();
}
BENCHMARK(BM_Frame_EmptyPage)->Unit(benchmark::kMicrosecond);

void BM_Frame_Painted10k(benchmark::State& state) {
  ColoringPage& page = startPage();
  paintByFinger();
  state.counters["segments"] = static_cast<double>(ColoringPageProbe::paint(page).totalPieces());
  state.counters["fresh"] = static_cast<double>(ColoringPageProbe::paint(page).freshPieces());
  for (auto _ : state) frame();
}
BENCHMARK(BM_Frame_Painted10k)->Unit(benchmark::kMicrosecond);

// What baking saves: the same strokes kept in the draw node.
void BM_Frame_Painted10kUnbaked(benchmark::State& state) {
  ColoringPage& page = startPage();
  vel::DrawNode& strokes = ColoringPageProbe::paint(page).strokes();
  for (int i = 1; i <= kSegments; ++i) strokes.drawSegment(scribble(i - 1), scribble(i), 5, {0.35f, 0.87f, 1, 1});
  for (auto _ : state) frame();
}
BENCHMARK(BM_Frame_Painted10kUnbaked)->Unit(benchmark::kMicrosecond);

// One finger move and its frame, on a page that already holds 10,000 segments.
void BM_MoveAndFrame_Painted10k(benchmark::State& state) {
  ColoringPage& page = startPage();
  paintByFinger();
  touch(&vel::Director::touchesBegan, scribble(0));
  int i = 1;
  for (auto _ : state) {
    const vel::TouchPoint point{0, scribble(i++)};
    director().touchesMoved({&point, 1});
    frame();
  }
  state.counters["segments"] = static_cast<double>(ColoringPageProbe::paint(page).totalPieces());
}
BENCHMARK(BM_MoveAndFrame_Painted10k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vel::GLContextOptions o;
  o.width = kW;
  o.height = kH;
  o.headless = true;
  auto ctx = vel::GLContext::create(o);
  if (!ctx) return 1;
  auto renderer = vel::Renderer::create(*ctx);
  if (!renderer) return 1;
  vel::Files::instance().setResourceRoot(std::string(VELMIRA_SOURCE_DIR) + "/resources");
  gRenderer = renderer.get();
  vel::AudioEngine::instance().init(true);
  vel::log::setSink([](vel::log::Level, std::string_view) {});  // keep warnings off the timings
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vel::Director::resetInstance();
  vel::TextureCache::instance().removeAllTextures();
  return 0;
}
