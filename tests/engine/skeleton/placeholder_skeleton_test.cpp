#include "engine/skeleton/placeholder_skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_library.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

std::string manifest() {
  return Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json").value_or("");
}

class PlaceholderSkeleton : public ::testing::Test {
 protected:
  void SetUp() override { SkeletonLibrary::setManifestText(manifest()); }
  void TearDown() override { SkeletonLibrary::setManifestText(std::nullopt); }
};

// Largest distance any bone's world origin or axis moves between two poses.
float poseChange(SkeletonAnimation& a, const SkeletonClip& anim, float t0, float t1) {
  Skeleton& sk = a.skeleton();
  auto at = [&](float t) {
    sk.setToSetupPose();
    anim.apply(sk, t);
    sk.updateWorldTransform();
    std::vector<Affine> w;
    for (const auto& b : sk.bones()) w.push_back(b.world);
    return w;
  };
  auto p = at(t0), q = at(t1);
  float most = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    most = std::max({most, std::fabs(p[i].tx - q[i].tx), std::fabs(p[i].ty - q[i].ty),
                     100 * std::fabs(p[i].a - q[i].a), 100 * std::fabs(p[i].b - q[i].b),
                     100 * std::fabs(p[i].d - q[i].d)});
  }
  return most;
}

TEST_F(PlaceholderSkeleton, CarriesEveryListedAnimationAndSlotWithVisibleMotion) {
  auto root = nlohmann::json::parse(manifest(), nullptr, false);
  ASSERT_TRUE(root.is_object());
  ASSERT_TRUE(root.contains("skeletons"));
  ASSERT_GE(root["skeletons"].size(), 4u);
  for (const auto& [file, entry] : root["skeletons"].items()) {
    SCOPED_TRACE(file);
    std::optional<PlaceholderPlan> plan = placeholderPlanFor(manifest(), file);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->animations.size(), entry["animations"].size());
    test::WarningLog log;
    SkeletonAnimation a(SkeletonLibrary::makePlaceholder(file, "x.atlas", 1));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    const SkeletonData& d = a.skeleton().data();
    for (const auto& name : plan->animations) {
      SCOPED_TRACE(name);
      const SkeletonClip* anim = d.findAnimation(name);
      ASSERT_NE(anim, nullptr);
      EXPECT_GE(anim->duration, 0.8f);
      EXPECT_LE(anim->duration, 2.0f);
      EXPECT_GT(poseChange(a, *anim, 0, anim->duration * 0.4f), 4.f);
    }
    for (const auto& group : plan->slots) {
      for (const auto& slot : group.names) {
        SCOPED_TRACE(slot);
        int s = d.findSlot(slot);
        ASSERT_GE(s, 0);
        EXPECT_EQ(d.bones[static_cast<size_t>(d.slots[static_cast<size_t>(s)].bone)].name, group.bone);
      }
    }
  }
}

TEST_F(PlaceholderSkeleton, GameNamesArePresent) {
  struct Case {
    const char* file;
    std::vector<const char*> animations, slots, absent;
  };
  const Case cases[] = {
      {"Pet Dress Up.json", {"Ideal 1", "Ideal 4"},
       {"Glass 1", "Glass 15", "Dress 8 Left Hand", "Dress 10 Right Hand", "Dress 9", "Head accessory 3", "Tie 15"},
       {"Dress 9 Right Hand", "Dress 9 Left Hand", "Glass 16", "Glass 0"}},
      {"Pat care.json", {"1_dirt body Bath", "0_ideal3", "6_Sleep Start", "8_Ball play 4", "9_Toy 6", "11_Eating"}, {}, {}},
      {"Skate Ch Doll Spine.json", {"1_Ideal", "2_Fall Down", "4_Get up"}, {}, {}},
      {"catch the fruit view.json", {"1_Ideal Happy", "2_Ideal Sad"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto asset = SkeletonLibrary::makePlaceholder(c.file, "", 1);
    for (const char* n : c.animations) EXPECT_NE(asset->data->findAnimation(n), nullptr) << n;
    for (const char* n : c.slots) EXPECT_GE(asset->data->findSlot(n), 0) << n;
    for (const char* n : c.absent) EXPECT_EQ(asset->data->findSlot(n), -1) << n;
  }
}

TEST_F(PlaceholderSkeleton, FallDownEndsLyingOnTheSide) {
  SkeletonAnimation girl(SkeletonLibrary::makePlaceholder("Skate Ch Doll Spine.json", "", 1));
  girl.setAnimation(0, "2_Fall Down", false);
  girl.update(5);
  girl.drawData();
  const Bone& root = girl.skeleton().bones()[0];
  float angle = std::fabs(std::atan2(root.world.b, root.world.a)) * 180.f / 3.14159265f;
  EXPECT_GT(angle, 60.f);
  girl.setAnimation(0, "4_Get up", false);
  girl.update(5);
  girl.drawData();
  EXPECT_NEAR(girl.skeleton().bones()[0].world.b, 0, 1e-3f);
}

TEST_F(PlaceholderSkeleton, OutfitSlotShowsAndHidesThroughItsColour) {
  SkeletonAnimation dog = SkeletonAnimation::create("Pet Dress Up.json", "Pet Dress Up.atlas", 1);
  ASSERT_TRUE(dog.isPlaceholder());
  ASSERT_TRUE(dog.setAnimation(0, "Ideal 1", true));
  const auto& data = dog.skeleton().data();
  for (const auto& slot : data.slots)
    if (slot.name.find(' ') != std::string::npos) dog.setSlotColor(slot.name, {1, 1, 1, 0});
  size_t bare = dog.drawData().items.size();
  ASSERT_TRUE(dog.setSlotColor("Glass 3", {1, 1, 1, 1}));
  dog.update(0.3f);
  const SkeletonDrawData& d = dog.drawData();
  ASSERT_EQ(d.items.size(), bare + 1);
  const SkeletonDrawItem& glass = d.items.back();
  EXPECT_EQ(glass.slot, data.findSlot("Glass 3"));
  EXPECT_EQ(glass.vertexCount, 4u);
  // The box sits on the head, above the body.
  EXPECT_GT(d.vertices[glass.firstVertex].y, 300.f);

  // Its page region is painted: a box with an edge and, with the font, a darker label.
  const Image* page = dog.asset().generatedPage(glass.page);
  ASSERT_NE(page, nullptr);
  const AtlasRegion& r = dog.asset().atlas.regions()[static_cast<size_t>(dog.asset().atlas.findRegion("Glass 3"))];
  int inside = 0, distinct = 0;
  const uint8_t* centre = page->at(r.x + r.width / 2, r.y + 1);
  for (int y = 1; y < r.height - 1; ++y)
    for (int x = 1; x < r.width - 1; ++x) {
      const uint8_t* p = page->at(r.x + x, r.y + y);
      inside += p[3] == 255;
      distinct += p[0] != centre[0];
    }
  EXPECT_EQ(inside, (r.width - 2) * (r.height - 2));
  EXPECT_GT(distinct, 0);

  dog.setSlotColor("Glass 3", {1, 1, 1, 0});
  EXPECT_EQ(dog.drawData().items.size(), bare);
}

// Small outfit pieces show their number large enough to read: the label's ink spans most of the
// box's height, not a thin line of tiny text.
TEST_F(PlaceholderSkeleton, SmallPiecesShowTheirNumberLarge) {
  if (!Files::existsOnDisk("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no label font";
  SkeletonAnimation dog = SkeletonAnimation::create("Pet Dress Up.json", "Pet Dress Up.atlas", 1);
  dog.drawData();
  const Image* page = dog.asset().generatedPage(0);
  ASSERT_NE(page, nullptr);
  for (const char* piece : {"Tie 12", "Head accessory 12", "Glass 12", "Dress 12"}) {
    SCOPED_TRACE(piece);
    const int index = dog.asset().atlas.findRegion(piece);
    ASSERT_GE(index, 0);
    const AtlasRegion& r = dog.asset().atlas.regions()[static_cast<size_t>(index)];
    const uint8_t* fill = page->at(r.x + 1, r.y + 1);
    int inkRows = 0;
    for (int y = 1; y < r.height - 1; ++y) {
      bool ink = false;
      for (int x = 1; x < r.width - 1; ++x) ink = ink || page->at(r.x + x, r.y + y)[0] < fill[0] / 2;
      inkRows += ink;
    }
    EXPECT_GE(inkRows, 9) << "of " << r.height << " rows";
  }
}

TEST(PlaceholderPlan, PatternsListsAndBrokenManifests) {
  const char* text = R"({"pictures": [], "skeletons": {"a.json": {"figure": "girl", "animations": ["x"],
      "slots": [{"bone": "head", "names": "Hat %d", "from": 2, "to": 5, "except": [4]},
                {"bone": "body", "names": ["Scarf", 3, "Belt"], "at": [1, 2], "size": [3, 4], "color": "#ff000080"}]}}})";
  auto plan = placeholderPlanFor(text, "a.json");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->figure, "girl");
  EXPECT_EQ(plan->slotNames(), (std::vector<std::string>{"Hat 2", "Hat 3", "Hat 5", "Scarf", "Belt"}));
  EXPECT_EQ(plan->slots[1].at, (Vec2{1, 2}));
  EXPECT_NEAR(plan->slots[1].color.a, 128.f / 255, 1e-4f);
  EXPECT_FALSE(placeholderPlanFor(text, "b.json"));
  EXPECT_FALSE(placeholderPlanFor("{\"skeletons\": [", "a.json"));
  EXPECT_FALSE(placeholderPlanFor("{\"pictures\": []}", "a.json"));
}

}  // namespace
}  // namespace vel
