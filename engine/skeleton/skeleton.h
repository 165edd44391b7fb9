#pragma once
// One posed instance of shared skeleton data: local bone values, constraints, world transforms,
// slot colours, attachments and deforms, draw order.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_draw_data.h"

namespace vel {

struct Bone {
  // The animated (local) pose.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // The pose after constraints, from which `world` is made.
  float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  Affine world;  // bone space -> skeleton space
  BoneInherit inherit = BoneInherit::Normal;
  bool active = true;  // false: a skin-only bone outside the current skin
};

// Kept small: drawing walks every slot each frame.
struct Slot {
  Color4F color;
  int attachment = -1;     // index into SkeletonData::attachments
  int sequenceIndex = -1;  // picture of a sequence attachment; -1: its setup picture
};

struct SlotDeform {
  int attachment = -1;         // timeline attachment the offsets belong to
  std::vector<float> offsets;  // from the setup vertices; empty: none
};

struct IkConstraint {
  float mix = 1, softness = 0;
  int bendDirection = 1;
  bool compress = false, stretch = false;
  bool active = true;
};

struct TransformConstraint {
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  bool active = true;
};

struct PathConstraint {
  float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
  bool active = true;
};

struct PhysicsConstraint {
  float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
  bool active = true;
  // Simulation: offsets from the unconstrained pose and their speeds, skeleton units.
  bool started = false;
  float lastX = 0, lastY = 0, lastTipX = 0, lastTipY = 0;
  float offsetX = 0, offsetY = 0, velocityX = 0, velocityY = 0;
  float rotateOffset = 0, rotateVelocity = 0;  // degrees (also drives shear)
  float scaleOffset = 0, scaleVelocity = 0;    // fraction of the bone's length
  float remaining = 0;  // time not yet simulated
};

class TriangleClipper;

class Skeleton {
 public:
  Skeleton();  // empty: no bones, draws nothing
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  std::vector<int>& drawOrder() { return drawOrder_; }
  // Per slot: the two-colour tint's dark colour, and the mesh deform.
  std::vector<Color4F>& darkColors() { return darks_; }
  const std::vector<Color4F>& darkColors() const { return darks_; }
  const std::vector<SlotDeform>& deforms() const { return deforms_; }
  // The slot's deform offsets for `timelineAttachment`, n values (zeros when new).
  std::vector<float>& deformFor(int slot, int timelineAttachment, size_t n);
  const std::vector<int>& drawOrder() const { return drawOrder_; }
  std::vector<IkConstraint>& ikConstraints() { return ik_; }
  std::vector<TransformConstraint>& transformConstraints() { return transform_; }
  std::vector<PathConstraint>& pathConstraints() { return path_; }
  std::vector<PhysicsConstraint>& physicsConstraints() { return physics_; }

  // Colour that tints the whole skeleton (straight alpha).
  Color4F color;

  void setToSetupPose();
  // Bones, constraint values and deforms (the pose an animation starts from).
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  void setDrawOrderToSetupPose();
  void setSlotColorToSetup(int slot);
  void setSlotAttachmentToSetup(int slot);
  // Shows attachment `a` (or none) in the slot; a new attachment drops the old one's deform and picture.
  void setSlotAttachment(int slot, int attachment);

  // Advances the physics simulation by dt on the next updateWorldTransform.
  void update(float dt) { physicsTime_ += dt; }
  // Restarts the physics of one constraint (-1: all) from the current pose, without lag.
  void resetPhysics(int constraint = -1);
  // World transforms from the local pose, then every constraint in the file's order.
  void updateWorldTransform();

  int findBone(std::string_view name) const { return data_->findBone(name); }
  int findSlot(std::string_view name) const { return data_->findSlot(name); }

  // Skin whose attachments are looked up before the default skin's; unknown names warn once.
  bool setSkin(std::string_view name);
  // Attachment `name` for `slot` in the current skin, then the default skin; -1 if none.
  int findAttachment(int slot, std::string_view name) const;
  // Empty name clears the slot. Unknown slot or attachment names warn once and change nothing.
  bool setAttachment(std::string_view slot, std::string_view attachment);
  // Unknown slot names warn once and change nothing. Alpha 0 hides the slot.
  bool setSlotColor(std::string_view slot, Color4F color);

  // Triangles of every slot that shows something, back to front (after updateWorldTransform),
  // cut by clipping attachments.
  void buildDrawData(SkeletonDrawData& out) const;
  // Box around every visible attachment of the current world pose; empty rect when none.
  Rect bounds() const;

  // Slot of the topmost visible bounding box holding `p` (skeleton space); -1 when none does.
  int hitBoundingBox(Vec2 p) const;
  // Skeleton-space position and direction (degrees) of the point attachment `slot` shows.
  bool pointAttachment(std::string_view slot, Vec2& at, float& rotation) const;

  // Skeleton-space positions of a mesh, path or region attachment shown by `slot`.
  void attachmentVertices(int slot, const Attachment& att, std::vector<Vec2>& out) const;

 private:
  void warnUnknownSlot(std::string_view slot) const;
  void drawAttachment(int s, const Slot& slot, const Attachment& att, Color4F c, const TriangleClipper& clipper,
                      SkeletonDrawData& out) const;
  void updateActive();
  void updateBoneWorld(size_t i);
  void updateWorldFrom(size_t first);
  void setWorldAndApplied(size_t i, const Affine& world);
  void applyIk(size_t i);
  void applyTransform(size_t i);
  void applyPath(size_t i);
  void applyPhysics(size_t i, float steps);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<Color4F> darks_;
  std::vector<SlotDeform> deforms_;
  bool anyDeform_ = false;
  std::vector<int> drawOrder_;
  std::vector<IkConstraint> ik_;
  std::vector<TransformConstraint> transform_;
  std::vector<PathConstraint> path_;
  std::vector<PhysicsConstraint> physics_;
  struct Step {
    uint8_t kind;  // 0 ik, 1 transform, 2 path, 3 physics
    int index;
  };
  std::vector<Step> order_;  // constraints by their order field
  std::vector<uint8_t> dirty_;
  int skin_ = -1;
  float physicsTime_ = 0;
  mutable std::vector<Vec2> scratch_;
  mutable std::vector<SkeletonVertex> clipSource_;
};

}  // namespace vel
