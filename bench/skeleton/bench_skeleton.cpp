// Per-frame CPU of 20 placeholder skeletons: advance, pose and build draw data.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/skeleton/skeleton_animation.h"

namespace {

using vel::SkeletonAnimation;

// The static initializer runs once per process, whichever benchmark comes first. It must come
// before any skeleton is created, so that the manifest text is already set.
void useManifest() {
  static bool done = [] {
    vel::log::setMinLevel(vel::log::Level::Error);
    vel::SkeletonLibrary::setManifestText(
        vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json"));
    return true;
  }();
  (void)done;
}

// Dressed like the pet dress-up scene: every outfit slot hidden but one design of each kind.
SkeletonAnimation dressedDog(int i) {
  SkeletonAnimation dog = SkeletonAnimation::create("Pet Dress Up.json", "Pet Dress Up.atlas", 1);
  // Slots with a space in their name are treated as outfit pieces and made transparent; the chosen
  // ones are turned back on below, so this pass has to come first.
  for (const auto& slot : dog.skeleton().data().slots)
    if (slot.name.find(' ') != std::string::npos) dog.setSlotColor(slot.name, {1, 1, 1, 0});
  // Designs run from 1 to 15 and then repeat: dog 14 wears 15 and dog 15 wears 1 again.
  int n = 1 + i % 15;
  const std::string num = std::to_string(n);
  for (const std::string& s : {"Glass " + num, "Dress " + num, "Head accessory " + num, "Tie " + num})
    dog.setSlotColor(s, {1, 1, 1, 1});
  // Design 9 is left without hand slots; the others show both, such as "Dress 3 Right Hand".
  if (n != 9)
    for (const char* hand : {" Right Hand", " Left Hand"}) dog.setSlotColor("Dress " + num + hand, {1, 1, 1, 1});
  dog.setAnimation(0, "Ideal " + std::to_string(1 + i % 4), true);
  return dog;
}

// Advances all skeletons by one 60 Hz frame per iteration and reads their draw data. The caller
// builds the skeletons beforehand, so creation is not timed.
void runFrames(benchmark::State& state, std::vector<SkeletonAnimation>& all) {
  size_t vertices = 0;
  for (auto _ : state) {
    // Reset each iteration, so the counter reports the vertices of the last frame rather than a
    // running total.
    vertices = 0;
    for (auto& s : all) {
      s.update(1.f / 60.f);
      vertices += s.drawData().vertices.size();
    }
    // Keeps the sum observable, so the compiler can't discard the work that feeds it.
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["skeletons"] = static_cast<double>(all.size());
}

void BM_TwentyDressedDogs(benchmark::State& state) {
  useManifest();
  std::vector<SkeletonAnimation> all;
  for (int i = 0; i < 20; ++i) all.push_back(dressedDog(i));
  runFrames(state, all);
}
BENCHMARK(BM_TwentyDressedDogs)->Unit(benchmark::kMicrosecond);

// Worst case: all 88 outfit boxes of every dog shown.
void BM_TwentyDogsEveryOutfitShown(benchmark::State& state) {
  useManifest();
  std::vector<SkeletonAnimation> all;
  for (int i = 0; i < 20; ++i) {
    all.push_back(SkeletonAnimation::create("Pet Dress Up.json", "Pet Dress Up.atlas", 1));
    all.back().setAnimation(0, "Ideal " + std::to_string(1 + i % 4), true);
  }
  runFrames(state, all);
}
BENCHMARK(BM_TwentyDogsEveryOutfitShown)->Unit(benchmark::kMicrosecond);

void BM_TwentyMixedPlaceholders(benchmark::State& state) {
  useManifest();
  struct Kind {
    const char* json;
    const char* animation;
  };
  const Kind kinds[] = {{"Pat care.json", "7_Ball Play"},
                        {"Skate Ch Doll Spine.json", "1_Ideal"},
                        {"catch the fruit view.json", "1_Ideal Happy"},
                        {"Pat care.json", "1_dirt body Bath"}};
  std::vector<SkeletonAnimation> all;
  for (int i = 0; i < 20; ++i) {
    // Cycling through four kinds gives five skeletons of each. Two kinds share a JSON name and
    // differ in animation, so ten of the twenty use "Pat care.json".
    const Kind& k = kinds[i % 4];
    all.push_back(SkeletonAnimation::create(k.json, "", 1));
    all.back().setAnimation(0, k.animation, true);
  }
  runFrames(state, all);
}
BENCHMARK(BM_TwentyMixedPlaceholders)->Unit(benchmark::kMicrosecond);

void BM_CreatePlaceholderAsset(benchmark::State& state) {
  useManifest();
  // Here construction itself is the timed work: a new placeholder is made in each iteration, and
  // the manifest is loaded before the loop.
  for (auto _ : state) benchmark::DoNotOptimize(vel::SkeletonLibrary::makePlaceholder("Pet Dress Up.json", "", 1));
}
BENCHMARK(BM_CreatePlaceholderAsset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
