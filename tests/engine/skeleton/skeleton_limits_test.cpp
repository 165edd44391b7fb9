// What a hostile or careless file is cut to, and the one line naming what is left out.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/skeleton/test_support.h"

namespace vel {
namespace {

std::string chainOfBones(int n) {
  std::string bones = R"({"name": "b0"})", slots;
  for (int i = 1; i < n; ++i)
    bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + R"(", "x": 1})";
  for (int i = 0; i < n; ++i)
    slots += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i) + R"(", "bone": "b)" + std::to_string(i) + R"("})";
  return R"({"skeleton": {"spine": "4.1.20"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
         R"(], "animations": {"wave": {"bones": {"b1499": {"rotate": [{"value": 5}]}}}}})";
}

// A mesh of `n` vertices in a fan of n - 2 triangles.
std::string mesh(int n) {
  std::string uvs, verts, tris;
  for (int i = 0; i < n; ++i) {
    uvs += std::string(i ? "," : "") + "0,0";
    verts += std::string(i ? "," : "") + std::to_string(i) + ",0";
    if (i >= 2) tris += std::string(tris.empty() ? "" : ",") + "0," + std::to_string(i - 1) + "," + std::to_string(i);
  }
  return R"({"type": "mesh", "uvs": [)" + uvs + R"(], "vertices": [)" + verts + R"(], "triangles": [)" + tris + "]}";
}

TEST(SkeletonLimits, BonesAndSlotsBeyondTheCapAreDroppedWithOneWarningEach) {
  test::WarningLog log;
  SkeletonData d = parseSkeletonJson(chainOfBones(1500), nullptr, 1, "chain");
  EXPECT_EQ(d.bones.size(), static_cast<size_t>(SkeletonLimits::kBones));
  EXPECT_EQ(d.slots.size(), static_cast<size_t>(SkeletonLimits::kSlots));
  EXPECT_EQ(log.count("bones"), 1u);
  EXPECT_EQ(log.count("slots"), 1u);
  EXPECT_EQ(log.lines.size(), 2u) << log.lines.back();  // no line per dropped slot or key
  ASSERT_EQ(d.animations.size(), 1u);
  Skeleton sk(std::make_shared<const SkeletonData>(std::move(d)));
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.bones().back().world.tx, 999, 1e-2f);
}

TEST(SkeletonLimits, OversizedMeshesAreDroppedWithOneWarning) {
  const std::string json = R"({"skeleton": {"spine": "4.1.20"}, "bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"}],
    "skins": [{"name": "default", "attachments": {"a": {"big": )" + mesh(SkeletonLimits::kMeshVertices + 1) +
                           R"(}, "b": {"big": )" + mesh(SkeletonLimits::kMeshVertices + 10) + R"(}, "c": {"small": )" +
                           mesh(SkeletonLimits::kMeshVertices) + "}}}]}";
  test::WarningLog log;
  SkeletonData d = parseSkeletonJson(json, nullptr, 1, "meshes");
  EXPECT_EQ(log.count("vertices"), 1u);
  EXPECT_EQ(log.count("malformed"), 0u);
  ASSERT_EQ(d.attachments.size(), 1u);  // only the one at the cap
  EXPECT_EQ(d.attachments[0].vertexCount, SkeletonLimits::kMeshVertices);
}

TEST(SkeletonLimits, UnsupportedFeaturesAreNamedOnceInOneLine) {
  const char* json = R"({"skeleton": {"spine": "4.2.11"}, "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
    "slots": [{"name": "s", "bone": "b", "dark": "ff0000"}],
    "slider": [{"name": "later"}],
    "skins": [{"name": "default", "attachments": {"s": {"pt": {"type": "spring"}, "pt2": {"type": "spring"}}}}]})";
  test::WarningLog log;
  SkeletonData d = parseSkeletonJson(json, nullptr, 1, "odd");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "skeleton odd: drawn without what this runtime does not support: \"spring\" attachments, "
                          "slider constraints");
  EXPECT_EQ(d.unsupported.size(), 2u);
}

}  // namespace
}  // namespace vel
