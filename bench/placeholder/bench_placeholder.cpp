// 100 different stand-in pictures, as a game scene asks for them: first time, then cached.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/placeholder/level_screens.h"
#include "engine/placeholder/placeholder_images.h"

namespace {

vel::PlaceholderManifest shippedManifest() {
  auto text = vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json");
  auto parsed = vel::PlaceholderManifest::parse(text.value_or("{}"));
  return parsed.manifest ? std::move(*parsed.manifest) : vel::PlaceholderManifest{};
}

// A scene's worth: stickers, numbered items, buttons, and two full-screen backgrounds.
std::vector<std::string> hundredNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 40; ++i) names.push_back("MT_Stickers_" + std::to_string(i) + ".png");
  for (int i = 1; i <= 30; ++i) names.push_back("GD_Dress_" + std::to_string(i) + ".png");
  for (int i = 1; i <= 20; ++i) names.push_back("SV_Item_" + std::to_string(i) + ".png");
  for (const char* n : {"MemoryGame_Card.png", "UI_Back.png", "EPU_Yes.png", "EPU_No.png", "HandHint_1.png",
                        "HandHint_2.png", "hint-arrow.png", "RD_Lamp.png"})
    names.push_back(n);
  names.push_back("MemoryGame_Bg.png");
  names.push_back("GD_Bg.png");
  return names;
}

// Everything from scratch each time, the font included.
void BM_HundredFirstTime(benchmark::State& state) {
  const auto names = hundredNames();
  const auto manifest = shippedManifest();
  for (auto _ : state) {
    vel::PlaceholderImages images(manifest);
    for (const auto& n : names) benchmark::DoNotOptimize(images.image(n));
  }
  state.SetLabel("100 pictures incl. 2 of 768x1366");
}
BENCHMARK(BM_HundredFirstTime)->Unit(benchmark::kMillisecond);

// The font is open already; only the pictures are new.
void BM_HundredWarmFont(benchmark::State& state) {
  const auto names = hundredNames();
  vel::PlaceholderImages images(shippedManifest());
  images.generate("warm-up.png");
  for (auto _ : state) {
    images.clearCache();
    for (const auto& n : names) benchmark::DoNotOptimize(images.image(n));
  }
}
BENCHMARK(BM_HundredWarmFont)->Unit(benchmark::kMillisecond);

void BM_HundredCached(benchmark::State& state) {
  const auto names = hundredNames();
  vel::PlaceholderImages images(shippedManifest());
  for (const auto& n : names) images.image(n);
  for (auto _ : state)
    for (const auto& n : names) benchmark::DoNotOptimize(images.image(n));
}
BENCHMARK(BM_HundredCached)->Unit(benchmark::kMicrosecond);

// The level screen's 29 buttons, each a small picture of its game's opening screen, made once
// when the list is built.
void BM_LevelButtons(benchmark::State& state) {
  vel::Files::instance().setResourceRoot(std::string(VELMIRA_SOURCE_DIR) + "/resources");
  vel::PlaceholderManifest manifest = shippedManifest();
  vel::PlaceholderImages::mergeManifestFolder(manifest);
  vel::PlaceholderImages images(std::move(manifest));
  images.generate("warm-up.png");
  for (auto _ : state) {
    images.clearCache();
    for (int level = 1; level <= 29; ++level)
      benchmark::DoNotOptimize(images.image("LevelScreen_icons_" + std::to_string(level) + ".png"));
  }
  state.SetLabel("29 buttons of 220x220");
}
BENCHMARK(BM_LevelButtons)->Unit(benchmark::kMillisecond);

void BM_LevelScreenDecode(benchmark::State& state) {
  const std::string root = std::string(VELMIRA_SOURCE_DIR) + "/resources";
  for (auto _ : state)
    for (int level = 1; level <= 29; ++level) benchmark::DoNotOptimize(vel::loadLevelScreen(root, level));
}
BENCHMARK(BM_LevelScreenDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
