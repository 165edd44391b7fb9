/*
 * Works out the scale and centring margins for a window and publishes them as globals. The window
 * is classed by its long side over its short side, rounded to two decimals, which decides whether
 * width or height sets the scale. Margins come out in design units and in window pixels.
 */
#include "app/screen_fit.h"

#include "app/globals.h"

namespace {

// Reference ratio of the design space, for a portrait and a landscape window.
constexpr float kPortraitReference = 1.78f;
constexpr float kLandscapeReference = 0.56f;

struct Ratio {
  float rounded = 0;
  float reference = 0;
};

Ratio ratioOf(float w, float h) {
  float r = 0, c = 0;
  if (h > w) {
    r = h / w;
    c = kPortraitReference;
  } else if (h < w) {
    r = w / h;
    c = kLandscapeReference;
  }
  // Adding 0.5 before truncating rounds to nearest: 1080 x 1920 gives 177.78, then 178, then 1.78.
  // That is the same float as the literal 1.78f, so the exact comparison in fitScreen can match.
  const float r2 = static_cast<float>(static_cast<int>(r * 100.0f + 0.5f)) / 100.0f;
  return {r2, c};
}

}  // namespace

float roundedAspectRatio(float width, float height) {
  if (!(width > 0 && height > 0)) return 0;
  return ratioOf(width, height).rounded;
}

ScreenFit fitScreen(float w, float h) {
  ScreenFit fit;
  // The negated form also turns away NaN sizes.
  if (!(w > 0 && h > 0)) return fit;
  const Ratio ratio = ratioOf(w, h);
  if (ratio.rounded == ratio.reference) {
    fit.finalSize = w / kDesignWidth;
  } else if (ratio.rounded < 1.7f) {
    // Wider than the design space: the height decides.
    const float visibleWidth = w * kDesignHeight / h;
    // For 1536 x 2048 the visible width is 1024.5 units, leaving 128.25 on each side, or about 192
    // pixels.
    fit.xPadding = (visibleWidth - kDesignWidth) / 2;
    fit.xPaddingPhysical = w * fit.xPadding / visibleWidth;
    fit.finalSize = h / kDesignHeight;
  } else {
    // Taller (or 1.70-1.77, cropped): the width decides.
    const float visibleHeight = h * kDesignWidth / w;
    // At 800 x 1400 the visible height is 1344 units, so the padding is -11.
    fit.yPadding = (visibleHeight - kDesignHeight) / 2;
    fit.yPaddingPhysical = h * fit.yPadding / visibleHeight;
    fit.finalSize = w / kDesignWidth;
  }
  return fit;
}

void applyScreenFit(float width, float height) {
  PhysicalDeviceSize = {width, height};
  const ScreenFit fit = fitScreen(width, height);
  finalSize = fit.finalSize;
  XSpaceToPadding = fit.xPadding;
  YSpaceToPadding = fit.yPadding;
  XSpaceToPaddingForPhysical = fit.xPaddingPhysical;
  YSpaceToPaddingForPhysical = fit.yPaddingPhysical;
}
