#pragma once
// Shared, read-only description of a skeleton: bones, slots, skins, attachments, animations.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/skeleton/animation.h"

namespace vel {

enum class SkeletonBlend : uint8_t { Normal, Additive, Multiply, Screen };
enum class BoneInherit : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
  std::string name;
  int parent = -1;  // parents come before their children
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;  // degrees, counter-clockwise
  BoneInherit inherit = BoneInherit::Normal;
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color4F color;
  std::string attachment;  // setup attachment name, empty for none
  SkeletonBlend blend = SkeletonBlend::Normal;
};

// One bone influence of a weighted mesh vertex: position in that bone's space.
struct BoneInfluence {
  int bone = 0;
  float x = 0, y = 0, weight = 0;
};

struct Attachment {
  enum class Type : uint8_t { Region, Mesh };
  Type type = Type::Region;
  std::string name, path;
  int page = -1;  // atlas page, -1 when the region is missing (nothing is drawn)
  Color4F color;
  // Region: corners bottom-left, top-left, top-right, bottom-right in bone space.
  std::array<Vec2, 4> corners{};
  // Mesh: vertexCount vertices; unweighted ones are `positions` in the slot bone's space,
  // weighted ones take influenceCounts[i] entries of `influences` in turn.
  int vertexCount = 0;
  int hullLength = 0;
  std::vector<Vec2> positions;
  std::vector<uint8_t> influenceCounts;
  std::vector<BoneInfluence> influences;
  std::vector<uint16_t> triangles;
  std::vector<float> regionUvs;  // as the file gives them, 0..1 over the original picture
  // Page uvs: four for a region (corner order), one per vertex for a mesh.
  std::vector<Vec2> uvs;

  bool weighted() const { return !influenceCounts.empty(); }
};

struct Skin {
  std::string name;
  // Per slot index: attachment name -> index into SkeletonData::attachments.
  std::vector<std::vector<std::pair<std::string, int>>> slots;
  int find(int slot, std::string_view attachment) const;
  void add(int slot, std::string attName, int attachment);
};

struct SkeletonData {
  std::string name;     // the file it came from, for messages
  std::string version;  // "3.8.99", "4.1.23", ...
  float x = 0, y = 0, width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Attachment> attachments;
  std::vector<Skin> skins;
  int defaultSkin = -1;
  std::vector<SkeletonClip> animations;

  bool empty() const { return bones.empty(); }
  int findBone(std::string_view n) const;
  int findSlot(std::string_view n) const;
  int findSkin(std::string_view n) const;
  const SkeletonClip* findAnimation(std::string_view n) const;
};

}  // namespace vel
