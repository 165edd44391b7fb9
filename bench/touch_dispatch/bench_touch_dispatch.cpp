// Touch dispatch in the steady state: a finger moving over a scroll view of ten buttons under a
// scene-wide all-at-once listener (what every game scene has), one move per frame through the
// director's queue. Counts heap allocations per frame with a counting operator new; the target
// is none. Frames are headless (no render hook), so only input, updates and actions run.
#include <benchmark/benchmark.h>

#include <span>

#include "bench/support/headless_gl.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "tests/support/counting_new.h"

namespace vel {
namespace {

constexpr float kFrame = 1.f / 60;

std::optional<bench::HeadlessGL> gGL;

// A 400 x 500 view at (184, 400) onto ten 100 x 60 buttons, one every 120 units along it.
ScrollView& buildScene(bool horizontal) {
  Director::resetInstance();
  Director& d = Director::instance();
  d.setWindowSize({768, 1366});
  d.setDesignResolution({768, 1366});
  Image img = Image::blank(100, 60);
  TextureCache::instance().addImage(img, "bench_button.png");
  auto scene = Scene::create();
  auto& all = scene->addEventListener(TouchAllAtOnceListener::create());
  all.onTouchesBegan = all.onTouchesMoved = all.onTouchesEnded = [](std::span<const Touch>, Event&) {};
  auto& view = scene->addChild(
      ScrollView::create({400, 500}, horizontal ? ScrollDirection::Horizontal : ScrollDirection::Vertical));
  view.setPosition(184, 400);
  view.setInnerContainerSize(horizontal ? Size{1200, 500} : Size{400, 1200});
  for (int i = 0; i < 10; ++i) {
    auto& b = view.container().addChild(Button::create("bench_button.png"));
    b.setPosition(horizontal ? Vec2{60.f + 120 * i, 250} : Vec2{200, 60.f + 120 * i});
    b.setTouchCallback([](Button&, TouchEventType) {});
  }
  d.runWithScene(std::move(scene));
  d.mainLoopStep(kFrame);
  return view;
}

// Arg 0: the finger starts on a button and drags the vertical view up and down (the view takes
// it over); arg 1: it slides across the first button of a horizontal view along its short side,
// so the button keeps it and the view never scrolls.
void BM_FingerMovingOverScrollView(benchmark::State& state) {
  const bool across = state.range(0) != 0;
  ScrollView& view = buildScene(across);
  Director& d = Director::instance();
  TouchPoint p{1, across ? Vec2{244, 650} : Vec2{384, 650}};
  d.touchesBegan({&p, 1});
  d.mainLoopStep(kFrame);
  int frame = 0;
  auto moveOnce = [&] {
    const float t = static_cast<float>(frame++ % 40);
    const float swing = t < 20 ? t : 40 - t;  // there and back again
    p.location = across ? Vec2{244, 640 + swing} : Vec2{384, 650 + 8 * swing};
    d.touchesMoved({&p, 1});
    d.mainLoopStep(kFrame);
  };
  for (int i = 0; i < 200; ++i) moveOnce();  // past the first swings: capacities settle
  const float y = view.container().position().y;
  moveOnce();
  if ((view.container().position().y != y) == across) state.SkipWithError("the finger is not doing what it should");
  vel::test::startCountingAllocations();
  long long frames = 0;
  for (auto _ : state) {
    moveOnce();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(vel::test::stopCountingAllocations()) / static_cast<double>(frames));
  d.touchesEnded({&p, 1});
  d.mainLoopStep(kFrame);
  Director::resetInstance();
}
BENCHMARK(BM_FingerMovingOverScrollView)->ArgName("across_buttons")->Arg(0)->Arg(1);

}  // namespace
}  // namespace vel

int main(int argc, char** argv) {
  vel::log::setSink([](vel::log::Level, std::string_view) {});
  vel::gGL = vel::bench::createHeadlessGL(768, 1366);
  if (!vel::gGL) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vel::TextureCache::instance().removeAllTextures();
  vel::gGL.reset();
  return 0;
}
