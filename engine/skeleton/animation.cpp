#include "engine/skeleton/animation.h"

#include <algorithm>

#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

// Index of the last key at or before `time`; -1 before the first.
int keyAt(const std::vector<float>& times, float time) {
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<int>(it - times.begin()) - 1;
}

void applyBone(const CurveTimeline& tl, Skeleton& sk, float time) {
  Bone& b = sk.bones()[static_cast<size_t>(tl.target)];
  const BoneData& d = sk.data().bones[static_cast<size_t>(tl.target)];
  float v[2] = {0, 0};
  bool keyed = tl.sample(time, v);
  switch (tl.property) {
    case TimelineProperty::Rotate: b.rotation = d.rotation + (keyed ? v[0] : 0); break;
    case TimelineProperty::Translate:
      b.x = d.x + (keyed ? v[0] : 0);
      b.y = d.y + (keyed ? v[1] : 0);
      break;
    case TimelineProperty::TranslateX: b.x = d.x + (keyed ? v[0] : 0); break;
    case TimelineProperty::TranslateY: b.y = d.y + (keyed ? v[0] : 0); break;
    case TimelineProperty::Scale:
      b.scaleX = d.scaleX * (keyed ? v[0] : 1);
      b.scaleY = d.scaleY * (keyed ? v[1] : 1);
      break;
    case TimelineProperty::ScaleX: b.scaleX = d.scaleX * (keyed ? v[0] : 1); break;
    case TimelineProperty::ScaleY: b.scaleY = d.scaleY * (keyed ? v[0] : 1); break;
    case TimelineProperty::Shear:
      b.shearX = d.shearX + (keyed ? v[0] : 0);
      b.shearY = d.shearY + (keyed ? v[1] : 0);
      break;
    case TimelineProperty::ShearX: b.shearX = d.shearX + (keyed ? v[0] : 0); break;
    case TimelineProperty::ShearY: b.shearY = d.shearY + (keyed ? v[0] : 0); break;
    default: break;
  }
}

void applySlot(const CurveTimeline& tl, Skeleton& sk, float time, bool toSetup) {
  Color4F& c = sk.slots()[static_cast<size_t>(tl.target)].color;
  const Color4F& setup = sk.data().slots[static_cast<size_t>(tl.target)].color;
  float v[4];
  bool keyed = !toSetup && tl.sample(time, v);
  switch (tl.property) {
    case TimelineProperty::Rgba: c = keyed ? Color4F{v[0], v[1], v[2], v[3]} : setup; break;
    case TimelineProperty::Rgb:
      c.r = keyed ? v[0] : setup.r;
      c.g = keyed ? v[1] : setup.g;
      c.b = keyed ? v[2] : setup.b;
      break;
    case TimelineProperty::Alpha: c.a = keyed ? v[0] : setup.a; break;
    default: break;
  }
}

}  // namespace

bool CurveTimeline::sample(float time, float* out) const {
  int k = keyAt(times, time);
  if (k < 0) return false;
  size_t ch = static_cast<size_t>(channels), ks = static_cast<size_t>(k);
  if (ks + 1 >= times.size()) {
    for (size_t c = 0; c < ch; ++c) out[c] = values[ks * ch + c];
    return true;
  }
  float t0 = times[ks], t1 = times[ks + 1];
  for (size_t c = 0; c < ch; ++c)
    out[c] = curves[ks * ch + c].value(time, t0, values[ks * ch + c], t1, values[(ks + 1) * ch + c]);
  return true;
}

void SkeletonClip::apply(Skeleton& sk, float time) const {
  for (const auto& tl : boneTimelines) applyBone(tl, sk, time);
  for (const auto& tl : slotTimelines) applySlot(tl, sk, time, false);
  for (const auto& tl : attachmentTimelines) {
    int k = keyAt(tl.times, time);
    if (k < 0) {
      sk.setSlotAttachmentToSetup(tl.slot);
      continue;
    }
    const std::string& key = tl.names[static_cast<size_t>(k)];
    sk.slots()[static_cast<size_t>(tl.slot)].attachment = key.empty() ? -1 : sk.findAttachment(tl.slot, key);
  }
  if (!drawOrder.times.empty()) {
    int k = keyAt(drawOrder.times, time);
    if (k < 0 || drawOrder.orders[static_cast<size_t>(k)].empty()) sk.setDrawOrderToSetupPose();
    else sk.drawOrder() = drawOrder.orders[static_cast<size_t>(k)];
  }
}

void SkeletonClip::resetSlots(Skeleton& sk) const {
  for (const auto& tl : slotTimelines) applySlot(tl, sk, 0, true);
  for (const auto& tl : attachmentTimelines) sk.setSlotAttachmentToSetup(tl.slot);
}

}  // namespace vel
