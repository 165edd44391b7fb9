#pragma once
// One posed instance of shared skeleton data: local bone values, world transforms, slot
// colours and attachments, draw order.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_draw_data.h"

namespace vel {

struct Bone {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Affine world;  // bone space -> skeleton space
};

struct Slot {
  Color4F color;
  int attachment = -1;  // index into SkeletonData::attachments
};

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
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  // Colour that tints the whole skeleton (straight alpha).
  Color4F color;

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  void setDrawOrderToSetupPose();
  void setSlotColorToSetup(int slot);
  void setSlotAttachmentToSetup(int slot);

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

  // Triangles of every slot that shows something, back to front (after updateWorldTransform).
  void buildDrawData(SkeletonDrawData& out) const;
  // Box around every visible attachment of the current world pose; empty rect when none.
  Rect bounds() const;

 private:
  void warnUnknownSlot(std::string_view slot) const;
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  int skin_ = -1;
  mutable std::vector<Vec2> scratch_;
};

}  // namespace vel
