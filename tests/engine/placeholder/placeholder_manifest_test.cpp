#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/base/files.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/placeholder/placeholder_label.h"
#include "engine/placeholder/placeholder_manifest.h"

namespace vel {
namespace {

TEST(NamePattern, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"MT_Stickers_%d.png", "MT_Stickers_12.png", true},
      {"MT_Stickers_%d.png", "MT_Stickers_7.png", true},
      {"MT_Stickers_%d.png", "MT_Stickers_.png", false},  // %d needs a digit
      {"MT_Stickers_%d.png", "MT_Stickers_1a.png", false},
      {"MT_Stickers_%d.png", "MT_Stickers_12.png.bak", false},
      {"%d%d.png", "12.png", true},  // digits split between two %d
      {"GD_*.png", "GD_.png", true},
      {"GD_*.png", "GD_Dress_3.png", true},
      {"GD_*.png", "XGD_Dress.png", false},
      {"*_Bg_*", "HDD_Bg_Level_2", true},
      {"*Hand%d*", "HandHint_1.png", false},
      {"Hand*_%d.png", "HandHint_1.png", true},
      {"%s.jpg", "photo.jpg", true},
      {"100%%.png", "100%.png", true},
      {"100%%.png", "100.png", false},
      {"ui_back.png", "UI_Back.png", false},  // case counts, as on Android
  };
  for (const Case& c : cases) EXPECT_EQ(matchNamePattern(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(PlaceholderManifest, LookupOrder) {
  auto parsed = PlaceholderManifest::parse(R"({
    "pictures": [
      {"name": "MT_*.png", "width": 10, "height": 20},
      {"name": "MT_Stickers_%d.png", "width": 150, "height": 150},
      {"name": "MT_Stickers_3.png", "width": 30, "height": 40, "look": "circle"},
      {"name": "RD_Room_Bg.png", "width": 300, "height": 200},
      {"name": "Tap_%d.png", "width": 80, "height": 60, "look": "transparent"}
    ],
    "sounds": {"ignored": true}
  })");
  ASSERT_TRUE(parsed.manifest) << parsed.error;
  EXPECT_TRUE(parsed.problems.empty());
  const PlaceholderManifest& m = *parsed.manifest;
  struct Case {
    const char* name;
    int w, h;
    PictureLook look;
  };
  const Case cases[] = {
      {"MT_Stickers_3.png", 30, 40, PictureLook::Circle},     // exact beats every pattern
      {"MT_Stickers_12.png", 10, 20, PictureLook::Panel},     // first listed pattern wins
      {"RD_Room_Bg.png", 300, 200, PictureLook::Panel},       // listed, so not the background default
      {"Tap_4.png", 80, 60, PictureLook::Transparent},
      {"MemoryGame_Bg.png", kCoverWidth, kCoverHeight, PictureLook::Gradient},
      {"LS_BG.png", kCoverWidth, kCoverHeight, PictureLook::Gradient},
      {"MainBackground.jpg", kCoverWidth, kCoverHeight, PictureLook::Gradient},
      {"EPU_Yes.png", 100, 100, PictureLook::Panel},          // unknown
  };
  for (const Case& c : cases) {
    PictureEntry s = m.lookup(c.name);
    EXPECT_EQ(s.width, c.w) << c.name;
    EXPECT_EQ(s.height, c.h) << c.name;
    EXPECT_EQ(s.look, c.look) << c.name;
  }
}

TEST(PlaceholderManifest, ColourLabelAndBrokenEntries) {
  auto parsed = PlaceholderManifest::parse(R"({"pictures": [
      {"name": "UI_Back.png", "width": 90, "height": 80, "color": "#336699", "label": "<"},
      {"name": "A.png", "width": "wide", "height": 10},
      {"name": "B.png", "look": "sparkly"},
      {"name": "C.png", "color": "blue"},
      {"width": 5, "height": 5},
      42,
      {"name": "D.png", "width": 0, "height": 10}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  EXPECT_EQ(parsed.problems.size(), 6u);
  PictureEntry back = parsed.manifest->lookup("UI_Back.png");
  EXPECT_EQ(back.color, Color4B(0x33, 0x66, 0x99, 255));
  EXPECT_EQ(back.label, "<");
  EXPECT_EQ(parsed.manifest->lookup("A.png"), PictureEntry{});  // skipped, so the default

  for (const char* bad : {"", "[1, 2]", "{\"pictures\": [", "pictures: []"}) EXPECT_FALSE(PlaceholderManifest::parse(bad).manifest) << bad;
  auto noArray = PlaceholderManifest::parse(R"({"pictures": {"a": 1}})");
  ASSERT_TRUE(noArray.manifest);
  EXPECT_EQ(noArray.problems.size(), 1u);
}

TEST(PlaceholderManifest, RegionsNeedWholeRectanglesAndTheRegionLook) {
  auto parsed = PlaceholderManifest::parse(R"({"pictures": [
      {"name": "Part.png", "width": 200, "height": 300, "look": "region", "regions": [[10, 20, 30, 40], [0, 0, 5, 5]]},
      {"name": "NoParts.png", "look": "region"},
      {"name": "Empty.png", "look": "region", "regions": []},
      {"name": "Short.png", "look": "region", "regions": [[1, 2, 3]]},
      {"name": "Flat.png", "look": "region", "regions": [[1, 2, 0, 4]]},
      {"name": "Half.png", "look": "region", "regions": [[1.5, 2, 3, 4]]}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  EXPECT_EQ(parsed.problems.size(), 5u);
  PictureEntry part = parsed.manifest->lookup("Part.png");
  EXPECT_EQ(part.look, PictureLook::Region);
  EXPECT_EQ(part.regions, (std::vector<PictureRegion>{{10, 20, 30, 40}, {0, 0, 5, 5}}));
}

TEST(PlaceholderManifest, ShapesGoWithTheCircleAndOutlineLooks) {
  auto parsed = PlaceholderManifest::parse(R"({"pictures": [
      {"name": "Fill.png", "look": "circle", "shape": "heart"},
      {"name": "Line.png", "look": "outline", "shape": "car"},
      {"name": "Panel.png", "shape": "heart"},
      {"name": "Unknown.png", "look": "circle", "shape": "dragon"},
      {"name": "Number.png", "look": "circle", "shape": 3}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  EXPECT_EQ(parsed.problems.size(), 3u);
  EXPECT_EQ(parsed.manifest->lookup("Fill.png").shape, PictureShape::Heart);
  EXPECT_EQ(parsed.manifest->lookup("Line.png").shape, PictureShape::Car);
  EXPECT_FALSE(parsed.manifest->lookup("Other.png").shape);
  size_t known = 0;
  for (const char* name : {"circle", "star", "heart", "house", "fish", "square", "triangle", "diamond", "hexagon",
                           "moon", "cloud", "flower", "tree", "apple", "egg", "cross", "arrow", "drop", "mushroom",
                           "butterfly", "car"})
    known += pictureShapeFromName(name).has_value();
  EXPECT_EQ(known, 21u);
}

// An area is a box inside the picture for the looks that draw in one; the picture keeps its size.
TEST(PlaceholderManifest, AreasGoWithTheCircleAndSwatchLooksAndStayInside) {
  auto parsed = PlaceholderManifest::parse(R"({"pictures": [
      {"name": "Cover.png", "width": 440, "height": 630, "look": "swatch", "color": "#f4e6c8", "area": [0, 0, 430, 500]},
      {"name": "Token.png", "width": 100, "height": 100, "look": "circle", "area": [10, 20, 50, 60]},
      {"name": "Panel.png", "width": 100, "height": 100, "area": [0, 0, 50, 50]},
      {"name": "Outside.png", "width": 100, "height": 100, "look": "swatch", "area": [60, 0, 50, 50]},
      {"name": "Negative.png", "width": 100, "height": 100, "look": "swatch", "area": [-1, 0, 50, 50]}
  ]})");
  ASSERT_TRUE(parsed.manifest);
  EXPECT_EQ(parsed.problems.size(), 3u);
  const PictureEntry cover = parsed.manifest->lookup("Cover.png");
  ASSERT_TRUE(cover.area);
  EXPECT_EQ(*cover.area, (PictureRegion{0, 0, 430, 500}));
  EXPECT_EQ(cover.width, 440);

  // Drawn in its area, in exactly its colour; clear in the rest of the picture.
  PlaceholderImages images(*parsed.manifest);
  const Image img = images.generate("Cover.png");
  ASSERT_EQ(img.width, 440);
  ASSERT_EQ(img.height, 630);
  const uint8_t* inside = img.at(215, 250);
  EXPECT_EQ(inside[3], 255);
  EXPECT_EQ(inside[0], 0xf4);
  EXPECT_EQ(inside[1], 0xe6);
  EXPECT_EQ(inside[2], 0xc8);
  for (auto [x, y] : {std::pair{435, 250}, std::pair{215, 505}, std::pair{439, 629}})
    EXPECT_EQ(img.at(x, y)[3], 0) << x << ", " << y;
}

TEST(PlaceholderManifest, ShippedManifestIsValid) {
  auto text = Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json");
  ASSERT_TRUE(text);
  auto parsed = PlaceholderManifest::parse(*text);
  ASSERT_TRUE(parsed.manifest) << parsed.error;
  EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
  EXPECT_GT(parsed.manifest->size(), 0u);
}

PictureEntry sized(int w, int h) {
  PictureEntry entry;
  entry.width = w;
  entry.height = h;
  return entry;
}

TEST(PlaceholderManifest, ShippedGameFilesAreValidAndMergeAfterTheMainFile) {
  const std::string root = std::string(VELMIRA_SOURCE_DIR) + "/resources/";
  auto main = PlaceholderManifest::parse(*Files::readWholeFile(root + "placeholders.json"));
  ASSERT_TRUE(main.manifest);
  PlaceholderManifest merged = *main.manifest;
  std::string saved = Files::instance().resourceRoot();
  Files::instance().setResourceRoot(root);
  PlaceholderImages::mergeManifestFolder(merged);
  Files::instance().setResourceRoot(saved);
  EXPECT_GE(merged.size(), main.manifest->size());

  PlaceholderManifest first, second;
  first.add("Card.png", sized(10, 10));
  first.add("Pic_%d.png", sized(20, 20));
  second.add("Card.png", sized(30, 30));
  second.add("Pic_1.png", sized(40, 40));
  second.add("Other_%d.png", sized(50, 50));
  first.merge(second);
  EXPECT_EQ(first.lookup("Card.png").width, 10);   // ours wins on the same exact name
  EXPECT_EQ(first.lookup("Pic_1.png").width, 40);  // an exact name still beats a pattern
  EXPECT_EQ(first.lookup("Other_3.png").width, 50);
}

TEST(PlaceholderLabel, TellingPartOfTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"MT_Stickers_12.png", "12"},
      {"EPU_Yes.png", "Yes"},
      {"MemoryGame_Bg.png", "MemoryGame"},
      {"MemoryGame_Card.png", "Card"},
      {"HandHint_1.png", "1"},
      {"hint-arrow.png", "arrow"},
      {"button_tap (3).png", "3"},
      {"folder/GD_Dress_Copy.png", "Dress"},
      {"CICB_Bg.png", "Bg"},  // only filler left: keep it rather than show nothing
      {"Velmira.png", "Velmira"},
      {".png", "png"},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(placeholderLabel(name), label) << name;
}

}  // namespace
}  // namespace vel
