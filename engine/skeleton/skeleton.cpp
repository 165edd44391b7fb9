#include "engine/skeleton/skeleton.h"

#include <cmath>
#include <limits>

#include "engine/base/log.h"

namespace vel {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

const std::shared_ptr<const SkeletonData>& emptyData() {
  static const auto empty = std::make_shared<const SkeletonData>();
  return empty;
}

// Counter-clockwise rotation by `rad`.
Affine rotationCcw(float rad) {
  float c = std::cos(rad), s = std::sin(rad);
  return {c, s, -s, c, 0, 0};
}

Affine localLinear(const Bone& b) {
  float rx = (b.rotation + b.shearX) * kDegToRad;
  float ry = (b.rotation + 90.f + b.shearY) * kDegToRad;
  return {std::cos(rx) * b.scaleX, std::sin(rx) * b.scaleX, std::cos(ry) * b.scaleY, std::sin(ry) * b.scaleY, 0, 0};
}

Color4F multiply(Color4F a, Color4F b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Positions of the slot's attachment in skeleton space.
void attachmentVertices(const Attachment& att, const Bone& slotBone, const std::vector<Bone>& bones,
                        std::vector<Vec2>& out) {
  out.clear();
  if (att.type == Attachment::Type::Region) {
    for (const Vec2& c : att.corners) out.push_back(slotBone.world.apply(c));
    return;
  }
  if (!att.weighted()) {
    for (const Vec2& p : att.positions) out.push_back(slotBone.world.apply(p));
    return;
  }
  size_t k = 0;
  for (uint8_t count : att.influenceCounts) {
    Vec2 sum;
    for (uint8_t i = 0; i < count; ++i, ++k) {
      const BoneInfluence& inf = att.influences[k];
      sum += bones[static_cast<size_t>(inf.bone)].world.apply({inf.x, inf.y}) * inf.weight;
    }
    out.push_back(sum);
  }
}

}  // namespace

Skeleton::Skeleton() : Skeleton(emptyData()) {}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(data ? std::move(data) : emptyData()) {
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  skin_ = -1;
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& d = data_->bones[i];
    Bone& b = bones_[i];
    b.x = d.x;
    b.y = d.y;
    b.rotation = d.rotation;
    b.scaleX = d.scaleX;
    b.scaleY = d.scaleY;
    b.shearX = d.shearX;
    b.shearY = d.shearY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    setSlotColorToSetup(static_cast<int>(i));
    setSlotAttachmentToSetup(static_cast<int>(i));
  }
  setDrawOrderToSetupPose();
}

void Skeleton::setDrawOrderToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
}

void Skeleton::setSlotColorToSetup(int slot) {
  slots_[static_cast<size_t>(slot)].color = data_->slots[static_cast<size_t>(slot)].color;
}

void Skeleton::setSlotAttachmentToSetup(int slot) {
  const std::string& name = data_->slots[static_cast<size_t>(slot)].attachment;
  slots_[static_cast<size_t>(slot)].attachment = name.empty() ? -1 : findAttachment(slot, name);
}

void Skeleton::updateWorldTransform() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    const BoneData& d = data_->bones[i];
    Affine local = localLinear(b);
    if (d.parent < 0) {
      b.world = local;
      b.world.tx = b.x;
      b.world.ty = b.y;
      continue;
    }
    const Affine& p = bones_[static_cast<size_t>(d.parent)].world;
    Vec2 origin = p.apply({b.x, b.y});
    Affine parentLinear{p.a, p.b, p.c, p.d, 0, 0};
    switch (d.inherit) {
      case BoneInherit::Normal: b.world = parentLinear * local; break;
      case BoneInherit::OnlyTranslation: b.world = local; break;
      case BoneInherit::NoRotationOrReflection: {
        // Keep the parent's scale and shear, drop its rotation and any mirroring.
        Affine q = rotationCcw(-std::atan2(p.b, p.a)) * parentLinear;
        if (q.d < 0) {
          q.c = -q.c;
          q.d = -q.d;
        }
        b.world = q * local;
        break;
      }
      case BoneInherit::NoScale:
      case BoneInherit::NoScaleOrReflection: {
        Affine r = rotationCcw(std::atan2(p.b, p.a));
        if (d.inherit == BoneInherit::NoScale && p.a * p.d - p.b * p.c < 0) r = r * Affine::scaling(1, -1);
        b.world = r * local;
        break;
      }
    }
    b.world.tx = origin.x;
    b.world.ty = origin.y;
  }
}

bool Skeleton::setSkin(std::string_view name) {
  int s = data_->findSkin(name);
  if (s < 0) {
    log::warnOnce("skeleton-skin:" + data_->name + ":" + std::string(name),
                  "skeleton " + data_->name + " has no skin \"" + std::string(name) + "\"");
    return false;
  }
  skin_ = s;
  // Slots showing their setup attachment pick up the new skin's version of it.
  for (size_t i = 0; i < slots_.size(); ++i) {
    const std::string& setup = data_->slots[i].attachment;
    if (!setup.empty()) {
      int a = findAttachment(static_cast<int>(i), setup);
      if (a >= 0) slots_[i].attachment = a;
    }
  }
  return true;
}

int Skeleton::findAttachment(int slot, std::string_view name) const {
  if (skin_ >= 0) {
    int a = data_->skins[static_cast<size_t>(skin_)].find(slot, name);
    if (a >= 0) return a;
  }
  if (data_->defaultSkin >= 0) return data_->skins[static_cast<size_t>(data_->defaultSkin)].find(slot, name);
  return -1;
}

void Skeleton::warnUnknownSlot(std::string_view slot) const {
  log::warnOnce("skeleton-slot:" + data_->name + ":" + std::string(slot),
                "skeleton " + data_->name + " has no slot \"" + std::string(slot) + "\"");
}

bool Skeleton::setAttachment(std::string_view slot, std::string_view attachment) {
  int s = findSlot(slot);
  if (s < 0) {
    warnUnknownSlot(slot);
    return false;
  }
  int a = -1;
  if (!attachment.empty()) {
    a = findAttachment(s, attachment);
    if (a < 0) {
      log::warnOnce("skeleton-attachment:" + data_->name + ":" + std::string(slot) + ":" + std::string(attachment),
                    "skeleton " + data_->name + " slot \"" + std::string(slot) + "\" has no attachment \"" +
                        std::string(attachment) + "\"");
      return false;
    }
  }
  slots_[static_cast<size_t>(s)].attachment = a;
  return true;
}

bool Skeleton::setSlotColor(std::string_view slot, Color4F c) {
  int s = findSlot(slot);
  if (s < 0) {
    warnUnknownSlot(slot);
    return false;
  }
  slots_[static_cast<size_t>(s)].color = c;
  return true;
}

void Skeleton::buildDrawData(SkeletonDrawData& out) const {
  out.clear();
  for (int s : drawOrder_) {
    const Slot& slot = slots_[static_cast<size_t>(s)];
    if (slot.attachment < 0) continue;
    const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
    if (att.page < 0) continue;
    Color4F c = multiply(multiply(color, slot.color), att.color);
    if (c.a <= 0) continue;
    const SlotData& sd = data_->slots[static_cast<size_t>(s)];
    attachmentVertices(att, bones_[static_cast<size_t>(sd.bone)], bones_, scratch_);
    SkeletonDrawItem item;
    item.slot = s;
    item.page = att.page;
    item.blend = sd.blend;
    item.color = c;
    item.firstVertex = static_cast<uint32_t>(out.vertices.size());
    item.vertexCount = static_cast<uint32_t>(scratch_.size());
    item.firstIndex = static_cast<uint32_t>(out.indices.size());
    for (size_t i = 0; i < scratch_.size(); ++i)
      out.vertices.push_back({scratch_[i].x, scratch_[i].y, att.uvs[i].x, att.uvs[i].y});
    if (att.type == Attachment::Type::Region) {
      out.indices.insert(out.indices.end(), {0, 1, 2, 2, 3, 0});
    } else {
      out.indices.insert(out.indices.end(), att.triangles.begin(), att.triangles.end());
    }
    item.indexCount = static_cast<uint32_t>(out.indices.size()) - item.firstIndex;
    out.items.push_back(item);
  }
}

Rect Skeleton::bounds() const {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (int s : drawOrder_) {
    const Slot& slot = slots_[static_cast<size_t>(s)];
    if (slot.attachment < 0) continue;
    const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
    if (att.page < 0 || color.a * slot.color.a * att.color.a <= 0) continue;
    attachmentVertices(att, bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(s)].bone)], bones_, scratch_);
    for (const Vec2& p : scratch_) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  if (x0 > x1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vel
