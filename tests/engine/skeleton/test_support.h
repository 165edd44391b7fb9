#pragma once
// Fixture loading and warning capture shared by the skeleton tests.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"

namespace vel::test {

inline std::string fixtureDir() { return std::string(VELMIRA_SOURCE_DIR) + "/tests/fixtures/skeleton/"; }

inline std::string fixture(std::string_view name) {
  return Files::readWholeFile(fixtureDir() + std::string(name)).value_or(std::string{});
}

inline Atlas fixtureAtlas(std::string_view name) { return Atlas::parse(fixture(name), name).value_or(Atlas{}); }

// A fixture skeleton posed one animation at a time from the setup pose.
struct FixtureRig {
  explicit FixtureRig(const char* json, const char* atlasName = "features.atlas")
      : atlas(fixtureAtlas(atlasName)),
        data(std::make_shared<const SkeletonData>(parseSkeletonJson(fixture(json), &atlas, 1, json))),
        skeleton(data) {}

  // False (and nothing posed) for an unknown animation.
  bool pose(const char* animation, float time) {
    skeleton.setBonesToSetupPose();
    const SkeletonClip* a = data->findAnimation(animation);
    if (!a) return false;
    a->apply(skeleton, time);
    skeleton.updateWorldTransform();
    return true;
  }
  const Bone& bone(const char* name) const {
    static const Bone none;
    int i = skeleton.findBone(name);
    return i < 0 ? none : skeleton.bones()[static_cast<size_t>(i)];
  }
  const SkeletonDrawItem* item(const SkeletonDrawData& d, const char* slot) const {
    int s = skeleton.findSlot(slot);
    for (const auto& i : d.items)
      if (i.slot == s) return &i;
    return nullptr;
  }

  Atlas atlas;
  std::shared_ptr<const SkeletonData> data;
  Skeleton skeleton;
};

inline float worldRotation(const Bone& b) { return std::atan2(b.world.b, b.world.a) * 180.f / 3.14159265f; }
// Where a bone's tip (its length along its x axis) is in skeleton space.
inline Vec2 tipOf(const Bone& b, float length) { return b.world.apply({length, 0}); }

// Warnings logged while alive; also forgets earlier warn-once keys.
class WarningLog {
 public:
  WarningLog() {
    log::resetWarnOnce();
    log::setSink([this](log::Level l, std::string_view t) {
      if (l == log::Level::Warning) lines.emplace_back(t);
    });
  }
  ~WarningLog() { log::setSink({}); }
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;

  size_t count(std::string_view needle) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

}  // namespace vel::test
