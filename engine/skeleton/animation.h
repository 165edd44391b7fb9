#pragma once
// Keyed timelines of one skeletal animation and how they pose a skeleton at a time.
#include <string>
#include <vector>

#include "engine/skeleton/curve.h"

namespace vel {

class Skeleton;

enum class TimelineProperty : uint8_t {
  Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY,  // bones
  Rgba, Rgb, Alpha,                                                                          // slots
};

// A timeline of one to four numbers per key; curves[k * channels + c] leads from key k to k + 1.
struct CurveTimeline {
  TimelineProperty property = TimelineProperty::Rotate;
  int target = 0;  // bone or slot index
  int channels = 1;
  std::vector<float> times;
  std::vector<float> values;
  std::vector<Curve> curves;

  // Values at `time` into out[channels]; false before the first key.
  bool sample(float time, float* out) const;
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

struct SkeletonClip {
  std::string name;
  float duration = 0;
  std::vector<CurveTimeline> boneTimelines;
  std::vector<CurveTimeline> slotTimelines;
  std::vector<AttachmentTimeline> attachmentTimelines;
  DrawOrderTimeline drawOrder;

  // Sets every keyed property for `time` (seconds into the animation) relative to the setup
  // pose; before a property's first key it takes its setup value.
  void apply(Skeleton& skeleton, float time) const;
  // Returns the slot colours and attachments this animation keys to their setup values.
  void resetSlots(Skeleton& skeleton) const;
};

}  // namespace vel
