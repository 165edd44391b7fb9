#pragma once
// Sample conversions into the mixer's device format (signed 16-bit, interleaved).
#include <cstdint>
#include <span>
#include <vector>

namespace vel::pcm {

// Mono float in [-1, 1] to interleaved 16-bit with the sample copied into every channel.
std::vector<int16_t> floatToDevice(std::span<const float> mono, int channels);

// Mono 16-bit at fromRate to interleaved 16-bit at toRate (linear interpolation).
std::vector<int16_t> monoToDevice(std::span<const int16_t> mono, int fromRate, int toRate, int channels);

// Plays interleaved frames `speed` times faster (2 = an octave up, half the length).
std::vector<int16_t> changeSpeed(std::span<const int16_t> frames, int channels, double speed);

}  // namespace vel::pcm
