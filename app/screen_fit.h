#pragma once
// Maps the 768 x 1366 portrait design space onto the window: one uniform scale and a centring
// margin, which every scene layer applies to itself.
#include "engine/math/geometry.h"

inline constexpr float kDesignWidth = 768;
inline constexpr float kDesignHeight = 1366;

struct ScreenFit {
  float finalSize = 1.0f;
  float xPadding = 0;  // design units
  float yPadding = 0;  // design units; negative when the design area is cropped
  float xPaddingPhysical = 0;  // window pixels
  float yPaddingPhysical = 0;  // window pixels
};

// The window's aspect ratio rounded to two decimals in single precision, as the fitting
// compares it; 0 for a square window.
float roundedAspectRatio(float width, float height);

// Fitting of a width x height pixel window. A window without area keeps the defaults.
ScreenFit fitScreen(float width, float height);

// Sets PhysicalDeviceSize and the fitting globals for this window.
void applyScreenFit(float width, float height);
