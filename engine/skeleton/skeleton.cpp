#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/bone_math.h"

namespace vel {
namespace {

const std::shared_ptr<const SkeletonData>& emptyData() {
  static const auto empty = std::make_shared<const SkeletonData>();
  return empty;
}

template <class C>
bool listed(const std::vector<int>& list, C index) {
  return std::find(list.begin(), list.end(), static_cast<int>(index)) != list.end();
}

}  // namespace

Skeleton::Skeleton() : Skeleton(emptyData()) {}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(data ? std::move(data) : emptyData()) {
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  darks_.resize(data_->slots.size());
  deforms_.resize(data_->slots.size());
  ik_.resize(data_->ik.size());
  transform_.resize(data_->transform.size());
  path_.resize(data_->path.size());
  physics_.resize(data_->physics.size());
  dirty_.assign(bones_.size(), 0);
  for (size_t i = 0; i < ik_.size(); ++i) order_.push_back({0, static_cast<int>(i)});
  for (size_t i = 0; i < transform_.size(); ++i) order_.push_back({1, static_cast<int>(i)});
  for (size_t i = 0; i < path_.size(); ++i) order_.push_back({2, static_cast<int>(i)});
  for (size_t i = 0; i < physics_.size(); ++i) order_.push_back({3, static_cast<int>(i)});
  auto orderOf = [this](const Step& s) {
    switch (s.kind) {
      case 0: return data_->ik[static_cast<size_t>(s.index)].order;
      case 1: return data_->transform[static_cast<size_t>(s.index)].order;
      case 2: return data_->path[static_cast<size_t>(s.index)].order;
      default: return data_->physics[static_cast<size_t>(s.index)].order;
    }
  };
  std::stable_sort(order_.begin(), order_.end(), [&](const Step& a, const Step& b) { return orderOf(a) < orderOf(b); });
  skin_ = -1;
  updateActive();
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
    b.inherit = d.inherit;
  }
  for (size_t i = 0; i < ik_.size(); ++i) {
    const IkConstraintData& d = data_->ik[i];
    IkConstraint& c = ik_[i];
    c.mix = d.mix;
    c.softness = d.softness;
    c.bendDirection = d.bendDirection;
    c.compress = d.compress;
    c.stretch = d.stretch;
  }
  for (size_t i = 0; i < transform_.size(); ++i) {
    const TransformConstraintData& d = data_->transform[i];
    TransformConstraint& c = transform_[i];
    c.mixRotate = d.mixRotate;
    c.mixX = d.mixX;
    c.mixY = d.mixY;
    c.mixScaleX = d.mixScaleX;
    c.mixScaleY = d.mixScaleY;
    c.mixShearY = d.mixShearY;
  }
  for (size_t i = 0; i < path_.size(); ++i) {
    const PathConstraintData& d = data_->path[i];
    PathConstraint& c = path_[i];
    c.position = d.position;
    c.spacing = d.spacing;
    c.mixRotate = d.mixRotate;
    c.mixX = d.mixX;
    c.mixY = d.mixY;
  }
  for (size_t i = 0; i < physics_.size(); ++i) {
    const PhysicsConstraintData& d = data_->physics[i];
    PhysicsConstraint& c = physics_[i];
    c.inertia = d.inertia;
    c.strength = d.strength;
    c.damping = d.damping;
    c.massInverse = d.massInverse;
    c.wind = d.wind;
    c.gravity = d.gravity;
    c.mix = d.mix;
  }
  if (anyDeform_)
    for (SlotDeform& d : deforms_) d.offsets.clear();
  anyDeform_ = false;
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    setSlotColorToSetup(static_cast<int>(i));
    setSlotAttachmentToSetup(static_cast<int>(i));
    slots_[i].sequenceIndex = -1;
  }
  setDrawOrderToSetupPose();
}

void Skeleton::setDrawOrderToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
}

void Skeleton::setSlotColorToSetup(int slot) {
  const SlotData& d = data_->slots[static_cast<size_t>(slot)];
  slots_[static_cast<size_t>(slot)].color = d.color;
  darks_[static_cast<size_t>(slot)] = d.dark;
}

void Skeleton::setSlotAttachmentToSetup(int slot) {
  const std::string& name = data_->slots[static_cast<size_t>(slot)].attachment;
  setSlotAttachment(slot, name.empty() ? -1 : findAttachment(slot, name));
}

void Skeleton::setSlotAttachment(int slot, int attachment) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.attachment == attachment) return;
  s.attachment = attachment;
  s.sequenceIndex = -1;
  int timeline = attachment < 0 ? -1 : data_->attachments[static_cast<size_t>(attachment)].timelineAttachment;
  // A deform stays with attachments that share the same timelines (linked meshes).
  SlotDeform& d = deforms_[static_cast<size_t>(slot)];
  if (timeline != d.attachment) d.offsets.clear();
}

std::vector<float>& Skeleton::deformFor(int slot, int timelineAttachment, size_t n) {
  SlotDeform& d = deforms_[static_cast<size_t>(slot)];
  if (d.offsets.size() != n || d.attachment != timelineAttachment) {
    d.offsets.assign(n, 0.f);
    d.attachment = timelineAttachment;
  }
  anyDeform_ = true;
  return d.offsets;
}

void Skeleton::updateActive() {
  const Skin* skin = skin_ >= 0 ? &data_->skins[static_cast<size_t>(skin_)] : nullptr;
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& d = data_->bones[i];
    bool active = !d.skinRequired || (skin && listed(skin->bones, i));
    if (d.parent >= 0 && !bones_[static_cast<size_t>(d.parent)].active) active = false;
    bones_[i].active = active;
  }
  auto bonesActive = [this](const std::vector<int>& list) {
    return std::all_of(list.begin(), list.end(), [this](int b) { return bones_[static_cast<size_t>(b)].active; });
  };
  auto skinHas = [skin](const std::vector<int> Skin::*member, size_t i) { return skin && listed(skin->*member, i); };
  for (size_t i = 0; i < ik_.size(); ++i) {
    const IkConstraintData& d = data_->ik[i];
    ik_[i].active = (!d.skinRequired || skinHas(&Skin::ik, i)) && bonesActive(d.bones) &&
                    bones_[static_cast<size_t>(d.target)].active;
  }
  for (size_t i = 0; i < transform_.size(); ++i) {
    const TransformConstraintData& d = data_->transform[i];
    transform_[i].active = (!d.skinRequired || skinHas(&Skin::transform, i)) && bonesActive(d.bones) &&
                           bones_[static_cast<size_t>(d.target)].active;
  }
  for (size_t i = 0; i < path_.size(); ++i) {
    const PathConstraintData& d = data_->path[i];
    path_[i].active = (!d.skinRequired || skinHas(&Skin::path, i)) && bonesActive(d.bones) &&
                      bones_[static_cast<size_t>(data_->slots[static_cast<size_t>(d.target)].bone)].active;
  }
  for (size_t i = 0; i < physics_.size(); ++i) {
    const PhysicsConstraintData& d = data_->physics[i];
    physics_[i].active =
        (!d.skinRequired || skinHas(&Skin::physics, i)) && bones_[static_cast<size_t>(d.bone)].active;
  }
}

void Skeleton::updateBoneWorld(size_t i) {
  Bone& b = bones_[i];
  const BoneData& d = data_->bones[i];
  Affine local = bonemath::localLinear(b.arotation, b.ascaleX, b.ascaleY, b.ashearX, b.ashearY);
  if (d.parent < 0) {
    b.world = local;
    b.world.tx = b.ax;
    b.world.ty = b.ay;
    return;
  }
  const Affine& p = bones_[static_cast<size_t>(d.parent)].world;
  Vec2 origin = p.apply({b.ax, b.ay});
  b.world = bonemath::inheritedLinear(p, b.inherit) * local;
  b.world.tx = origin.x;
  b.world.ty = origin.y;
}

void Skeleton::updateWorldFrom(size_t first) {
  // Parents come first, so one pass carries a change down to every descendant.
  bool any = false;
  for (size_t j = first; j < bones_.size(); ++j) {
    int parent = data_->bones[j].parent;
    if (!dirty_[j] && (parent < 0 || !dirty_[static_cast<size_t>(parent)])) continue;
    updateBoneWorld(j);
    dirty_[j] = 1;
    any = true;
  }
  if (any) std::fill(dirty_.begin() + static_cast<std::ptrdiff_t>(first), dirty_.end(), uint8_t{0});
}

void Skeleton::setWorldAndApplied(size_t i, const Affine& world) {
  Bone& b = bones_[i];
  const BoneData& d = data_->bones[i];
  Affine linear = bonemath::linearOf(world);
  if (d.parent < 0) {
    b.ax = world.tx;
    b.ay = world.ty;
  } else {
    const Affine& p = bones_[static_cast<size_t>(d.parent)].world;
    std::optional<Affine> pi = p.inverted();
    std::optional<Affine> inh = bonemath::inheritedLinear(p, b.inherit).inverted();
    if (!pi || !inh) return;  // a parent scaled to nothing: nothing can be derived
    Vec2 local = pi->apply({world.tx, world.ty});
    b.ax = local.x;
    b.ay = local.y;
    linear = *inh * linear;
  }
  bonemath::decompose(linear, b.arotation, b.ascaleX, b.ascaleY, b.ashearX, b.ashearY);
  b.world = world;  // children placed next in the same pass see it
  dirty_[i] = 1;
}

void Skeleton::updateWorldTransform() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    b.ax = b.x;
    b.ay = b.y;
    b.arotation = b.rotation;
    b.ascaleX = b.scaleX;
    b.ascaleY = b.scaleY;
    b.ashearX = b.shearX;
    b.ashearY = b.shearY;
    updateBoneWorld(i);
  }
  float steps = physicsTime_;
  physicsTime_ = 0;
  for (const Step& s : order_) {
    size_t i = static_cast<size_t>(s.index);
    switch (s.kind) {
      case 0: applyIk(i); break;
      case 1: applyTransform(i); break;
      case 2: applyPath(i); break;
      default: applyPhysics(i, steps); break;
    }
  }
}

void Skeleton::resetPhysics(int constraint) {
  for (size_t i = 0; i < physics_.size(); ++i) {
    if (constraint >= 0 && static_cast<size_t>(constraint) != i) continue;
    PhysicsConstraint& c = physics_[i];
    c.started = false;
    c.offsetX = c.offsetY = c.velocityX = c.velocityY = c.rotateOffset = c.rotateVelocity = c.remaining = 0;
    c.scaleOffset = c.scaleVelocity = 0;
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
  updateActive();
  // Slots showing their setup attachment pick up the new skin's version of it.
  for (size_t i = 0; i < slots_.size(); ++i) {
    const std::string& setup = data_->slots[i].attachment;
    if (!setup.empty()) {
      int a = findAttachment(static_cast<int>(i), setup);
      if (a >= 0) setSlotAttachment(static_cast<int>(i), a);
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
  setSlotAttachment(s, a);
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

}  // namespace vel
