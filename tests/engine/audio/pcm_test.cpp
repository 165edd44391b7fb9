/*
 * Sines of known pitch go through the converters, and the results are judged by length and by
 * zero-crossing pitch read from the first channel. Only the float conversion is compared sample by
 * sample, because its inputs have exact expected values.
 */
#include "engine/audio/pcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/engine/audio/audio_fixture.h"

namespace vel::pcm {
namespace {

std::vector<int16_t> tone(double hz, int rate, double seconds) {
  std::vector<int16_t> s(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(10000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  }
  return s;
}

TEST(Pcm, MonoSpeechBecomesDeviceFramesAtTheDeviceRate) {
  const auto mono = tone(440, 22050, 0.5);
  const auto out = monoToDevice(mono, 22050, 44100, 2);
  // Doubling the rate doubles the frames and two channels double the samples, so 11025 inputs give
  // 44100 outputs.
  ASSERT_EQ(out.size(), mono.size() * 2 * 2);
  for (size_t f = 0; f < out.size() / 2; ++f) ASSERT_EQ(out[2 * f], out[2 * f + 1]);
  EXPECT_NEAR(test::zeroCrossingHz(std::span<const int16_t>(out), 44100, 2), 440.0, 5.0);
  EXPECT_TRUE(monoToDevice(mono, 0, 44100, 2).empty());
  EXPECT_TRUE(monoToDevice({}, 22050, 44100, 2).empty());
}

TEST(Pcm, SpeedChangesLengthAndPitchTogether) {
  const auto mono = tone(500, 44100, 0.5);
  const auto stereo = monoToDevice(mono, 44100, 44100, 2);
  ASSERT_EQ(stereo.size(), mono.size() * 2);
  struct Case {
    double speed;
  };
  for (Case c : {Case{2.0}, Case{0.5}, Case{1.5}}) {
    const auto out = changeSpeed(stereo, 2, c.speed);
    EXPECT_NEAR(static_cast<double>(out.size()), static_cast<double>(stereo.size()) / c.speed, 2.0) << c.speed;
    // The 0.2 s window fits inside the shortest output, which lasts 0.25 s at speed 2.
    EXPECT_NEAR(test::zeroCrossingHz(std::span<const int16_t>(out), 44100, 2, 0.2), 500.0 * c.speed,
                500.0 * c.speed * 0.02)
        << c.speed;
  }
}

TEST(Pcm, FloatSamplesAreClampedAndCopiedToEveryChannel) {
  const float in[] = {0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f};
  const auto out = floatToDevice(in, 2);
  // Full scale is 32767 both ways, so -1 never becomes -32768; 0.5 gives 16383.5, which rounds to
  // 16384.
  const std::vector<int16_t> expected = {0, 0, 32767, 32767, -32767, -32767, 32767, 32767, -32767, -32767, 16384, 16384};
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace vel::pcm
