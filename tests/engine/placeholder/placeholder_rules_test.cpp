// What every shipped placeholder keeps to: it stands out from its scene's background, it has a rim
// that reads on any background, boards show their grid, names that say a colour get it, and
// backgrounds cover every portrait window.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/picture_budget.h"
#include "engine/placeholder/picture_colors.h"
#include "engine/placeholder/picture_kinds.h"
#include "engine/placeholder/placeholder_images.h"
#include "tests/engine/placeholder/shipped_placeholders.h"

namespace vel {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

Color4B pixel(const Image& img, int x, int y) {
  const uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// The colour most of the opaque pixels have (in bins of 16 levels), as their mean.
Color4B dominant(const Image& img) {
  std::map<int, std::array<long, 4>> bins;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color4B c = pixel(img, x, y);
      if (c.a < 250) continue;
      auto& b = bins[(c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16)];
      b[0] += c.r, b[1] += c.g, b[2] += c.b, ++b[3];
    }
  auto best = std::max_element(bins.begin(), bins.end(), [](auto& a, auto& b) { return a.second[3] < b.second[3]; });
  if (best == bins.end()) return {};
  const auto& b = best->second;
  return {static_cast<uint8_t>(b[0] / b[3]), static_cast<uint8_t>(b[1] / b[3]), static_cast<uint8_t>(b[2] / b[3]), 255};
}

// Opaque pixels within `band` pixels of a see-through one or of the picture's edge, found along
// every third row and column from each edge crossing inwards.
std::vector<Color4B> rimPixels(const Image& img, int band) {
  std::vector<Color4B> out;
  auto scan = [&](int count, int length, auto at) {
    for (int line = 0; line < count; line += 3) {
      auto opaque = [&](int k) { return k >= 0 && k < length && at(line, k)[3] >= 128; };
      for (int k = 0; k < length; ++k) {
        if (!opaque(k)) continue;
        const bool entering = !opaque(k - 1), leaving = !opaque(k + 1);
        for (int j = 0; j < band && (entering || leaving); ++j) {
          for (int q : {entering ? k + j : -1, leaving ? k - j : -1})
            if (q >= 0 && opaque(q) && at(line, q)[3] >= 200) {
              const uint8_t* p = at(line, q);
              out.push_back({p[0], p[1], p[2], p[3]});
            }
        }
      }
    }
  };
  scan(img.height, img.width, [&](int y, int x) { return img.at(x, y); });
  scan(img.width, img.height, [&](int x, int y) { return img.at(x, y); });
  return out;
}

// Every picture name the shipped manifests list, patterns filled in, with the file it is in.
std::vector<std::pair<std::string, std::string>> shippedNames() {
  const std::filesystem::path root = std::filesystem::path(VELMIRA_SOURCE_DIR) / "resources";
  std::vector<std::filesystem::path> files{root / "placeholders.json"};
  for (const auto& e : std::filesystem::directory_iterator(root / "placeholders"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& file : files) {
    auto doc = nlohmann::json::parse(Files::readWholeFile(file.string()).value_or("{}"));
    for (const auto& p : doc.value("pictures", nlohmann::json::array())) {
      std::string n = p.value("name", "");
      for (size_t k; (k = n.find("%d")) != std::string::npos;) n.replace(k, 2, "1");
      for (size_t k; (k = n.find("%s")) != std::string::npos;) n.replace(k, 2, "x");
      std::replace(n.begin(), n.end(), '*', 'x');
      names.emplace_back(n, file.filename().string());
    }
  }
  return names;
}

// Every game's pictures in one cache, which no scene ever holds: beyond the picture budget.
class ShippedPlaceholders : public ShippedPlaceholderSuite {
 protected:
  static void SetUpTestSuite() {
    ShippedPlaceholderSuite::SetUpTestSuite();
    savedBudget = PictureBudget::instance().limit();
    PictureBudget::instance().setLimit(SIZE_MAX);
  }
  static void TearDownTestSuite() {
    ShippedPlaceholderSuite::TearDownTestSuite();
    PictureBudget::instance().setLimit(savedBudget);
  }
  static inline size_t savedBudget = 0;
};

TEST_F(ShippedPlaceholders, StandOutFromTheirScenesBackground) {
  size_t checked = 0;
  for (const auto& [name, file] : shippedNames()) {
    const PictureEntry e = images->entryFor(name);
    if (e.backdrop.empty() || colorNamedIn(name) || e.look == PictureLook::Gradient ||
        e.look == PictureLook::Transparent || e.look == PictureLook::Outline || e.look == PictureLook::Swatch)
      continue;
    const Image& bg = *images->image(e.backdrop);
    const Color4B fill = dominant(*images->image(name));
    float nearest = 1e9f;
    for (int y : {0, bg.height / 2, bg.height - 1}) nearest = std::min(nearest, colorDistance(fill, pixel(bg, 0, y)));
    EXPECT_GE(nearest, kMinContrast - 4) << name << " in " << file << " against " << e.backdrop;
    ++checked;
  }
  EXPECT_GT(checked, 200u);
}

TEST_F(ShippedPlaceholders, EveryPictureHasARimThatReadsOnDarkAndOnLight) {
  for (const auto& [name, file] : shippedNames()) {
    const PictureEntry e = images->entryFor(name);
    // Closed eyelids lie on a face of the same skin: a rim would draw rings round the eyes.
    if (e.look == PictureLook::Gradient || e.look == PictureLook::Transparent || e.look == PictureLook::Eyelids) continue;
    // Scene-sized overlays (a wall with its window cut out) are backdrops, and a see-through
    // shadow is no piece to recognise: neither needs an outline of its own.
    if (e.width >= 768 && e.height >= 1366) continue;
    if (e.color && e.color->a < 128) continue;
    const Image& img = *images->image(name);
    const std::vector<Color4B> rim = rimPixels(img, kinds::frameFor(std::min(e.width, e.height)).total() + 1);
    ASSERT_FALSE(rim.empty()) << name;
    const auto reads = [&](Color4B ground) {
      return std::count_if(rim.begin(), rim.end(), [&](Color4B c) { return colorDistance(c, ground) >= 30; });
    };
    EXPECT_GE(reads(kWhite) * 6, static_cast<long>(rim.size())) << name << " in " << file << " on white";
    EXPECT_GE(reads(kBlack) * 6, static_cast<long>(rim.size())) << name << " in " << file << " on black";
    // Also on a background of its own colour; a see-through hint is nothing but its outline.
    const bool seeThrough = e.look == PictureLook::Hand || e.look == PictureLook::Press || e.look == PictureLook::Pointer;
    if (!seeThrough) {
      EXPECT_GE(reads(dominant(img)) * 6, static_cast<long>(rim.size())) << name << " in " << file << " on itself";
    }
  }
}

TEST_F(ShippedPlaceholders, BackgroundsCoverEveryPortraitWindowAndNamedColoursHold) {
  for (const auto& [name, file] : shippedNames()) {
    const PictureEntry e = images->entryFor(name);
    if (e.look == PictureLook::Gradient && e.width >= kScreenWidth) {
      EXPECT_GE(e.width, kScreenHeight * 3 / 4 + 1) << name;  // 3:4
      EXPECT_GE(e.height, kScreenWidth * 21 / 9) << name;     // 9:21
    }
  }
  const Image white = images->generate("CP_WhiteBg.png");
  for (int y : {0, white.height / 3, white.height - 1})
    for (int x : {0, white.width / 2, white.width - 1}) EXPECT_EQ(pixel(white, x, y), kWhite) << x << "," << y;
}

TEST(PlaceholderColours, NamesThatSayAColour) {
  const std::pair<const char*, std::optional<Color4B>> cases[] = {
      {"CP_WhiteBg.png", kWhite},       {"TTC_white-cross.png", kWhite}, {"RD_Red_Sofa_2.png", Color4B(229, 57, 53)},
      {"GreenApple.png", Color4B(67, 160, 71)}, {"Redirect.png", std::nullopt}, {"MS_Bluebird.png", std::nullopt},
      {"folder/Orange.png", Color4B(251, 140, 0)}, {"Fruit2_4.png", std::nullopt},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(colorNamedIn(name), want) << name;
}

// The same colour as the background gets moved away from it; a swatch and a named colour keep theirs.
TEST(PlaceholderColours, PicturesMoveAwayFromTheirBackdropUnlessTheirColourIsTheirMeaning) {
  auto parsed = PlaceholderManifest::parse(R"({"pictures": [
    {"name": "FN_Bg.png", "look": "gradient", "color": "#8d6e63"},
    {"name": "Coconut.png", "width": 150, "height": 150, "look": "circle", "color": "#8d6e63"},
    {"name": "Pot.png", "width": 70, "height": 160, "look": "swatch", "color": "#8d6e63"},
    {"name": "Brown_Pot.png", "width": 70, "height": 160, "look": "panel", "label": ""}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  PlaceholderImages images(*parsed.manifest);
  const Color4B bg{0x8d, 0x6e, 0x63, 255};
  EXPECT_GE(colorDistance(dominant(images.generate("Coconut.png")), bg), kMinContrast);
  const Image pot = images.generate("Pot.png");
  EXPECT_EQ(pixel(pot, 35, 10), bg);  // the top strip too: it may be all that shows
  EXPECT_EQ(pixel(pot, 35, 150), bg);
  EXPECT_LT(colorDistance(dominant(images.generate("Brown_Pot.png")), Color4B(121, 85, 72)), 2.f);
}

TEST(PlaceholderKinds, BoardShowsItsGridLines) {
  auto parsed = PlaceholderManifest::parse(R"({"pictures": [
    {"name": "Board.png", "width": 400, "height": 400, "look": "board", "rows": 4, "columns": 4,
     "grid": [40, 40, 320, 320], "color": "#fff4d6"}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front();
  PlaceholderImages images(*parsed.manifest);
  const Image img = images.generate("Board.png");
  const Color4B cell = pixel(img, 80, 80);  // middle of the first cell
  // Through the middle of a row of cells and down a column: a line at each of the five edges.
  for (bool across : {true, false}) {
    int runs = 0;
    bool inLine = false;
    for (int k = 40; k < 360; ++k) {
      const Color4B c = across ? pixel(img, k, 160) : pixel(img, 240, k);
      const bool line = colorDistance(c, cell) > 40;
      runs += line && !inLine;
      inLine = line;
    }
    EXPECT_EQ(runs, 5) << (across ? "across" : "down");
  }
  EXPECT_GT(colorDistance(pixel(img, 120, 40 + 1), cell), 40.f);  // the outer line on the grid's edge
}

TEST(PlaceholderKinds, KindsParseAndEachDrawsSomething) {
  auto parsed = PlaceholderManifest::parse(R"({"background": "Room_Bg.png", "pictures": [
    {"name": "Room_Bg.png", "look": "gradient"},
    {"name": "Girl.png", "width": 180, "height": 500, "look": "character"},
    {"name": "Card.png", "width": 200, "height": 220, "look": "card"},
    {"name": "Go.png", "width": 240, "height": 100, "look": "button", "label": "Go"},
    {"name": "Bad_1.png", "look": "panel", "rows": 2},
    {"name": "Bad_2.png", "look": "board", "columns": 0},
    {"name": "Bad_3.png", "look": "board", "grid": [1, 2, 3]}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  EXPECT_EQ(parsed.problems.size(), 3u);
  const PlaceholderManifest& m = *parsed.manifest;
  EXPECT_EQ(m.lookup("Girl.png").look, PictureLook::Character);
  EXPECT_EQ(m.lookup("Girl.png").backdrop, "Room_Bg.png");
  EXPECT_EQ(m.lookup("Room_Bg.png").backdrop, "");
  PlaceholderImages images(m);
  const Image girl = images.generate("Girl.png");
  EXPECT_EQ(girl.at(2, 250)[3], 0);     // a figure, not a panel: the sides are see-through
  EXPECT_EQ(girl.at(90, 60)[3], 255);   // the head
  EXPECT_EQ(girl.at(90, 498)[3], 0);    // between the feet
  const Image go = images.generate("Go.png");
  const Image card = images.generate("Card.png");
  EXPECT_EQ(card.at(100, 110)[3], 255);
  // A button's label is large: its ink covers a good part of the face.
  const Color4B face = pixel(go, 30, 50);
  int ink = 0;
  for (int x = 40; x < 200; ++x)
    for (int y = 20; y < 75; ++y) ink += colorDistance(pixel(go, x, y), face) > 40;
  EXPECT_GT(ink, 160 * 55 / 8);
}

}  // namespace
}  // namespace vel
