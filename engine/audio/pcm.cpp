/*
 * Converts samples by two routes: float input is scaled and copied to each channel, while rate and
 * speed changes share one linear resampler that differs only in its step and channel counts.
 * Unusable rates, channel counts or speeds give an empty result there.
 */
#include "engine/audio/pcm.h"

#include <algorithm>
#include <cmath>

namespace vel::pcm {
namespace {

// Rounding comes before clamping, so 32767.6 becomes 32768 and then 32767 instead of wrapping
// negative.
int16_t clamp16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

// Linear resampling of interleaved frames; `step` source frames per output frame.
std::vector<int16_t> resample(std::span<const int16_t> in, int inChannels, int outChannels, double step) {
  const size_t frames = in.size() / static_cast<size_t>(inChannels);
  if (frames == 0 || step <= 0) return {};
  // 100 frames at step 2 give 50, at step 0.5 give 200; any non-empty input yields at least one.
  const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(frames) / step)));
  std::vector<int16_t> out(outFrames * static_cast<size_t>(outChannels));
  for (size_t f = 0; f < outFrames; ++f) {
    const double pos = static_cast<double>(f) * step;
    const size_t i0 = std::min(frames - 1, static_cast<size_t>(pos));
    // Past the last frame both neighbours are that frame, so its value is held.
    const size_t i1 = std::min(frames - 1, i0 + 1);
    const double frac = pos - static_cast<double>(i0);
    for (int c = 0; c < outChannels; ++c) {
      // Extra output channels reuse the last source channel, which spreads mono to all.
      const size_t src = static_cast<size_t>(std::min(c, inChannels - 1));
      const double a = in[i0 * static_cast<size_t>(inChannels) + src];
      const double b = in[i1 * static_cast<size_t>(inChannels) + src];
      out[f * static_cast<size_t>(outChannels) + static_cast<size_t>(c)] = clamp16(a + (b - a) * frac);
    }
  }
  return out;
}

}  // namespace

std::vector<int16_t> floatToDevice(std::span<const float> mono, int channels) {
  const size_t ch = static_cast<size_t>(std::max(channels, 1));
  std::vector<int16_t> out(mono.size() * ch);
  for (size_t i = 0; i < mono.size(); ++i) {
    const int16_t v = clamp16(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0);
    for (size_t c = 0; c < ch; ++c) out[i * ch + c] = v;
  }
  return out;
}

std::vector<int16_t> monoToDevice(std::span<const int16_t> mono, int fromRate, int toRate, int channels) {
  if (fromRate <= 0 || toRate <= 0 || channels <= 0) return {};
  // From 24000 to 48000 the step is 0.5, so output frame 3 lies halfway between source frames 1
  // and 2.
  return resample(mono, 1, channels, static_cast<double>(fromRate) / toRate);
}

std::vector<int16_t> changeSpeed(std::span<const int16_t> frames, int channels, double speed) {
  if (channels <= 0) return {};
  return resample(frames, channels, channels, speed);
}

}  // namespace vel::pcm
