#pragma once
// Keyed timelines of one skeletal animation and how they pose a skeleton at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/skeleton/curve.h"

namespace vel {

class Skeleton;

enum class TimelineProperty : uint8_t {
  Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY,  // bones
  Rgba, Rgb, Alpha, Rgba2, Rgb2,                                                             // slots
  Ik, Transform, PathPosition, PathSpacing, PathMix,                                         // constraints
  PhysicsInertia, PhysicsStrength, PhysicsDamping, PhysicsMass, PhysicsWind, PhysicsGravity, PhysicsMix,
};

// A timeline of one to seven numbers per key; curves[k * channels + c] leads from key k to k + 1.
struct CurveTimeline {
  static constexpr int kMaxChannels = 7;
  TimelineProperty property = TimelineProperty::Rotate;
  int target = 0;  // bone, slot or constraint index; -1: every physics constraint
  int channels = 1;
  std::vector<float> times;
  std::vector<float> values;
  std::vector<Curve> curves;
  // IK keys: bit 0 bends positive, bit 1 compresses, bit 2 stretches (held until the next key).
  std::vector<uint8_t> flags;

  // Values at `time` into out[channels]; false before the first key.
  bool sample(float time, float* out) const;
};

// How a bone takes on its parent's transform, switched at each key (held until the next).
struct InheritTimeline {
  int bone = 0;
  std::vector<float> times;
  std::vector<uint8_t> modes;  // BoneInherit values
};

// Keys that restart the physics simulation of one constraint (-1: all of them) as they pass.
struct PhysicsResetTimeline {
  int constraint = -1;
  std::vector<float> times;
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::string> names;  // empty: no attachment
};

struct DrawOrderTimeline {
  std::vector<float> times;
  std::vector<std::vector<int>> orders;  // slot indices back to front; empty: setup order
};

// Offsets of a mesh's (or path's) vertices from the setup shape.
struct DeformTimeline {
  int slot = 0, attachment = 0;
  std::vector<float> times;
  std::vector<std::vector<float>> offsets;  // per key, Attachment::deformSize() values
  std::vector<Curve> curves;                // per key, over 0..1
};

enum class SequenceMode : uint8_t { Hold, Once, Loop, Pingpong, OnceReverse, LoopReverse, PingpongReverse };

struct SequenceTimeline {
  int slot = 0, attachment = 0;
  std::vector<float> times;
  std::vector<SequenceMode> modes;
  std::vector<int> indices;
  std::vector<float> delays;  // seconds per picture

  // Picture index at `time`; -1 before the first key (the setup picture).
  int indexAt(float time, int count) const;
};

// One fired event: the file's defaults with the key's own values on top.
struct SkeletonEvent {
  std::string name;
  float time = 0;  // in the animation
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue, audioPath;
  float volume = 1, balance = 0;
};

struct EventTimeline {
  std::vector<float> times;
  std::vector<SkeletonEvent> events;
};

struct SkeletonClip {
  std::string name;
  float duration = 0;
  std::vector<CurveTimeline> boneTimelines;
  std::vector<CurveTimeline> slotTimelines;
  std::vector<CurveTimeline> constraintTimelines;
  std::vector<InheritTimeline> inheritTimelines;
  std::vector<AttachmentTimeline> attachmentTimelines;
  std::vector<PhysicsResetTimeline> physicsResets;
  std::vector<DeformTimeline> deformTimelines;
  std::vector<SequenceTimeline> sequenceTimelines;
  DrawOrderTimeline drawOrder;
  EventTimeline events;

  // Sets every keyed property for `time` (seconds into the animation) relative to the setup
  // pose; before a property's first key it takes its setup value. Below alpha 1 the keyed values
  // are mixed into what the skeleton holds, and attachments, draw order and pictures still switch.
  void apply(Skeleton& skeleton, float time, float alpha = 1) const;
  // Returns the slot colours and attachments this animation keys to their setup values.
  void resetSlots(Skeleton& skeleton) const;
  // Returns only the slot colours it keys to setup (before a mix applies them again).
  void resetSlotColors(Skeleton& skeleton) const;
  // Events keyed in (from, to] of the animation's time, [from, to] when fromInclusive.
  template <class F>
  void forEachEvent(float from, float to, bool fromInclusive, F&& f) const {
    for (size_t i = 0; i < events.times.size(); ++i) {
      float t = events.times[i];
      if ((t > from || (fromInclusive && t == from)) && t <= to) f(events.events[i]);
    }
  }
};

}  // namespace vel
