#pragma once
// One headless GL context and renderer for the whole test binary (context creation is slow on
// software GL). The window is kSize x kSize pixels, one unit per pixel.
#include <gtest/gtest.h>

#include <array>

#include "engine/base/image.h"
#include "engine/render/renderer.h"

namespace vel::test {

constexpr int kSize = 64;

Renderer& renderer();

// Pixel of a top-row-first picture, addressed y-up like the renderer.
std::array<int, 4> pixelAt(const Image& img, int x, int yUp);

// Channels within `tolerance` (GPU rounding) of the expectation.
::testing::AssertionResult near(std::array<int, 4> actual, std::array<int, 4> expected, int tolerance = 2);
// RGB only (the window's alpha is not part of these checks).
::testing::AssertionResult nearRgb(std::array<int, 4> actual, std::array<int, 3> expected, int tolerance = 2);

// A picture of one straight colour.
Image solidImage(int w, int h, std::array<uint8_t, 4> rgba);

}  // namespace vel::test
