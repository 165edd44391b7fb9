#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

constexpr float kEps = 1e-3f;

// The pose fixtures, posed from the whole setup pose (slots too) and failing the test for an
// unknown animation.
struct Rig : test::FixtureRig {
  explicit Rig(const char* json, const char* atlasName = "rig.atlas") : FixtureRig(json, atlasName) {}
  void pose(const char* animation, float time) {
    skeleton.setToSetupPose();
    ASSERT_TRUE(FixtureRig::pose(animation, time)) << animation;
  }
};

using test::worldRotation;

TEST(SkeletonPose, BoneWorldTransformsFollowTimelinesAndCurves) {
  // s = 0.25 on the symmetric ease (0.25, 0) (0.75, 1) is time 0.2265625 and value 0.15625.
  constexpr float kEaseTime = 0.2265625f, kEaseValue = 0.15625f;
  struct Case {
    const char* file;
    const char* animation;
    float time;
    const char* bone;
    float x, y, rotation;
  };
  const float h = 50.f * std::sqrt(0.5f);
  const Case cases[] = {
      {"rig38.json", "turn", 0, "hand", 60, 0, 0},
      {"rig38.json", "turn", 0.5f, "hand", 10 + h, h, 45},
      {"rig38.json", "turn", 1, "hand", 10, 50, 90},
      {"rig38.json", "turn", 5, "hand", 10, 50, 90},          // held after the last key
      {"rig38.json", "turn", 1, "badge", 10, 20, 0},          // follows the arm's position only
      {"rig38.json", "wrap", 0.5f, "hand", -40, 0, 180},      // 170 to -170 the short way
      {"rig38.json", "steps", 0.5f, "arm", 10, 0, 0},         // stepped: first key until the second
      {"rig38.json", "steps", 1, "arm", 20, 20, 0},
      {"rig38.json", "ease", kEaseTime, "hand", 10 + 50 * (1 + kEaseValue), 0, 0},
      {"rig4.json", "turn", 0.5f, "hand", 10 + h, h, 45},
      {"rig4.json", "turn", kEaseTime, "arm", 10, 0, 90 * kEaseValue},
      {"rig4.json", "turn", 1, "badge", 10, 20, 0},
      {"rig4.json", "slide", kEaseTime, "arm", 10 + 10 * kEaseValue, 20 * kEaseTime, 0},  // own curve per value
      {"rig4.json", "split", 0.5f, "hand", 64, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.animation + " @" + std::to_string(c.time) + " " + c.bone);
    Rig rig(c.file);
    rig.pose(c.animation, c.time);
    const Bone& b = rig.bone(c.bone);
    EXPECT_NEAR(b.world.tx, c.x, kEps);
    EXPECT_NEAR(b.world.ty, c.y, kEps);
    float r = worldRotation(b);
    if (c.rotation == 180) r = std::fabs(r);
    EXPECT_NEAR(r, c.rotation, 1e-2f);
  }
}

TEST(SkeletonPose, ScaleTimelinesMultiplyTheSetupScale) {
  Rig rig("rig38.json");
  rig.pose("ease", 0.5f);
  EXPECT_NEAR(rig.bone("arm").world.a, 1.5f, kEps);
  EXPECT_NEAR(rig.bone("arm").world.d, 2.0f, kEps);
  Rig four("rig4.json");
  four.pose("split", 0.5f);
  EXPECT_NEAR(four.bone("arm").world.d, 2.0f, kEps);
  EXPECT_NEAR(four.bone("arm").world.tx, 14.f, kEps);
}

TEST(SkeletonPose, RegionQuadsCarryOffsetsRotatedUvsColourAndBlend) {
  Rig rig("rig38.json");
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  ASSERT_EQ(d.items.size(), 3u);
  EXPECT_EQ(d.indices.size(), 18u);

  const SkeletonDrawItem* body = rig.item(d, "body");
  ASSERT_NE(body, nullptr);
  // 24 x 16 attachment at (0, 8); the packed 20 x 10 part sits 1 right and 2 up inside it.
  const SkeletonVertex* v = &d.vertices[body->firstVertex];
  const float corners[4][4] = {{-11, 2, 2.f / 128, 12.f / 64}, {-11, 12, 2.f / 128, 2.f / 64},
                               {9, 12, 22.f / 128, 2.f / 64}, {9, 2, 22.f / 128, 12.f / 64}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, corners[i][0], kEps);
    EXPECT_NEAR(v[i].y, corners[i][1], kEps);
    EXPECT_NEAR(v[i].u, corners[i][2], 1e-6f);
    EXPECT_NEAR(v[i].v, corners[i][3], 1e-6f);
  }

  const SkeletonDrawItem* arm = rig.item(d, "arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->color, (Color4F{1, 0, 0, 1}));
  // The region is stored turned, so the quad's bottom-left samples the page's bottom-right.
  const SkeletonVertex* a = &d.vertices[arm->firstVertex];
  EXPECT_NEAR(a[0].x, 10, kEps);
  EXPECT_NEAR(a[0].y, -4, kEps);
  EXPECT_NEAR(a[0].u, 38.f / 128, 1e-6f);
  EXPECT_NEAR(a[0].v, 42.f / 64, 1e-6f);
  EXPECT_NEAR(a[2].x, 50, kEps);
  EXPECT_NEAR(a[2].u, 30.f / 128, 1e-6f);
  EXPECT_NEAR(a[2].v, 2.f / 64, 1e-6f);

  EXPECT_EQ(rig.item(d, "hat")->blend, SkeletonBlend::Additive);
  EXPECT_EQ(rig.item(d, "body")->blend, SkeletonBlend::Normal);
}

TEST(SkeletonPose, WeightedAndUnweightedMeshVertices) {
  Rig rig("rig4.json");
  struct Case {
    const char* animation;
    float time;
    float band[3][2];
  };
  const Case cases[] = {
      {"turn", 0, {{10, 0}, {40, 5}, {65, 5}}},
      {"turn", 1, {{10, 0}, {5, 30}, {5, 55}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    rig.pose(c.animation, c.time);
    SkeletonDrawData d;
    rig.skeleton.buildDrawData(d);
    const SkeletonDrawItem* band = rig.item(d, "band");
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->vertexCount, 3u);
    ASSERT_EQ(band->indexCount, 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(d.vertices[band->firstVertex + static_cast<uint32_t>(i)].x, c.band[i][0], kEps) << i;
      EXPECT_NEAR(d.vertices[band->firstVertex + static_cast<uint32_t>(i)].y, c.band[i][1], kEps) << i;
    }
  }
  rig.pose("turn", 0);
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  const SkeletonDrawItem* blade = rig.item(d, "blade");
  ASSERT_NE(blade, nullptr);
  const SkeletonVertex* v = &d.vertices[blade->firstVertex];
  // Unweighted: bone space (0, 4) on the arm at x 10; uv (0, 0) of the turned region.
  EXPECT_NEAR(v[0].x, 10, kEps);
  EXPECT_NEAR(v[0].y, 4, kEps);
  EXPECT_NEAR(v[0].u, 30.f / 128, 1e-6f);
  EXPECT_NEAR(v[0].v, 42.f / 64, 1e-6f);
  EXPECT_NEAR(v[2].u, 38.f / 128, 1e-6f);
  EXPECT_NEAR(v[2].v, 2.f / 64, 1e-6f);
  EXPECT_EQ(std::vector<uint16_t>(d.indices.begin() + blade->firstIndex,
                                  d.indices.begin() + blade->firstIndex + blade->indexCount),
            (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
}

TEST(SkeletonPose, LinkedMeshSharesItsParentsGeometry) {
  Rig rig("rig4.json");
  ASSERT_TRUE(rig.skeleton.setAttachment("blade", "ghost"));
  rig.skeleton.updateWorldTransform();
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  const SkeletonDrawItem* blade = rig.item(d, "blade");
  ASSERT_NE(blade, nullptr);
  EXPECT_EQ(blade->vertexCount, 4u);
  EXPECT_NEAR(d.vertices[blade->firstVertex].u, 2.f / 128, 1e-6f);  // hat region, not turned
}

TEST(SkeletonPose, SlotColourAttachmentAndDrawOrderKeys) {
  Rig rig("rig38.json");
  SkeletonDrawData d;
  auto slotsDrawn = [&] {
    std::vector<int> s;
    for (const auto& i : d.items) s.push_back(i.slot);
    return s;
  };

  rig.pose("tint", 0.5f);
  rig.skeleton.buildDrawData(d);
  ASSERT_NE(rig.item(d, "arm"), nullptr);
  Color4F c = rig.item(d, "arm")->color;
  EXPECT_NEAR(c.r, 0.5f, kEps);
  EXPECT_NEAR(c.g, 0, kEps);
  EXPECT_NEAR(c.b, 0.5f, kEps);
  EXPECT_NEAR(c.a, 0.5f, kEps);
  rig.pose("tint", 1);
  rig.skeleton.buildDrawData(d);
  EXPECT_EQ(rig.item(d, "arm"), nullptr);  // alpha 0 draws nothing

  int hat = rig.skeleton.findSlot("hat");
  int hat2 = rig.skeleton.findAttachment(hat, "hat2");
  rig.pose("swap", 0.25f);  // before the first key: setup attachment
  EXPECT_EQ(rig.skeleton.slots()[static_cast<size_t>(hat)].attachment, rig.skeleton.findAttachment(hat, "hat"));
  rig.pose("swap", 0.6f);
  EXPECT_EQ(rig.skeleton.slots()[static_cast<size_t>(hat)].attachment, -1);
  rig.pose("swap", 1);
  EXPECT_EQ(rig.skeleton.slots()[static_cast<size_t>(hat)].attachment, hat2);

  rig.pose("reorder", 0.25f);
  rig.skeleton.buildDrawData(d);
  EXPECT_EQ(slotsDrawn(), (std::vector<int>{0, 1, 2}));
  rig.pose("reorder", 0.5f);
  rig.skeleton.buildDrawData(d);
  EXPECT_EQ(slotsDrawn(), (std::vector<int>{1, 2, 0}));
  // Event keys count for the length.
  EXPECT_FLOAT_EQ(rig.data->findAnimation("reorder")->duration, 1.5f);
}

TEST(SkeletonPose, NewerSlotTimelinesSetRgbaAndAlpha) {
  Rig rig("rig4.json");
  rig.pose("fade", 0.5f);
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  Color4F hat = rig.item(d, "hat")->color;
  EXPECT_NEAR(hat.r, 0.5f, kEps);
  EXPECT_NEAR(hat.g, 1, kEps);
  EXPECT_NEAR(hat.a, (1 + 128.f / 255) / 2, kEps);
  EXPECT_NEAR(rig.item(d, "blade")->color.a, 0.5f, kEps);
}

TEST(SkeletonPose, NamedSkinReplacesDefaultAttachments) {
  Rig rig("rig4.json");
  test::WarningLog log;
  ASSERT_TRUE(rig.skeleton.setSkin("alt"));
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  EXPECT_NEAR(d.vertices[rig.item(d, "hat")->firstVertex + 1].u, 40.f / 128, 1e-6f);  // hat_alt
  EXPECT_NE(rig.item(d, "blade"), nullptr);  // still from the default skin
  EXPECT_FALSE(rig.skeleton.setSkin("nope"));
  EXPECT_EQ(log.count("nope"), 1u);
}

TEST(SkeletonPose, UnknownSlotWarnsOnceAndChangesNothing) {
  Rig rig("rig38.json");
  test::WarningLog log;
  EXPECT_FALSE(rig.skeleton.setSlotColor("Glass 99", {1, 1, 1, 0}));
  EXPECT_FALSE(rig.skeleton.setSlotColor("Glass 99", {1, 1, 1, 0}));
  EXPECT_FALSE(rig.skeleton.setAttachment("hat", "crown"));
  EXPECT_EQ(log.count("Glass 99"), 1u);
  EXPECT_EQ(log.count("crown"), 1u);
  SkeletonDrawData d;
  rig.skeleton.buildDrawData(d);
  EXPECT_EQ(d.items.size(), 3u);
}

TEST(SkeletonPose, BoundsEncloseVisibleAttachments) {
  Rig rig("rig38.json");
  Rect b = rig.skeleton.bounds();
  // body quad x -11..9, y 2..12; arm quad x 10..50, y -4..4; hat 16 x 16 around (60, 0).
  EXPECT_NEAR(b.minX(), -11, kEps);
  EXPECT_NEAR(b.maxX(), 68, kEps);
  EXPECT_NEAR(b.minY(), -8, kEps);
  EXPECT_NEAR(b.maxY(), 12, kEps);
  for (const char* s : {"body", "arm", "hat"}) rig.skeleton.setSlotColor(s, {1, 1, 1, 0});
  EXPECT_EQ(rig.skeleton.bounds(), Rect{});
}

}  // namespace
}  // namespace vel
