// CPU cost per frame of the effect nodes on the headless context: a painted draw node (the colouring
// page after a long session) against an empty one, and full particle systems of 500, 5,000 and
// 20,000 particles stepped and drawn.
//
// "Frame" runs time beginFrame, visit and endFrame; "BatchOnly" runs time only the visit (our
// geometry going into the renderer's batch), with clearing, the final flush and glFinish untimed.
// llvmpipe does vertex and triangle work inside the draw call on this thread, so frame figures
// are mostly the software driver; a draw node of more than 65,536 vertices also flushes once inside
// its visit. Iteration counts are fixed: the untimed clear and glFinish of every frame would
// otherwise make cheap cases run for minutes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/headless_gl.h"
#include "engine/base/random.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/particle_system.h"
#include "engine/render/gl_api.h"
#include "engine/render/renderer.h"

namespace vel {
namespace {

constexpr float kW = 768, kH = 1366;
Renderer* gRenderer = nullptr;

void frame(benchmark::State& state, Node& root, bool batchOnly) {
  Renderer& r = *gRenderer;
  if (batchOnly) state.PauseTiming();
  r.beginFrame({1, 1, 1, 1});
  if (batchOnly) state.ResumeTiming();
  root.visit(r, Affine::identity(), VisitState{});
  if (batchOnly) state.PauseTiming();
  r.endFrame();
  if (!batchOnly) state.PauseTiming();
  gl::Finish();
  state.ResumeTiming();
}

// A scribble of short strokes, as finger moves make them.
void scribble(DrawNode& paint, int64_t segments) {
  Vec2 last{384, 683};
  for (int64_t i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    const Vec2 next{384 + 300 * std::sin(t * 0.7f) * std::cos(t * 0.013f), 683 + 500 * std::sin(t * 0.31f)};
    paint.drawSegment(last, next, 10, {1, 0.55f, 0.16f, 1});
    last = next;
  }
}

void drawNodeFrames(benchmark::State& state, bool batchOnly) {
  auto root = Node::create();
  DrawNode& paint = root->addChild(DrawNode::create());
  scribble(paint, state.range(0));
  for (auto _ : state) frame(state, *root, batchOnly);
  state.counters["vertices"] = static_cast<double>(paint.vertexCount());
  state.counters["draw_calls"] = gRenderer->lastFrameStats().drawCalls;
}
void BM_DrawNodeFrame(benchmark::State& state) { drawNodeFrames(state, false); }
void BM_DrawNodeBatchOnly(benchmark::State& state) { drawNodeFrames(state, true); }
BENCHMARK(BM_DrawNodeFrame)->Arg(0)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawNodeBatchOnly)->Arg(0)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// One touch move's worth of painting (a segment and a dot) added to a 10,000-segment painting.
void BM_DrawNodeAppendStroke(benchmark::State& state) {
  auto paint = DrawNode::create();
  scribble(*paint, 10000);
  float x = 0;
  for (auto _ : state) {
    x = std::fmod(x + 3, kW);
    paint->drawSegment({x, 600}, {x + 3, 603}, 10, {0, 0, 1, 1});
    paint->drawDot({x + 3, 603}, 10, {0, 0, 1, 1});
    if (paint->vertexCount() > 200000) {
      state.PauseTiming();
      paint->clear();
      scribble(*paint, 10000);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_DrawNodeAppendStroke)->Unit(benchmark::kNanosecond);

void particleFrames(benchmark::State& state, bool batchOnly) {
  Random::seed(1);
  auto d = std::make_shared<ParticleDescription>();
  const auto count = static_cast<int>(state.range(0));
  d->duration = -1;
  d->maxParticles = count;
  d->lifespan = 1, d->lifespanVariance = 0.2f;
  d->emissionRate = static_cast<float>(count) * 1.2f;  // the pool stays full
  d->speed = 200, d->speedVariance = 80, d->angleVariance = 180;
  d->gravity = {0, -200};
  d->startSize = 24, d->startSizeVariance = 8, d->finishSize = 6;
  d->rotationEnd = 360, d->rotationEndVariance = 180;
  d->startColorVariance = {0.3f, 0.3f, 0.3f, 0};
  d->blendDestination = 1;  // additive, as most celebration effects
  auto root = Node::create();
  ParticleSystem& p = root->addChild(ParticleSystem::create(d));
  p.setPosition(kW / 2, kH / 2);
  for (int i = 0; i < 120; ++i) p.update(1.f / 60);  // fill the pool
  for (auto _ : state) {
    p.update(1.f / 60);
    frame(state, *root, batchOnly);
  }
  state.counters["particles"] = static_cast<double>(p.particleCount());
  state.counters["draw_calls"] = gRenderer->lastFrameStats().drawCalls;
}
// Update and submit, at 500, 5,000 and 20,000 live particles: the cost should grow with the count.
void BM_ParticleSystemFrame(benchmark::State& state) { particleFrames(state, false); }
void BM_ParticleSystemBatchOnly(benchmark::State& state) { particleFrames(state, true); }
BENCHMARK(BM_ParticleSystemFrame)->Arg(500)->Arg(5000)->Arg(20000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleSystemBatchOnly)->Arg(500)->Arg(5000)->Arg(20000)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto headless = vel::bench::createHeadlessGL(vel::kW, vel::kH);
  if (!headless) return 1;
  vel::gRenderer = headless->renderer.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
