#pragma once
// A playable skeleton: shared asset, posed instance and animation tracks, with the calls the
// games make. A drawing node wraps one and submits drawData() in its own transform.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_library.h"

namespace vel {

class SkeletonAnimation {
 public:
  using TrackListener = std::function<void(int track, std::string_view animation)>;
  using EventListener = std::function<void(int track, const SkeletonEvent& event)>;

  SkeletonAnimation();  // empty skeleton
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonAsset> asset);
  // Loads through SkeletonLibrary (placeholder for missing files).
  static SkeletonAnimation create(std::string_view jsonName, std::string_view atlasName, float scale = 1);

  bool setAnimation(int track, std::string_view name, bool loop);
  bool addAnimation(int track, std::string_view name, bool loop);  // starts when the current one completes
  void clearTrack(int track);
  std::string_view currentAnimationName(int track = 0) const { return state_.currentName(track); }

  // -1 and one warning for an unknown name.
  int findSlot(std::string_view name) const;
  bool setSlotColor(std::string_view slot, Color4F color);  // alpha 0 hides the slot
  bool setAttachment(std::string_view slot, std::string_view attachment);
  bool setSkin(std::string_view name);
  void setTimeScale(float s) { state_.setTimeScale(s); }

  // Every loop's end, and the end of a non-looping animation.
  void setCompleteListener(TrackListener listener);
  // When an entry is replaced, cleared or left for the next queued one.
  void setEndListener(TrackListener listener);
  void setStartListener(TrackListener listener);
  // Every keyed event an animation passes (a footstep, a sound to play), in time order.
  void setEventListener(EventListener listener);

  // Seconds over which changing animation blends the old pose into the new: the pair's own, else
  // the default (0: switch at once).
  void setDefaultMix(float seconds) { state_.setDefaultMix(seconds); }
  bool setMix(std::string_view from, std::string_view to, float seconds) { return state_.setMix(from, to, seconds); }

  void update(float dt);
  // Triangles of the current pose in skeleton space.
  const SkeletonDrawData& drawData();
  Rect boundingBox();

  const SkeletonAsset& asset() const { return *asset_; }
  const std::shared_ptr<const SkeletonAsset>& assetPtr() const { return asset_; }
  Skeleton& skeleton() { return skeleton_; }
  AnimationState& state() { return state_; }
  bool isPlaceholder() const { return asset_->placeholder; }

 private:
  void pose();
  void installListener();

  std::shared_ptr<const SkeletonAsset> asset_;
  Skeleton skeleton_;
  AnimationState state_;
  SkeletonDrawData draw_;
  TrackListener onStart_, onComplete_, onEnd_;
  EventListener onEvent_;
  bool poseDirty_ = true, drawDirty_ = true;
};

}  // namespace vel
