// Frame cost of the scheduler and actions, and the cost of removing a node with actions.
#include <benchmark/benchmark.h>

#include "engine/core/actions.h"
#include "engine/core/director.h"

namespace {

using namespace vel;

constexpr float kFrame = 1.f / 60;

std::unique_ptr<ActionInterval> threeSteps(float stepTime) {
  return Sequence::create(MoveBy::create(stepTime, {10, 0}), ScaleTo::create(stepTime, 1.2f),
                          MoveBy::create(stepTime, {-10, 5}));
}

// Scene with `count` nodes, each running a three-step sequence, under one layer.
Layer& populate(int count, bool repeat) {
  Director::resetInstance();
  Director& d = Director::instance();
  auto scene = Scene::create();
  Layer& layer = scene->addChild(Layer::create());
  d.runWithScene(std::move(scene));
  for (int i = 0; i < count; ++i) {
    Node& n = layer.addChild(Node::create());
    n.setPosition(float(i % 768), float(i / 768));
    // Repeated: steps of 0.2 s, so sequences change step every 12 frames. Not repeated: long steps.
    if (repeat) n.runAction(RepeatForever::create(threeSteps(0.2f)));
    else n.runAction(threeSteps(1e6f));
  }
  d.mainLoopStep(kFrame);
  return layer;
}

// One frame (scheduler + actions) with 10,000 nodes each running a three-step sequence.
void BM_Frame10kSequences(benchmark::State& state) {
  const bool repeat = state.range(0) != 0;
  populate(10000, repeat);
  Director& d = Director::instance();
  for (auto _ : state) d.mainLoopStep(kFrame);
  state.counters["nodes"] = 10000;
  Director::resetInstance();
}
BENCHMARK(BM_Frame10kSequences)->ArgName("repeating")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Removing (and releasing) a node that runs `own` actions while `others` other nodes run theirs.
void BM_RemoveNodeWithActions(benchmark::State& state) {
  const int others = static_cast<int>(state.range(0));
  const int own = static_cast<int>(state.range(1));
  constexpr int kBatch = 256;
  Layer& busy = populate(others, true);
  (void)busy;
  Director& d = Director::instance();
  Node& victims = d.runningScene()->addChild(Node::create());
  std::vector<Node*> batch(kBatch);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kBatch; ++i) {
      Node& n = victims.addChild(Node::create());
      for (int a = 0; a < own; ++a) n.runAction(threeSteps(1.f));
      batch[static_cast<size_t>(i)] = &n;
    }
    state.ResumeTiming();
    for (int i = kBatch - 1; i >= 0; --i) batch[static_cast<size_t>(i)]->removeFromParent();
    d.releasePool().drain();
  }
  state.counters["per_node"] =
      benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Director::resetInstance();
}
BENCHMARK(BM_RemoveNodeWithActions)
    ->ArgNames({"others", "own"})
    ->Args({100, 3})
    ->Args({10000, 3})
    ->Args({100, 30})
    ->Args({10000, 30})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
