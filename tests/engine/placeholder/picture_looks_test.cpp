// The shipped pictures a child must read by their look: the hint's hand leaves what it points at
// readable, closed eyelids fall on the figures' eyes, a crayon's colour is in the part that shows
// above its holder, and every level button shows a picture of its game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <set>
#include <string>

#include "engine/base/files.h"
#include "engine/placeholder/level_screens.h"
#include "engine/placeholder/picture_colors.h"
#include "engine/placeholder/placeholder_images.h"
#include "tests/engine/placeholder/shipped_placeholders.h"

namespace vel {
namespace {

Color4B pixel(const Image& img, int x, int y) {
  const uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// `top` over `bottom`, straight alpha, bottom opaque.
Color4B over(Color4B top, Color4B bottom) {
  const float a = top.a / 255.f;
  auto m = [a](uint8_t t, uint8_t b) { return static_cast<uint8_t>(t * a + b * (1 - a) + 0.5f); };
  return {m(top.r, bottom.r), m(top.g, bottom.g), m(top.b, bottom.b), 255};
}

class ShippedLooks : public ShippedPlaceholderSuite {};

// The hint hand as the hint shows it: turned 45 degrees anticlockwise, its anchor (0.3898, 0.81538)
// (the fingertip) on the middle of a button whose word a child is shown. Where the hand lies over
// the word, the word must still stand out from the button's face.
TEST_F(ShippedLooks, TheHandLeavesTheWordItPointsAtReadable) {
  const Image hand = *images->image("HandHint_1.png");
  const Image press = *images->image("HandHint_2.png");
  ASSERT_EQ(hand.width, 90);
  ASSERT_EQ(hand.height, 130);
  const float ax = 0.3898f * hand.width, ay = (1 - 0.81538f) * hand.height;  // rows top first
  const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
  for (const char* button : {"SG_Down.png", "ST_toymachine_rotate-button.png", "EPU_Yes.png"}) {
    const Image under = *images->image(button);
    const Color4B face = pixel(under, under.width / 2, under.height / 8 + under.height / 4);
    int covered = 0, readable = 0, inked = 0;
    for (int y = 0; y < under.height; ++y)
      for (int x = 0; x < under.width; ++x) {
        // Back from the screen into the hand's picture (y down: an anticlockwise turn on screen).
        const float dx = x + 0.5f - under.width / 2.f, dy = y + 0.5f - under.height / 2.f;
        const int hx = static_cast<int>(std::floor(ax + dx * c - dy * s));
        const int hy = static_cast<int>(std::floor(ay + dx * s + dy * c));
        if (hx < 0 || hy < 0 || hx >= hand.width || hy >= hand.height) continue;
        const Color4B h = pixel(hand, hx, hy), p = pixel(press, hx, hy), was = pixel(under, x, y);
        if (h.a == 0 || was.a < 255) continue;
        inked += h.a >= 180;
        if (colorDistance(was, face) < 60) continue;  // not the word
        ++covered;
        // The word against the face, both seen through the hand and its press rings.
        const Color4B word = over(p, over(h, was)), ground = over(p, over(h, face));
        readable += colorDistance(word, ground) >= 0.5f * colorDistance(was, face);
      }
    EXPECT_GT(covered, 30) << button << ": the hand is not over the word";
    EXPECT_GE(readable * 10, covered * 6) << button;  // all but the hand's inked line
    EXPECT_GT(inked, 80) << button << ": the hand's outline is drawn";
  }
}

// A blink picture sits on its figure at the scene's own position; it must cover the figure's open
// eyes there, and the figure's eyes must be nowhere else.
TEST_F(ShippedLooks, EyelidsCloseTheEyesTheFiguresDraw) {
  struct Pair {
    const char* figure;
    const char* blink;
    Vec2 at;  // the blink's centre, from the figure's bottom-left corner (y up)
  };
  const Pair pairs[] = {{"MS_CH1.png", "MS_CH1eyeB.png", {205, 888}},
                        {"MS_CH2.png", "MS_CH2eyeB.png", {208, 875}},
                        {"LS_Ch1.png", "LS_CH1eyeB.png", {367 - 380 + 150, 836 - 827 + 150}},
                        {"EPU_Ch1.png", "EPU_CH1eyeB.png", {374 - 368 + 150, 601 - 567 + 160}}};
  const Color4B eye{40, 32, 48, 255};
  for (const Pair& p : pairs) {
    const Image figure = *images->image(p.figure), blink = *images->image(p.blink);
    const int x0 = static_cast<int>(p.at.x) - blink.width / 2;
    const int y0 = figure.height - static_cast<int>(p.at.y) - blink.height / 2;
    int open = 0, outside = 0, shut = 0;
    for (int y = 0; y < figure.height; ++y)
      for (int x = 0; x < figure.width; ++x) {
        const Color4B f = pixel(figure, x, y);
        if (f.a < 255 || colorDistance(f, eye) > 12) continue;
        const bool in = x >= x0 && y >= y0 && x < x0 + blink.width && y < y0 + blink.height;
        if (!in) {
          // The smile is the eyes' colour too; it lies well below them.
          outside += y < y0 + blink.height + blink.height / 2;
          continue;
        }
        ++open;
        shut += colorDistance(over(pixel(blink, x - x0, y - y0), f), eye) > 12;
      }
    EXPECT_GT(open, 40) << p.figure << ": its eyes are not under the blink";
    EXPECT_LT(outside, open / 20 + 2) << p.figure << ": eyes outside the blink";
    // All but the closed eye's line, which is the eyes' colour.
    EXPECT_GE(shut * 10, open * 7) << p.blink << " leaves the eyes open";
  }
}

// A crayon rests with its centre at y 345 and its top at 425, the front panel's top edge at 396:
// the top 29 rows are all a child sees of it, and they must be its colour.
TEST_F(ShippedLooks, ACrayonsColourIsInItsVisibleTip) {
  for (int j = 1; j <= 8; ++j) {
    const std::string name = "CP_Color_" + std::to_string(j) + ".png";
    const PictureEntry e = images->entryFor(name);
    ASSERT_TRUE(e.color) << name;
    const Image img = *images->image(name);
    ASSERT_EQ(img.height, 160);
    int exact = 0, opaque = 0;
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < img.width; ++x) {
        const Color4B c = pixel(img, x, y);
        opaque += c.a == 255;
        exact += c.a == 255 && colorDistance(c, *e.color) < 1;
      }
    EXPECT_GE(exact * 2, 29 * img.width) << name << ": half the strip in its colour";
    EXPECT_GE(exact * 10, opaque * 7) << name << ": hardly anything else there";
  }
}

// Each level button shows a picture of its game: the middle of the button is the middle of that
// level's opening screen, and no two buttons look alike.
TEST_F(ShippedLooks, EveryLevelButtonShowsAPictureOfItsGame) {
  std::set<std::vector<uint8_t>> seen;
  for (int level = 1; level <= 28; ++level) {
    const std::string name = "LevelScreen_icons_" + std::to_string(level) + ".png";
    const std::optional<Image> screen = loadLevelScreen(Files::instance().resourceRoot(), level);
    ASSERT_TRUE(screen) << "no picture of level " << level;
    const Image icon = *images->image(name);
    ASSERT_EQ(icon.width, 220);
    ASSERT_EQ(icon.height, 220);
    // The screen's middle square fills the face (about 188 of the button's 220).
    const int side = std::min(screen->width, screen->height);
    const int sx = (screen->width - side) / 2, sy = (screen->height - side) / 2;
    int alike = 0, samples = 0;
    for (int gy = 0; gy < 5; ++gy)
      for (int gx = 0; gx < 5; ++gx) {
        const float u = 0.3f + 0.07f * gx, v = 0.3f + 0.07f * gy;
        const Color4B shown = pixel(icon, static_cast<int>(u * 220), static_cast<int>(v * 220));
        const float fu = (u * 220 - 16) / 188, fv = (v * 220 - 16) / 188;
        const Color4B there = pixel(*screen, sx + static_cast<int>(fu * side), sy + static_cast<int>(fv * side));
        alike += colorDistance(shown, there) < 25;
        ++samples;
      }
    EXPECT_GE(alike * 10, samples * 6) << name << " does not show its level's screen";
    EXPECT_TRUE(seen.insert(icon.pixels).second) << name << " looks like another level's";
  }
  EXPECT_FALSE(loadLevelScreen(Files::instance().resourceRoot(), 29));  // no game behind it
}

}  // namespace
}  // namespace vel
