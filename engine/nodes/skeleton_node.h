#pragma once
// A skeletal animation in the scene: plays tracks with the scheduler, draws its triangles through
// the renderer with the node's transform, colour and opacity.
//
// The skeleton's origin sits at the node's position; its bounds, not the content size, make the
// bounding box. Listeners are only called from this node's own update (and from the calls that
// replace or clear an animation), so none fires once the node has left the scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/render_types.h"
#include "engine/skeleton/skeleton_animation.h"

namespace vel {

class Texture;

class SkeletonNode : public Node {
 public:
  using TrackListener = SkeletonAnimation::TrackListener;
  using EventListener = SkeletonAnimation::EventListener;

  // Loads through SkeletonLibrary: missing files give a placeholder figure, broken ones an empty
  // skeleton (both logged there). Never null.
  static std::unique_ptr<SkeletonNode> create(std::string_view jsonName, std::string_view atlasName,
                                              float scale = 1);
  static std::unique_ptr<SkeletonNode> create(std::shared_ptr<const SkeletonAsset> asset);
  const char* typeName() const override { return "SkeletonNode"; }

  explicit SkeletonNode(std::shared_ptr<const SkeletonAsset> asset);
  ~SkeletonNode() override;

  // Unknown names log one warning and change nothing (false).
  bool setAnimation(int track, std::string_view name, bool loop);
  // Queued after the track's current animation and whatever is queued already; starts at once on
  // an idle track. A positive delay instead starts it that many seconds after its predecessor
  // started, cutting the predecessor short if it is still playing.
  bool addAnimation(int track, std::string_view name, bool loop, float delay = 0);
  void clearTrack(int track);
  // Empty when the track is idle.
  std::string_view currentAnimationName(int track = 0) const;
  void setTimeScale(float s) { anim_.setTimeScale(s); }

  // -1 and one warning for an unknown name.
  int findSlot(std::string_view name) const { return anim_.findSlot(name); }
  // Straight alpha; alpha 0 hides the slot.
  bool setSlotColor(std::string_view slot, Color4F color) { return anim_.setSlotColor(slot, color); }
  bool setAttachment(std::string_view slot, std::string_view attachment) {
    return anim_.setAttachment(slot, attachment);
  }
  bool setSkin(std::string_view name) { return anim_.setSkin(name); }

  // Every loop's end, and the end of a non-looping animation.
  void setCompleteListener(TrackListener listener) { onComplete_ = std::move(listener); }
  // When an animation is replaced, cleared or left for the next queued one.
  void setEndListener(TrackListener listener) { onEnd_ = std::move(listener); }
  void setStartListener(TrackListener listener) { onStart_ = std::move(listener); }
  // Keyed events (int, float, string and audio fields) as the animation passes them.
  void setEventListener(EventListener listener) { onEvent_ = std::move(listener); }
  // Blend time between animations on a track: per pair, else the default (0: switch at once).
  void setDefaultMix(float seconds) { anim_.setDefaultMix(seconds); }
  bool setMix(std::string_view from, std::string_view to, float seconds) { return anim_.setMix(from, to, seconds); }

  // The skeleton's current bounds through the node transform, in the parent's space.
  Rect boundingBox() const override;
  // The same bounds in the node's own space (empty rect at the origin when nothing shows).
  Rect skeletonBounds() const;

  SkeletonAnimation& animation() { return anim_; }
  const SkeletonAnimation& animation() const { return anim_; }
  bool isPlaceholder() const { return anim_.isPlaceholder(); }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  struct Delayed {
    int track = 0;
    std::string name;
    bool loop = false;
    float delay = 0;  // > 0: seconds after the predecessor's start; otherwise queued behind it
    float waited = 0;  // for a head entry on an idle track
  };

  void forward(AnimationEvent::Type type, int track, std::string_view name);
  void dropDelayed(int track);
  bool hasDelayed(int track) const;
  void startDueDelayed(float dt);
  void resolvePages();
  void submit(Renderer& r, const Affine& m, const Texture* texture, BlendFunc blend, bool twoColor,
              size_t firstVertex, size_t firstIndex);
  // Mirrors the skeleton for the node's flip flags.
  Affine flipTransform() const;

  mutable SkeletonAnimation anim_;  // posed lazily, also by the const bounding box
  TrackListener onStart_, onComplete_, onEnd_;
  EventListener onEvent_;
  std::vector<Delayed> delayed_;  // per track in order; only the first of a track is counted down
  bool exited_ = false;

  std::vector<std::shared_ptr<Texture>> pages_;
  bool pagesResolved_ = false;
  std::vector<Vertex> vertices_;
  std::vector<TwoColorVertex> twoColorVertices_;  // slots with a dark colour
  std::vector<uint16_t> indices_;
};

}  // namespace vel
