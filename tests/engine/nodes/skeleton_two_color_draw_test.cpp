// Drawn pixels of two-colour tinted slots, and slots without a dark colour drawn as before.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/nodes/skeleton_node.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/engine/nodes/fx_support.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

// twocolor.atlas's page: opaque black, opaque grey 128, opaque white, then black at alpha 128.
std::shared_ptr<const SkeletonAsset> twoColorAsset(const std::string& json, const std::string& name) {
  auto asset = std::make_shared<SkeletonAsset>();
  asset->jsonName = name;
  asset->atlas = test::fixtureAtlas("twocolor.atlas");
  asset->data = std::make_shared<const SkeletonData>(parseSkeletonJson(json, &asset->atlas, 1, name));
  Image page = Image::blank(16, 4);
  const uint8_t texels[4][4] = {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}, {0, 0, 0, 128}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) std::copy(texels[x / 4], texels[x / 4] + 4, page.at(x, y));
  asset->pageImages.push_back(std::move(page));
  return asset;
}

// The five 10 x 10 slots of twocolor.json sit side by side around the node's position (32, 32).
constexpr int kColumns[5] = {6, 19, 32, 45, 58};

class SkeletonTwoColorDrawTest : public test::FxTest {};

TEST_F(SkeletonTwoColorDrawTest, SlotsMapTheirTextureFromDarkToLight) {
  test::WarningLog log;
  SkeletonNode& n = scene_->addChild(SkeletonNode::create(twoColorAsset(test::fixture("twocolor.json"), "twocolor")));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();  // nothing left unsupported
  n.setPosition(32, 32);
  using Row = std::array<std::array<int, 3>, 5>;
  struct Case {
    const char* name;
    Color3B color;
    uint8_t opacity;
    Row expected;  // shade, mid, lit, ghost, faded
  };
  const Case cases[] = {
      // Black texels show the dark colour, white ones the light, grey 128 about halfway; a texel's
      // alpha and the light alpha scale the dark colour like the rest.
      {"as the file says", {255, 255, 255}, 255,
       {{{32, 192, 128}, {255, 128, 128}, {64, 128, 255}, {0, 128, 0}, {128, 0, 0}}}},
      // The node's colour and opacity tint the whole slot, dark part included.
      {"node tint and opacity", {255, 0, 255}, 128,
       {{{16, 0, 64}, {128, 0, 64}, {32, 0, 128}, {0, 0, 0}, {64, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n.setColor(c.color);
    n.setOpacity(c.opacity);
    const Image img = render();
    for (size_t i = 0; i < 5; ++i)
      EXPECT_TRUE(test::nearRgb(test::pixelAt(img, kColumns[i], 32), c.expected[i], 3)) << "slot " << i;
    // One texture, one blend, all two-colour: one draw call.
    EXPECT_EQ(test::renderer().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(test::renderer().lastFrameStats().twoColorDrawCalls, 1);
  }
}

TEST_F(SkeletonTwoColorDrawTest, KeyedDarkColourIsDrawnAsItMoves) {
  SkeletonNode& n = scene_->addChild(SkeletonNode::create(twoColorAsset(test::fixture("twocolor.json"), "twocolor")));
  n.setPosition(32, 32);
  ASSERT_TRUE(n.setAnimation(0, "glow", false));
  // Dark from black to green over a second: the black texels follow it.
  step(0.5f, 0.05f);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(render(), kColumns[0], 32), {0, 128, 0}, 3));
  step(0.5f, 0.05f);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(render(), kColumns[0], 32), {0, 255, 0}, 3));
}

TEST_F(SkeletonTwoColorDrawTest, SlotsWithoutADarkColourDrawAsBefore) {
  // Three slots over grey, white and black texels, with a dark colour on none, a black one on
  // each, or a red one on the middle slot only.
  auto skeleton = [](const char* darks[3]) {
    const char* slots[3] = {"grey", "white", "black"};
    std::string json = R"({"skeleton": {"spine": "4.2.11"}, "bones": [{"name": "root"}], "slots": [)";
    std::string skin;
    for (int i = 0; i < 3; ++i) {
      const std::string dark = darks[i] ? std::string(R"(, "dark": ")") + darks[i] + "\"" : "";
      json += std::string(i ? ", " : "") + R"({"name": ")" + slots[i] + R"(", "bone": "root", "attachment": ")" +
              slots[i] + R"(", "color": "ff8040ff")" + dark + "}";
      skin += std::string(i ? ", " : "") + "\"" + slots[i] + R"(": {")" + slots[i] + R"(": {"x": )" +
              std::to_string(-20 + 20 * i) + R"(, "width": 16, "height": 16}})";
    }
    return json + R"(], "skins": [{"name": "default", "attachments": {)" + skin + "}}]}";
  };
  struct Drawn {
    Image image;
    RenderStats stats;
  };
  auto draw = [&](const char* darks[3], const std::string& name) {
    SkeletonNode& n = scene_->addChild(SkeletonNode::create(twoColorAsset(skeleton(darks), name)));
    n.setPosition(32, 32);
    Drawn d{render(), test::renderer().lastFrameStats()};
    n.removeFromParent();
    return d;
  };
  const char* none[3] = {nullptr, nullptr, nullptr};
  const char* black[3] = {"000000", "000000", "000000"};
  const char* middle[3] = {nullptr, "ff0000", nullptr};
  const Drawn plain = draw(none, "plain"), blackDark = draw(black, "black-dark"), mixed = draw(middle, "mixed");

  EXPECT_EQ(plain.stats.drawCalls, 1);
  EXPECT_EQ(plain.stats.twoColorDrawCalls, 0);
  EXPECT_TRUE(test::nearRgb(test::pixelAt(plain.image, 12, 32), {128, 64, 32}, 3));  // grey x light
  EXPECT_TRUE(test::nearRgb(test::pixelAt(plain.image, 52, 32), {0, 0, 0}, 3));
  // A black dark colour adds nothing, so it stays on the plain path: same calls, same pixels.
  EXPECT_EQ(blackDark.stats.drawCalls, plain.stats.drawCalls);
  EXPECT_EQ(blackDark.stats.twoColorDrawCalls, 0);
  EXPECT_EQ(blackDark.stats.triangles, plain.stats.triangles);
  EXPECT_EQ(blackDark.image.pixels, plain.image.pixels);
  // A two-colour slot between plain ones splits the batch; its white texels still show the light.
  EXPECT_EQ(mixed.stats.drawCalls, 3);
  EXPECT_EQ(mixed.stats.twoColorDrawCalls, 1);
  EXPECT_EQ(mixed.image.pixels, plain.image.pixels);
}

}  // namespace
}  // namespace vel
