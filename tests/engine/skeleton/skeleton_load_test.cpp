#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_library.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

TEST(SkeletonJson, ReadsBothVersionsStructure) {
  Atlas atlas = test::fixtureAtlas("rig.atlas");
  for (const char* file : {"rig38.json", "rig4.json"}) {
    SCOPED_TRACE(file);
    test::WarningLog log;
    SkeletonData d = parseSkeletonJson(test::fixture(file), &atlas, 1, file);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(d.unsupported.empty());
    ASSERT_EQ(d.bones.size(), 4u);
    EXPECT_EQ(d.bones[2].parent, 1);
    EXPECT_EQ(d.bones[3].inherit, BoneInherit::OnlyTranslation);
    EXPECT_FLOAT_EQ(d.bones[1].length, 50);
    ASSERT_EQ(d.slots.size(), 3u);
    ASSERT_GE(d.defaultSkin, 0);
    EXPECT_FLOAT_EQ(d.width, 100);
  }
  SkeletonData v38 = parseSkeletonJson(test::fixture("rig38.json"), &atlas, 1, "rig38");
  // Bounding boxes and clipping are kept.
  int hat = v38.findSlot("hat");
  const Skin& skin = v38.skins[static_cast<size_t>(v38.defaultSkin)];
  EXPECT_GE(skin.find(hat, "hat2"), 0);
  ASSERT_GE(skin.find(hat, "hitbox"), 0);
  EXPECT_EQ(v38.attachments[static_cast<size_t>(skin.find(hat, "hitbox"))].type, Attachment::Type::BoundingBox);
  ASSERT_GE(skin.find(hat, "cut"), 0);
  EXPECT_EQ(v38.attachments[static_cast<size_t>(skin.find(hat, "cut"))].type, Attachment::Type::Clipping);
  EXPECT_EQ(v38.slots[1].color, (Color4F{1, 0, 0, 1}));
}

TEST(SkeletonJson, ScaleAppliesToLengthsPositionsAndTranslations) {
  Atlas atlas = test::fixtureAtlas("rig.atlas");
  auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(test::fixture("rig38.json"), &atlas, 0.5f, "s"));
  EXPECT_FLOAT_EQ(data->bones[1].x, 5);
  EXPECT_FLOAT_EQ(data->bones[1].length, 25);
  Skeleton sk(data);
  data->findAnimation("steps")->apply(sk, 1);
  EXPECT_FLOAT_EQ(sk.bones()[1].x, 10);  // 5 + 10 * 0.5
  EXPECT_FLOAT_EQ(sk.bones()[1].y, 10);
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.bounds().maxX(), 39, 1e-3f);  // hat: 4 each side of x 35
}

TEST(SkeletonJson, MalformedOrTruncatedTextGivesAnEmptySkeletonAndAWarning) {
  std::string good = test::fixture("rig4.json");
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"open brace", "{"},
      {"half a file", good.substr(0, good.size() / 2)},
      {"array root", "[1, 2, 3]"},
      {"null root", "null"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
  };
  Atlas atlas = test::fixtureAtlas("rig.atlas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WarningLog log;
    auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(c.text, &atlas, 1, "broken.json"));
    EXPECT_TRUE(data->empty());
    EXPECT_EQ(log.count("broken.json"), 1u);
    SkeletonAnimation anim(std::make_shared<SkeletonAsset>(SkeletonAsset{"broken.json", "", false, data, atlas, {}}));
    EXPECT_FALSE(anim.setAnimation(0, "turn", true));
    anim.update(0.1f);
    EXPECT_TRUE(anim.drawData().items.empty());
    EXPECT_EQ(anim.boundingBox(), Rect{});
  }
}

TEST(SkeletonJson, EveryCutOfAFileLoadsOrStaysEmptyWithoutCrashing) {
  Atlas atlas = test::fixtureAtlas("rig.atlas");
  for (const char* file : {"rig38.json", "rig4.json"}) {
    std::string good = test::fixture(file);
    test::WarningLog log;
    for (size_t cut = 0; cut <= good.rfind('}'); cut += 5) {
      auto data = std::make_shared<const SkeletonData>(parseSkeletonJson(good.substr(0, cut), &atlas, 1, file));
      Skeleton sk(data);
      AnimationState st(data);
      st.setAnimation(0, "turn", true);
      st.update(0.3f);
      st.apply(sk);
      sk.updateWorldTransform();
      SkeletonDrawData d;
      sk.buildDrawData(d);
      EXPECT_TRUE(data->empty()) << cut;  // a cut file is never valid JSON
    }
  }
}

TEST(SkeletonJson, WrongTypesAndUnknownNamesAreTolerated) {
  const char* text = R"({
    "skeleton": {"spine": 4},
    "bones": [{"name": "root", "x": "ten", "rotation": [1]}, {"name": "lost", "parent": "nobody"}, {"x": 3}, 7],
    "slots": [{"name": "a", "bone": "root", "color": "zz0000ff", "attachment": 5}, {"name": "b", "bone": "ghost"}],
    "skins": [{"name": "default", "attachments": {"a": {"r": {"width": "wide", "height": 4}}, "c": {}}}],
    "animations": {
      "go": {"bones": {"root": {"rotate": [{"time": "soon", "value": 5}, 3], "wobble": []}, "ghost": {}},
             "slots": {"a": {"rgba": "red"}}, "drawOrder": [{"offsets": [{"slot": "nobody", "offset": 1}]}]},
      "odd": 12
    },
    "future": {"anything": true}
  })";
  test::WarningLog log;
  SkeletonData d = parseSkeletonJson(text, nullptr, 1, "odd.json");
  ASSERT_EQ(d.bones.size(), 1u);
  EXPECT_EQ(d.bones[0].x, 0);
  ASSERT_EQ(d.slots.size(), 1u);
  EXPECT_EQ(d.slots[0].color, Color4F{});
  ASSERT_NE(d.findAnimation("go"), nullptr);
  ASSERT_NE(d.findAnimation("odd"), nullptr);
  EXPECT_EQ(d.findAnimation("go")->boneTimelines.size(), 1u);
  EXPECT_GE(log.count("nobody"), 1u);
  EXPECT_GE(log.count("ghost"), 1u);
  auto data = std::make_shared<const SkeletonData>(std::move(d));
  Skeleton sk(data);
  data->findAnimation("go")->apply(sk, 0.5f);
  EXPECT_FLOAT_EQ(sk.bones()[0].rotation, 5);
}

class SkeletonLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vel_skeleton_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_ = Files::instance().searchPaths();
    Files::instance().setSearchPaths({test::fixtureDir(), dir_.string()});
    SkeletonLibrary::setManifestText(std::string(R"({"skeletons": {}})"));
  }
  void TearDown() override {
    Files::instance().setSearchPaths(saved_);
    SkeletonLibrary::setManifestText(std::nullopt);
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  std::filesystem::path dir_;
  std::vector<std::string> saved_;
};

TEST_F(SkeletonLibraryTest, LoadsFilesThroughTheSearchFoldersAndShares) {
  auto a = SkeletonLibrary::load("rig38.json", "rig.atlas", 1);
  EXPECT_FALSE(a->placeholder);
  EXPECT_EQ(a->data->bones.size(), 4u);
  EXPECT_EQ(a->atlas.pages()[0].name, "rig.png");
  EXPECT_EQ(a->generatedPage(0), nullptr);
  EXPECT_EQ(SkeletonLibrary::load("rig38.json", "rig.atlas", 1), a);
  EXPECT_NE(SkeletonLibrary::load("rig38.json", "rig.atlas", 2), a);
}

TEST_F(SkeletonLibraryTest, MissingFilesGiveAPlaceholderWithOneWarningPerName) {
  test::WarningLog log;
  auto a = SkeletonLibrary::load("Nowhere.json", "Nowhere.atlas", 1);
  auto b = SkeletonLibrary::load("Nowhere.json", "Nowhere.atlas", 0.5f);
  EXPECT_TRUE(a->placeholder);
  EXPECT_FALSE(a->data->empty());
  ASSERT_NE(a->generatedPage(0), nullptr);
  EXPECT_NE(a->data->findAnimation("idle"), nullptr);
  EXPECT_EQ(log.count("Nowhere.json is missing"), 1u);
  EXPECT_TRUE(b->placeholder);
  // The json present but its atlas missing also falls back.
  EXPECT_TRUE(SkeletonLibrary::load("rig38.json", "Nowhere.atlas", 1)->placeholder);
}

TEST_F(SkeletonLibraryTest, PageWithoutSizeTakesItFromThePictureHeader) {
  std::string atlas = test::fixture("rig.atlas");
  atlas.replace(atlas.find("rig.png"), 7, "nosize.png");
  atlas.erase(atlas.find("size: 128,64\n"), 13);
  write("nosize.atlas", atlas);
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x20", 16);
  write("nosize.png", png);
  auto a = SkeletonLibrary::load("rig38.json", "nosize.atlas", 1);
  ASSERT_EQ(a->atlas.pages()[0].width, 64);
  ASSERT_EQ(a->atlas.pages()[0].height, 32);
  Skeleton sk(a->data);
  SkeletonDrawData d;
  sk.buildDrawData(d);
  ASSERT_FALSE(d.items.empty());
  EXPECT_FLOAT_EQ(d.vertices[1].u, 2.f / 64);  // body quad's top-left
  EXPECT_FLOAT_EQ(d.vertices[1].v, 2.f / 32);
}

TEST_F(SkeletonLibraryTest, MalformedAtlasOrJsonGivesAnEmptySkeleton) {
  write("bad.atlas", "p.png\nsize: 8, 8\nr\n  xy: ?, ?\n");
  write("bad.json", test::fixture("rig38.json").substr(0, 300));
  struct Case {
    const char* json;
    const char* atlas;
  };
  for (const Case& c : {Case{"rig38.json", "bad.atlas"}, Case{"bad.json", "rig.atlas"}}) {
    SCOPED_TRACE(std::string(c.json) + " " + c.atlas);
    test::WarningLog log;
    SkeletonAnimation anim = SkeletonAnimation::create(c.json, c.atlas, 1);
    EXPECT_FALSE(anim.isPlaceholder());
    EXPECT_TRUE(anim.skeleton().data().empty());
    EXPECT_GE(log.lines.size(), 1u);
    EXPECT_FALSE(anim.setAnimation(0, "turn", true));
    EXPECT_TRUE(anim.drawData().items.empty());
  }
}

}  // namespace
}  // namespace vel
