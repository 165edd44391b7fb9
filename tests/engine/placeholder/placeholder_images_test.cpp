#include <gtest/gtest.h>

#include <set>

#include "engine/base/picture_budget.h"
#include "engine/placeholder/placeholder_images.h"
#include "tests/support/log_capture.h"

namespace vel {
namespace {

PictureEntry entry(int w, int h, PictureLook look = PictureLook::Panel, std::optional<Color4B> color = {},
                 std::optional<std::string> label = {}) {
  return {w, h, look, color, std::move(label)};
}

PlaceholderManifest sample() {
  PlaceholderManifest m;
  m.add("MemoryGame_Card.png", entry(200, 220));
  m.add("MT_Stickers_%d.png", entry(150, 150));
  m.add("Tap_%d.png", entry(120, 90, PictureLook::Transparent));
  m.add("Ring_%d.png", entry(120, 120, PictureLook::Outline));
  m.add("Dot.png", entry(80, 60, PictureLook::Circle));
  m.add("Blue.png", entry(50, 50, PictureLook::Panel, Color4B(40, 80, 200), ""));
  return m;
}

const uint8_t* middle(const Image& img) { return img.at(img.width / 2, img.height / 8); }

TEST(PlaceholderImages, SizesComeFromTheManifest) {
  PlaceholderImages images(sample());
  const std::tuple<const char*, int, int> cases[] = {
      {"MemoryGame_Card.png", 200, 220}, {"MT_Stickers_12.png", 150, 150}, {"Tap_1.png", 120, 90},
      {"Dot.png", 80, 60},               {"Nobody_Knows.png", 100, 100},  {"Level_Bg.png", kCoverWidth, kCoverHeight},
  };
  for (const auto& [name, w, h] : cases) {
    Image img = images.generate(name);
    EXPECT_EQ(img.width, w) << name;
    EXPECT_EQ(img.height, h) << name;
    EXPECT_EQ(img.pixels.size(), static_cast<size_t>(w) * h * 4) << name;
  }
}

TEST(PlaceholderImages, LooksFillAsTheySay) {
  PlaceholderImages images(sample());
  Image tap = images.generate("Tap_7.png");
  EXPECT_TRUE(std::all_of(tap.pixels.begin(), tap.pixels.end(), [](uint8_t v) { return v == 0; }));

  Image bg = images.generate("Level_Bg.png");  // every pixel opaque, lighter at the top
  bool opaque = true;
  for (size_t i = 3; i < bg.pixels.size(); i += 4) opaque = opaque && bg.pixels[i] == 255;
  EXPECT_TRUE(opaque);
  const uint8_t* top = bg.at(0, 0);
  const uint8_t* bottom = bg.at(0, bg.height - 1);
  EXPECT_GT(top[0] + top[1] + top[2], bottom[0] + bottom[1] + bottom[2]);

  Image panel = images.generate("EPU_Yes.png");  // rounded: corners clear, middle opaque
  EXPECT_EQ(panel.at(0, 0)[3], 0);
  EXPECT_EQ(panel.at(99, 99)[3], 0);
  EXPECT_EQ(middle(panel)[3], 255);
  EXPECT_EQ(panel.at(50, 0)[3], 255);

  Image dot = images.generate("Dot.png");  // a disc as wide as the short side
  EXPECT_EQ(dot.at(5, 30)[3], 0);
  EXPECT_EQ(dot.at(40, 30)[3], 255);

  Image ring = images.generate("Ring_1.png");  // a frame with a see-through middle
  EXPECT_EQ(ring.at(60, 0)[3], 255);
  EXPECT_EQ(ring.at(60, 12)[3], 0);

  Image blue = images.generate("Blue.png");  // fixed colour, no label
  const uint8_t* c = blue.at(25, 25);
  EXPECT_GT(c[2], c[0] + 100);
}

TEST(PlaceholderImages, RegionPaintsOnlyItsPartsOnATransparentFrame) {
  PlaceholderManifest m;
  PictureEntry s = entry(200, 300, PictureLook::Region, Color4B(240, 240, 240), "");
  s.regions = {{20, 30, 60, 40}, {100, 200, 80, 80}};
  m.add("Part.png", s);
  PlaceholderImages images(std::move(m));
  Image img = images.generate("Part.png");
  ASSERT_EQ(img.width, 200);
  ASSERT_EQ(img.height, 300);
  EXPECT_EQ(img.at(50, 50)[3], 255);    // inside the first part (top-left origin)
  EXPECT_EQ(img.at(140, 240)[3], 255);  // inside the second
  EXPECT_EQ(img.at(100, 20)[3], 0);     // between them
  EXPECT_EQ(img.at(50, 250)[3], 0);
  EXPECT_EQ(img.at(101, 201)[3], 0);    // a rounded corner stays clear
  EXPECT_GT(img.at(50, 50)[0], 200);    // light enough to tint
}

// A filled shape and its outline line up: the line lies inside the filled area along its edge,
// and different shapes cover different pixels.
TEST(PlaceholderImages, ShapeFilledAndOutlinedShareTheirEdge) {
  PlaceholderManifest m;
  for (const char* shape : {"circle", "star", "house"}) {
    PictureEntry filled = entry(120, 140, PictureLook::Circle, Color4B(255, 255, 255), "");
    filled.shape = pictureShapeFromName(shape);
    PictureEntry line = entry(120, 140, PictureLook::Outline, Color4B(60, 60, 60), "");
    line.shape = filled.shape;
    m.add(std::string("Fill_") + shape + ".png", filled);
    m.add(std::string("Line_") + shape + ".png", line);
  }
  PlaceholderImages images(std::move(m));
  std::set<std::vector<bool>> masks;
  for (const char* shape : {"circle", "star", "house"}) {
    Image fill = images.generate(std::string("Fill_") + shape + ".png");
    Image line = images.generate(std::string("Line_") + shape + ".png");
    ASSERT_EQ(fill.pixels.size(), line.pixels.size());
    std::vector<bool> mask;
    size_t lined = 0;
    for (size_t i = 3; i < fill.pixels.size(); i += 4) {
      EXPECT_LE(line.pixels[i], fill.pixels[i]) << shape << " pixel " << i / 4;
      lined += line.pixels[i] > 0;
      mask.push_back(fill.pixels[i] > 127);
    }
    EXPECT_GT(lined, 200u) << shape;
    EXPECT_EQ(fill.at(60, 75)[3], 255) << shape;  // the middle is filled ...
    EXPECT_EQ(line.at(60, 75)[3], 0) << shape;    // ... and see-through in the line art
    EXPECT_EQ(fill.at(1, 1)[3], 0) << shape;      // transparent ground
    masks.insert(mask);
  }
  EXPECT_EQ(masks.size(), 3u);
}

TEST(PlaceholderImages, LabelIsDrawn) {
  PlaceholderManifest m;
  m.add("Plain.png", entry(150, 150, PictureLook::Panel, Color4B(200, 220, 180), ""));
  m.add("Lettered.png", entry(150, 150, PictureLook::Panel, Color4B(200, 220, 180), "12"));
  PlaceholderImages labelled(std::move(m));
  // Same colour: the only difference can be the text.
  Image plain = labelled.generate("Plain.png");
  Image lettered = labelled.generate("Lettered.png");
  ASSERT_EQ(plain.pixels.size(), lettered.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < plain.pixels.size(); i += 4) differing += plain.pixels[i] != lettered.pixels[i];
  EXPECT_GT(differing, 200u);
}

TEST(PlaceholderImages, SameNameSamePixelsOtherNamesOtherColours) {
  PlaceholderImages a(sample()), b(sample());
  EXPECT_EQ(a.generate("MT_Stickers_12.png").pixels, b.generate("MT_Stickers_12.png").pixels);
  std::set<std::tuple<int, int, int>> colours;
  const char* names[] = {"MT_Stickers_1.png", "MT_Stickers_2.png", "MT_Stickers_3.png", "EPU_Yes.png",
                         "EPU_No.png",        "UI_Back.png",       "GD_Dress_1.png",    "GD_Dress_2.png"};
  for (const char* n : names) {
    Image img = a.generate(n);
    const uint8_t* p = img.at(8, img.height / 2);  // inside the panel, left of any text
    colours.emplace(p[0], p[1], p[2]);
  }
  EXPECT_EQ(colours.size(), std::size(names));
}

TEST(PlaceholderImages, CachesAndWarnsOncePerName) {
  LogCapture log;
  PlaceholderImages images(sample());
  auto first = images.substitute("MT_Stickers_4.png");
  auto again = images.substitute("MT_Stickers_4.png");
  EXPECT_EQ(first, again);
  EXPECT_EQ(images.cacheSize(), 1u);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("MT_Stickers_4.png"), std::string::npos);
  images.setManifest({});
  EXPECT_EQ(images.cacheSize(), 0u);
  EXPECT_EQ(images.image("MT_Stickers_4.png")->width, 100);
}

// A manifest asking 8192 x 8192 for every name: the pictures kept together stay within the budget
// (a small one here, the same rule as the program's), keep their shape, and it is said once.
TEST(PlaceholderImages, HugeSizesForEveryNameStayWithinThePictureBudget) {
  PictureBudget& budget = PictureBudget::instance();
  const size_t saved = budget.limit();
  budget.setLimit(size_t{4} << 20);
  PlaceholderManifest m;
  m.add("Huge_%d.png", entry(8192, 8192));
  m.add("Wide_%d.png", entry(8192, 2048, PictureLook::Circle));
  PlaceholderImages images(m);
  LogCapture log;
  size_t kept = 0;
  for (int i = 1; i <= 6; ++i)
    for (const char* pattern : {"Huge_%d.png", "Wide_%d.png"}) {
      const std::string name = log::format(pattern, i);
      auto img = images.substitute(name);
      const bool wide = name.starts_with("Wide");
      EXPECT_NEAR(static_cast<double>(img->width) / img->height, wide ? 4.0 : 1.0, 0.02) << name;
      EXPECT_EQ(img->pixels.size(), PictureBudget::bytesOf(img->width, img->height)) << name;
      kept += img->pixels.size();
    }
  EXPECT_LE(kept, budget.limit() + 12 * PictureBudget::kSmallestBytes);
  int said = 0;
  for (const std::string& w : log.warnings) said += w.find("kept scaled down") != std::string::npos;
  EXPECT_EQ(said, 1);
  budget.setLimit(saved);

  // Within the budget nothing changes.
  PlaceholderImages plain(sample());
  EXPECT_EQ(plain.image("MemoryGame_Card.png")->width, 200);
}

}  // namespace
}  // namespace vel
