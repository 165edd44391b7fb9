// Cost of starting effects on the main thread (dummy device unless another driver is set).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/placeholder_synth.h"
#include "engine/base/log.h"

namespace {

vel::AudioEngine& engine() {
  static vel::AudioEngine* e = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    vel::log::setMinLevel(vel::log::Level::Error);  // one placeholder warning per name otherwise
    auto& a = vel::AudioEngine::instance();
    a.init();
    return &a;
  }();
  return *e;
}

void BM_PlayCachedEffect(benchmark::State& state) {
  auto& a = engine();
  a.preloadEffect("button_tap_1.mp3");
  for (auto _ : state) benchmark::DoNotOptimize(a.playEffect("button_tap_1.mp3"));
  a.stopAllEffects();
  state.SetLabel(a.hasDevice() ? "device" : "no device");
}
BENCHMARK(BM_PlayCachedEffect);

void BM_PlayCachedEffectPitched(benchmark::State& state) {
  auto& a = engine();
  a.preloadEffect("pick_up_tool_1.mp3");
  a.playEffect("pick_up_tool_1.mp3", false, 1.25f);
  for (auto _ : state) benchmark::DoNotOptimize(a.playEffect("pick_up_tool_1.mp3", false, 1.25f, 0.3f, 0.8f));
  a.stopAllEffects();
}
BENCHMARK(BM_PlayCachedEffectPitched);

// First play of a name nobody asked for before: file lookup, synthesis, chunk, play.
void BM_FirstPlayUncachedPlaceholder(benchmark::State& state) {
  auto& a = engine();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(a.playEffect("bench_blip_" + std::to_string(n++) + ".mp3"));
  a.stopAllEffects();
}
BENCHMARK(BM_FirstPlayUncachedPlaceholder)->Unit(benchmark::kMillisecond)->Iterations(300);

// The longest effect placeholders (0.7-0.8 s notes and chimes).
void BM_FirstPlayUncachedNote(benchmark::State& state) {
  auto& a = engine();
  int n = 1;
  for (auto _ : state) benchmark::DoNotOptimize(a.playEffect("MN_Notes_" + std::to_string(n++) + ".mp3"));
  a.stopAllEffects();
}
BENCHMARK(BM_FirstPlayUncachedNote)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FirstPlayNewPitch(benchmark::State& state) {
  auto& a = engine();
  a.preloadEffect("button_tap_2.mp3");
  float pitch = 0.5f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.playEffect("button_tap_2.mp3", false, pitch));
    pitch += 0.005f;
  }
  a.stopAllEffects();
}
BENCHMARK(BM_FirstPlayNewPitch)->Unit(benchmark::kMillisecond)->Iterations(300);

// Once at start-up, when the background music file is missing.
void BM_SynthesizeMusicLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vel::synth::synthesizeMusicLoop(44100));
}
BENCHMARK(BM_SynthesizeMusicLoop)->Unit(benchmark::kMillisecond);

void BM_PlayPcmSpeech(benchmark::State& state) {
  auto& a = engine();
  std::vector<int16_t> speech(22050 * 2, 1000);  // 2 s at 22.05 kHz
  for (auto _ : state) benchmark::DoNotOptimize(a.playPcm(speech, 22050, 1.0f));
  a.stopAllEffects();
}
BENCHMARK(BM_PlayPcmSpeech)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
