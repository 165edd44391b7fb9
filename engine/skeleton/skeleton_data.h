#pragma once
// Shared, read-only description of a skeleton: bones, slots, skins, attachments, constraints,
// events and animations.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/skeleton/animation.h"

namespace vel {

enum class SkeletonBlend : uint8_t { Normal, Additive, Multiply, Screen };
enum class BoneInherit : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

// Most a file may hold; beyond them the rest is dropped with one warning each, so a hostile or
// broken export cannot slow every frame without bound.
struct SkeletonLimits {
  static constexpr int kBones = 1000;
  static constexpr int kSlots = 1000;
  static constexpr int kConstraints = 500;
  static constexpr int kMeshVertices = 4096;        // per mesh or bounding box
  static constexpr int kPathVertices = 300;         // per path (100 points)
  static constexpr int kClipVertices = 64;          // per clipping polygon
  static constexpr int kMeshTriangles = 8192;       // per mesh
  static constexpr int kMeshWeights = 16384;        // bone influences per mesh
  static constexpr int kTotalMeshVertices = 65536;  // over all attachments of the file
};

struct BoneData {
  std::string name;
  int parent = -1;  // parents come before their children
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;  // degrees, counter-clockwise
  BoneInherit inherit = BoneInherit::Normal;
  bool skinRequired = false;  // active only while the current skin lists it
};

struct SlotData {
  int bone = 0;
  SkeletonBlend blend = SkeletonBlend::Normal;
  bool hasDark = false;
  Color4F color;
  Color4F dark{0, 0, 0, 1};  // two-colour tint's dark colour (rgb), when hasDark
  std::string name;
  std::string attachment;  // setup attachment name, empty for none
};

// One bone influence of a weighted mesh vertex: position in that bone's space.
struct BoneInfluence {
  int bone = 0;
  float x = 0, y = 0, weight = 0;
};

// One picture of an attachment: the only one, or one step of a sequence.
struct AttachmentFrame {
  int page = -1;  // -1: region missing, nothing is drawn
  std::array<Vec2, 4> corners{};  // regions
  std::vector<Vec2> uvs;
};

struct Attachment {
  enum class Type : uint8_t { Region, Mesh, Path, Clipping, BoundingBox, Point };
  // What drawing reads for every slot comes first, to share cache lines.
  Type type = Type::Region;
  int page = -1;  // atlas page, -1 when the region is missing (nothing is drawn)
  Color4F color;
  // Region: corners bottom-left, top-left, top-right, bottom-right in bone space.
  std::array<Vec2, 4> corners{};
  // Page uvs: four for a region (corner order), one per vertex for a mesh.
  std::vector<Vec2> uvs;
  // Sequence: the numbered regions in turn; empty otherwise.
  std::vector<AttachmentFrame> sequence;
  int sequenceSetup = 0;
  // Mesh, path, clipping and bounding box: vertexCount vertices; unweighted ones are `positions`
  // in the slot bone's space, weighted ones take influenceCounts[i] entries of `influences` in turn.
  int vertexCount = 0;
  std::vector<Vec2> positions;
  std::vector<uint8_t> influenceCounts;
  std::vector<BoneInfluence> influences;
  std::vector<uint16_t> triangles;
  // Deform and sequence keys of this attachment (a linked mesh that inherits timelines: its parent's).
  int timelineAttachment = -1;
  int hullLength = 0;
  std::string name, path;
  std::vector<float> regionUvs;  // as the file gives them, 0..1 over the original picture
  // Path: control points in/anchor/out per point; cumulative length at the end of each curve.
  bool closed = false, constantSpeed = true;
  std::vector<float> lengths;
  // Clipping: the last slot in draw order that is clipped.
  int endSlot = -1;
  // Point: position in the slot bone's space (corners[0]) and direction in degrees.
  float pointRotation = 0;

  bool weighted() const { return !influenceCounts.empty(); }
  // Number of deform values: two per vertex, or per influence when weighted.
  size_t deformSize() const { return weighted() ? influences.size() * 2 : positions.size() * 2; }
};

struct Skin {
  std::string name;
  // Per slot index: attachment name -> index into SkeletonData::attachments.
  std::vector<std::vector<std::pair<std::string, int>>> slots;
  std::vector<int> bones;                                    // skin-only bones it activates
  std::vector<int> ik, transform, path, physics;             // skin-only constraints it activates
  int find(int slot, std::string_view attachment) const;
  void add(int slot, std::string attName, int attachment);
};

struct IkConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;  // one bone, or a parent and its child
  int target = -1;
  float mix = 1, softness = 0;
  int bendDirection = 1;
  bool compress = false, stretch = false, uniform = false;
};

struct TransformConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;
  int target = -1;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
  bool local = false, relative = false;
};

enum class PathPositionMode : uint8_t { Fixed, Percent };
enum class PathSpacingMode : uint8_t { Length, Fixed, Percent, Proportional };
enum class PathRotateMode : uint8_t { Tangent, Chain, ChainScale };

struct PathConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;
  int target = -1;  // slot whose attachment is the path
  PathPositionMode positionMode = PathPositionMode::Percent;
  PathSpacingMode spacingMode = PathSpacingMode::Length;
  PathRotateMode rotateMode = PathRotateMode::Tangent;
  float offsetRotation = 0, position = 0, spacing = 0;
  float mixRotate = 1, mixX = 1, mixY = 1;
};

struct PhysicsConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  int bone = -1;
  float x = 0, y = 0, rotate = 0, scaleX = 0, shearX = 0;  // how much each channel follows, 0..1
  float limit = 5000, step = 1.f / 60;
  float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue, audioPath;
  float volume = 1, balance = 0;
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
  std::vector<IkConstraintData> ik;
  std::vector<TransformConstraintData> transform;
  std::vector<PathConstraintData> path;
  std::vector<PhysicsConstraintData> physics;
  std::vector<EventData> events;
  std::vector<SkeletonClip> animations;
  // What the file uses that this runtime leaves out (also logged once, in one line, on load).
  std::vector<std::string> unsupported;

  bool empty() const { return bones.empty(); }
  int findBone(std::string_view n) const;
  int findSlot(std::string_view n) const;
  int findSkin(std::string_view n) const;
  int findEvent(std::string_view n) const;
  const SkeletonClip* findAnimation(std::string_view n) const;
};

}  // namespace vel
