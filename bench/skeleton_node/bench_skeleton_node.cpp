// CPU cost per frame of 20 placeholder skeletons on the headless context: each frame advances
// every animation by 1/60 s and draws them all (beginFrame, visit, endFrame). GPU completion
// (glFinish) is outside the timed region, but llvmpipe transforms and bins triangles inside the
// draw calls on this thread, so that driver work is counted too (about 0.5 us a triangle here).
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/headless_gl.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/render/gl_api.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/placeholder_skeleton.h"
#include "engine/skeleton/skeleton_library.h"

namespace vel {
namespace {

constexpr float kW = 768, kH = 1366;
constexpr int kCount = 20;
Renderer* gRenderer = nullptr;
std::optional<std::string> gManifest;

struct Figure {
  const char* json;
  const char* atlas;
  const char* animation;
};
constexpr std::array<Figure, 4> kFigures{{
    {"Pat care.json", "Pat care.atlas", "0_ideal"},
    {"Pet Dress Up.json", "Pet Dress Up.atlas", "Ideal 1"},
    {"Skate Ch Doll Spine.json", "Skate Ch Doll Spine.atlas", "1_Ideal"},
    {"catch the fruit view.json", "catch the fruit view.atlas", "1_Ideal Happy"},
}};

// As the dress-up scene does: one choice of every outfit kind shown, the others hidden.
void wearOneOutfitEach(SkeletonNode& n, std::string_view json) {
  if (!gManifest) return;
  const auto plan = placeholderPlanFor(*gManifest, json);
  if (!plan) return;
  for (const PlaceholderSlotGroup& g : plan->slots)
    for (size_t i = 0; i < g.names.size(); ++i) n.setSlotColor(g.names[i], {1, 1, 1, i == 2 ? 1.f : 0.f});
}

// The figure with a dark colour on every slot, so that all of it draws two-colour tinted.
std::shared_ptr<const SkeletonAsset> withDarkColours(const Figure& f) {
  static std::map<std::string, std::shared_ptr<const SkeletonAsset>> made;
  auto& asset = made[f.json];
  if (asset) return asset;
  auto copy = std::make_shared<SkeletonAsset>(*SkeletonLibrary::load(f.json, f.atlas, 1));
  auto data = std::make_shared<SkeletonData>(*copy->data);
  for (SlotData& slot : data->slots) {
    slot.hasDark = true;
    slot.dark = {0.25f, 0.1f, 0.3f, 1};
  }
  copy->data = std::move(data);
  asset = std::move(copy);
  return asset;
}

// Twenty figures in a 4 x 5 grid, kinds interleaved (so textures alternate), each at its own
// point of its animation.
std::unique_ptr<Node> makeCrowd(std::vector<SkeletonNode*>& nodes, bool allOutfits, bool darkColours = false) {
  auto root = Node::create();
  for (int i = 0; i < kCount; ++i) {
    const Figure& f = kFigures[static_cast<size_t>(i) % kFigures.size()];
    SkeletonNode& n = root->addChild(darkColours ? SkeletonNode::create(withDarkColours(f))
                                                 : SkeletonNode::create(f.json, f.atlas, 1));
    n.setAnimation(0, f.animation, true);
    if (!allOutfits) wearOneOutfitEach(n, f.json);
    n.setScale(0.35f);
    n.setPosition(100 + static_cast<float>(i % 4) * 190, 80 + static_cast<float>(i / 4) * 260);
    n.update(0.07f * static_cast<float>(i));
    nodes.push_back(&n);
  }
  return root;
}

void draw(Node& root) {
  Renderer& r = *gRenderer;
  r.beginFrame({1, 1, 1, 1});
  root.visit(r, Affine::identity(), VisitState{});
  r.endFrame();
}

void frame(benchmark::State& state, Node& root) {
  draw(root);
  state.PauseTiming();
  gl::Finish();
  state.ResumeTiming();
}

// Arg 0: outfits as the game wears them; 1: every outfit slot of the dressed dog showing.
void BM_SkeletonUpdateAndDraw20(benchmark::State& state) {
  std::vector<SkeletonNode*> nodes;
  auto root = makeCrowd(nodes, state.range(0) != 0);
  draw(*root);  // page uploads happen once, before timing
  gl::Finish();
  for (auto _ : state) {
    for (SkeletonNode* n : nodes) n->update(1.f / 60);
    frame(state, *root);
  }
  state.counters["draw_calls"] = gRenderer->lastFrameStats().drawCalls;
  state.counters["triangles"] = gRenderer->lastFrameStats().triangles;
}
BENCHMARK(BM_SkeletonUpdateAndDraw20)->ArgName("all_outfits")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same crowd with every slot two-colour tinted: the second colour per vertex and its shader.
void BM_SkeletonUpdateAndDraw20TwoColour(benchmark::State& state) {
  std::vector<SkeletonNode*> nodes;
  auto root = makeCrowd(nodes, false, true);
  draw(*root);
  gl::Finish();
  for (auto _ : state) {
    for (SkeletonNode* n : nodes) n->update(1.f / 60);
    frame(state, *root);
  }
  state.counters["draw_calls"] = gRenderer->lastFrameStats().drawCalls;
  state.counters["two_colour_calls"] = gRenderer->lastFrameStats().twoColorDrawCalls;
  state.counters["triangles"] = gRenderer->lastFrameStats().triangles;
}
BENCHMARK(BM_SkeletonUpdateAndDraw20TwoColour)->Unit(benchmark::kMicrosecond);

// The engine's share without the driver: advancing, posing and building the triangles.
void BM_SkeletonUpdateAndPose20(benchmark::State& state) {
  std::vector<SkeletonNode*> nodes;
  auto root = makeCrowd(nodes, false);
  for (auto _ : state) {
    for (SkeletonNode* n : nodes) {
      n->update(1.f / 60);
      benchmark::DoNotOptimize(n->animation().drawData().vertices.data());
    }
  }
}
BENCHMARK(BM_SkeletonUpdateAndPose20)->Unit(benchmark::kMicrosecond);

// The frame around them: clearing and ending an empty frame on this context.
void BM_EmptyFrame(benchmark::State& state) {
  auto root = Node::create();
  for (auto _ : state) frame(state, *root);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto headless = vel::bench::createHeadlessGL(vel::kW, vel::kH);
  if (!headless) return 1;
  vel::gRenderer = headless->renderer.get();
  // The placeholder figures take their names from the manifest in the source tree.
  vel::gManifest = vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json");
  vel::SkeletonLibrary::setManifestText(vel::gManifest);
  vel::log::setSink([](vel::log::Level, std::string_view) {});
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
