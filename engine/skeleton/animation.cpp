#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/bone_math.h"
#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

// Index of the last key at or before `time`; -1 before the first.
int keyAt(const std::vector<float>& times, float time) {
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return static_cast<int>(it - times.begin()) - 1;
}

void mixTo(float& current, float target, float alpha) { current += (target - current) * alpha; }
void mixAngleTo(float& current, float target, float alpha) {
  current = alpha >= 1 ? target : current + bonemath::wrapDegrees(target - current) * alpha;
}

void applyBone(const CurveTimeline& tl, Skeleton& sk, float time, float alpha) {
  Bone& b = sk.bones()[static_cast<size_t>(tl.target)];
  const BoneData& d = sk.data().bones[static_cast<size_t>(tl.target)];
  float v[2] = {0, 0};
  bool keyed = tl.sample(time, v);
  switch (tl.property) {
    case TimelineProperty::Rotate: mixAngleTo(b.rotation, d.rotation + (keyed ? v[0] : 0), alpha); break;
    case TimelineProperty::Translate:
      mixTo(b.x, d.x + (keyed ? v[0] : 0), alpha);
      mixTo(b.y, d.y + (keyed ? v[1] : 0), alpha);
      break;
    case TimelineProperty::TranslateX: mixTo(b.x, d.x + (keyed ? v[0] : 0), alpha); break;
    case TimelineProperty::TranslateY: mixTo(b.y, d.y + (keyed ? v[0] : 0), alpha); break;
    case TimelineProperty::Scale:
      mixTo(b.scaleX, d.scaleX * (keyed ? v[0] : 1), alpha);
      mixTo(b.scaleY, d.scaleY * (keyed ? v[1] : 1), alpha);
      break;
    case TimelineProperty::ScaleX: mixTo(b.scaleX, d.scaleX * (keyed ? v[0] : 1), alpha); break;
    case TimelineProperty::ScaleY: mixTo(b.scaleY, d.scaleY * (keyed ? v[0] : 1), alpha); break;
    case TimelineProperty::Shear:
      mixTo(b.shearX, d.shearX + (keyed ? v[0] : 0), alpha);
      mixTo(b.shearY, d.shearY + (keyed ? v[1] : 0), alpha);
      break;
    case TimelineProperty::ShearX: mixTo(b.shearX, d.shearX + (keyed ? v[0] : 0), alpha); break;
    case TimelineProperty::ShearY: mixTo(b.shearY, d.shearY + (keyed ? v[0] : 0), alpha); break;
    default: break;
  }
}

void mixColor(Color4F& c, Color4F target, float alpha, bool withAlpha) {
  mixTo(c.r, target.r, alpha);
  mixTo(c.g, target.g, alpha);
  mixTo(c.b, target.b, alpha);
  if (withAlpha) mixTo(c.a, target.a, alpha);
}

void applySlot(const CurveTimeline& tl, Skeleton& sk, float time, bool toSetup, float alpha) {
  Slot& slot = sk.slots()[static_cast<size_t>(tl.target)];
  const SlotData& setup = sk.data().slots[static_cast<size_t>(tl.target)];
  float v[CurveTimeline::kMaxChannels] = {};
  bool keyed = !toSetup && tl.sample(time, v);
  if (toSetup) alpha = 1;
  switch (tl.property) {
    case TimelineProperty::Rgba: mixColor(slot.color, keyed ? Color4F{v[0], v[1], v[2], v[3]} : setup.color, alpha, true); break;
    case TimelineProperty::Rgb: mixColor(slot.color, keyed ? Color4F{v[0], v[1], v[2], 1} : setup.color, alpha, false); break;
    case TimelineProperty::Alpha: mixTo(slot.color.a, keyed ? v[0] : setup.color.a, alpha); break;
    case TimelineProperty::Rgba2:
      mixColor(slot.color, keyed ? Color4F{v[0], v[1], v[2], v[3]} : setup.color, alpha, true);
      mixColor(sk.darkColors()[static_cast<size_t>(tl.target)], keyed ? Color4F{v[4], v[5], v[6], 1} : setup.dark, alpha, false);
      break;
    case TimelineProperty::Rgb2:
      mixColor(slot.color, keyed ? Color4F{v[0], v[1], v[2], 1} : setup.color, alpha, false);
      mixColor(sk.darkColors()[static_cast<size_t>(tl.target)], keyed ? Color4F{v[3], v[4], v[5], 1} : setup.dark, alpha, false);
      break;
    default: break;
  }
}

void applyConstraint(const CurveTimeline& tl, Skeleton& sk, float time, float alpha) {
  float v[CurveTimeline::kMaxChannels] = {};
  const SkeletonData& data = sk.data();
  const size_t t = static_cast<size_t>(std::max(tl.target, 0));
  const bool keyed = tl.sample(time, v);
  switch (tl.property) {
    case TimelineProperty::Ik: {
      IkConstraint& c = sk.ikConstraints()[t];
      const IkConstraintData& d = data.ik[t];
      int k = keyAt(tl.times, time);
      uint8_t f = k >= 0 && static_cast<size_t>(k) < tl.flags.size() ? tl.flags[static_cast<size_t>(k)] : 0;
      mixTo(c.mix, keyed ? v[0] : d.mix, alpha);
      mixTo(c.softness, keyed ? v[1] : d.softness, alpha);
      c.bendDirection = keyed ? ((f & 1) ? 1 : -1) : d.bendDirection;
      c.compress = keyed ? (f & 2) != 0 : d.compress;
      c.stretch = keyed ? (f & 4) != 0 : d.stretch;
      break;
    }
    case TimelineProperty::Transform: {
      TransformConstraint& c = sk.transformConstraints()[t];
      const TransformConstraintData& d = data.transform[t];
      mixTo(c.mixRotate, keyed ? v[0] : d.mixRotate, alpha);
      mixTo(c.mixX, keyed ? v[1] : d.mixX, alpha);
      mixTo(c.mixY, keyed ? v[2] : d.mixY, alpha);
      mixTo(c.mixScaleX, keyed ? v[3] : d.mixScaleX, alpha);
      mixTo(c.mixScaleY, keyed ? v[4] : d.mixScaleY, alpha);
      mixTo(c.mixShearY, keyed ? v[5] : d.mixShearY, alpha);
      break;
    }
    case TimelineProperty::PathPosition:
      mixTo(sk.pathConstraints()[t].position, keyed ? v[0] : data.path[t].position, alpha);
      break;
    case TimelineProperty::PathSpacing:
      mixTo(sk.pathConstraints()[t].spacing, keyed ? v[0] : data.path[t].spacing, alpha);
      break;
    case TimelineProperty::PathMix: {
      PathConstraint& c = sk.pathConstraints()[t];
      const PathConstraintData& d = data.path[t];
      mixTo(c.mixRotate, keyed ? v[0] : d.mixRotate, alpha);
      mixTo(c.mixX, keyed ? v[1] : d.mixX, alpha);
      mixTo(c.mixY, keyed ? v[2] : d.mixY, alpha);
      break;
    }
    default: {
      // Physics values, for one constraint or (target -1) for all of them.
      auto& all = sk.physicsConstraints();
      for (size_t i = 0; i < all.size(); ++i) {
        if (tl.target >= 0 && i != t) continue;
        PhysicsConstraint& c = all[i];
        const PhysicsConstraintData& d = data.physics[i];
        switch (tl.property) {
          case TimelineProperty::PhysicsInertia: mixTo(c.inertia, keyed ? v[0] : d.inertia, alpha); break;
          case TimelineProperty::PhysicsStrength: mixTo(c.strength, keyed ? v[0] : d.strength, alpha); break;
          case TimelineProperty::PhysicsDamping: mixTo(c.damping, keyed ? v[0] : d.damping, alpha); break;
          case TimelineProperty::PhysicsMass:
            mixTo(c.massInverse, keyed ? (v[0] > 0 ? 1 / v[0] : d.massInverse) : d.massInverse, alpha);
            break;
          case TimelineProperty::PhysicsWind: mixTo(c.wind, keyed ? v[0] : d.wind, alpha); break;
          case TimelineProperty::PhysicsGravity: mixTo(c.gravity, keyed ? v[0] : d.gravity, alpha); break;
          case TimelineProperty::PhysicsMix: mixTo(c.mix, keyed ? v[0] : d.mix, alpha); break;
          default: break;
        }
      }
      break;
    }
  }
}

void applyDeform(const DeformTimeline& tl, Skeleton& sk, float time, float alpha) {
  Slot& slot = sk.slots()[static_cast<size_t>(tl.slot)];
  if (slot.attachment < 0) return;
  const SkeletonData& data = sk.data();
  const Attachment& att = data.attachments[static_cast<size_t>(slot.attachment)];
  if (att.timelineAttachment != tl.attachment) return;
  const size_t n = data.attachments[static_cast<size_t>(tl.attachment)].deformSize();
  if (n != att.deformSize() || n == 0) return;
  int k = keyAt(tl.times, time);
  std::vector<float>& deform = sk.deformFor(tl.slot, tl.attachment, n);
  if (k < 0) {
    for (float& d : deform) d -= d * alpha;  // before the first key: the setup shape
    return;
  }
  size_t ks = static_cast<size_t>(k);
  const std::vector<float>& a = tl.offsets[ks];
  if (ks + 1 >= tl.times.size()) {
    for (size_t i = 0; i < n; ++i) mixTo(deform[i], a[i], alpha);
    return;
  }
  const std::vector<float>& b = tl.offsets[ks + 1];
  float f = tl.curves[ks].value(time, tl.times[ks], 0.f, tl.times[ks + 1], 1.f);
  for (size_t i = 0; i < n; ++i) mixTo(deform[i], a[i] + (b[i] - a[i]) * f, alpha);
}

void applySequence(const SequenceTimeline& tl, Skeleton& sk, float time) {
  Slot& slot = sk.slots()[static_cast<size_t>(tl.slot)];
  if (slot.attachment < 0) return;
  const Attachment& att = sk.data().attachments[static_cast<size_t>(slot.attachment)];
  if (att.timelineAttachment != tl.attachment || att.sequence.empty()) return;
  slot.sequenceIndex = tl.indexAt(time, static_cast<int>(att.sequence.size()));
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

int SequenceTimeline::indexAt(float time, int count) const {
  int k = keyAt(times, time);
  if (k < 0 || count <= 0) return -1;
  size_t ks = static_cast<size_t>(k);
  int index = indices[ks];
  float delay = delays[ks];
  // A hair over the step so that float time exactly on a step shows the new picture.
  int steps = delay > 0 ? static_cast<int>(std::min((time - times[ks]) / delay + 1e-4f, 1e8f)) : 0;
  int i = index + steps;
  switch (modes[ks]) {
    case SequenceMode::Hold: i = index; break;
    case SequenceMode::Once: i = std::min(i, count - 1); break;
    case SequenceMode::Loop: i %= count; break;
    case SequenceMode::Pingpong: {
      int n = (count << 1) - 2;
      i = n > 0 ? i % n : 0;
      if (i >= count) i = n - i;
      break;
    }
    case SequenceMode::OnceReverse: i = std::max(count - 1 - i, 0); break;
    case SequenceMode::LoopReverse: i = count - 1 - (i % count); break;
    case SequenceMode::PingpongReverse: {
      int n = (count << 1) - 2;
      i = n > 0 ? (i + count - 1) % n : 0;
      if (i >= count) i = n - i;
      break;
    }
  }
  return std::clamp(i, 0, count - 1);
}

void SkeletonClip::apply(Skeleton& sk, float time, float alpha) const {
  for (const auto& tl : boneTimelines) applyBone(tl, sk, time, alpha);
  for (const auto& tl : inheritTimelines) {
    int k = keyAt(tl.times, time);
    sk.bones()[static_cast<size_t>(tl.bone)].inherit =
        k < 0 ? sk.data().bones[static_cast<size_t>(tl.bone)].inherit : static_cast<BoneInherit>(tl.modes[static_cast<size_t>(k)]);
  }
  for (const auto& tl : slotTimelines) applySlot(tl, sk, time, false, alpha);
  for (const auto& tl : constraintTimelines) applyConstraint(tl, sk, time, alpha);
  for (const auto& tl : attachmentTimelines) {
    int k = keyAt(tl.times, time);
    if (k < 0) {
      sk.setSlotAttachmentToSetup(tl.slot);
      continue;
    }
    const std::string& key = tl.names[static_cast<size_t>(k)];
    sk.setSlotAttachment(tl.slot, key.empty() ? -1 : sk.findAttachment(tl.slot, key));
  }
  // Deforms and pictures follow the attachment the slot now shows.
  for (const auto& tl : deformTimelines) applyDeform(tl, sk, time, alpha);
  for (const auto& tl : sequenceTimelines) applySequence(tl, sk, time);
  if (!drawOrder.times.empty()) {
    int k = keyAt(drawOrder.times, time);
    if (k < 0 || drawOrder.orders[static_cast<size_t>(k)].empty()) sk.setDrawOrderToSetupPose();
    else sk.drawOrder() = drawOrder.orders[static_cast<size_t>(k)];
  }
}

void SkeletonClip::resetSlots(Skeleton& sk) const {
  resetSlotColors(sk);
  for (const auto& tl : attachmentTimelines) sk.setSlotAttachmentToSetup(tl.slot);
  for (const auto& tl : sequenceTimelines) sk.slots()[static_cast<size_t>(tl.slot)].sequenceIndex = -1;
}

void SkeletonClip::resetSlotColors(Skeleton& sk) const {
  for (const auto& tl : slotTimelines) applySlot(tl, sk, 0, true, 1);
}

}  // namespace vel
