#include "engine/skeleton/skeleton_animation.h"

#include "engine/base/log.h"

namespace vel {
namespace {

std::shared_ptr<const SkeletonAsset> emptyAsset() {
  static const auto empty = [] {
    auto a = std::make_shared<SkeletonAsset>();
    a->data = std::make_shared<const SkeletonData>();
    return std::shared_ptr<const SkeletonAsset>(std::move(a));
  }();
  return empty;
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() : SkeletonAnimation(emptyAsset()) {}

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonAsset> asset)
    : asset_(asset && asset->data ? std::move(asset) : emptyAsset()), skeleton_(asset_->data), state_(asset_->data) {}

SkeletonAnimation SkeletonAnimation::create(std::string_view jsonName, std::string_view atlasName, float scale) {
  return SkeletonAnimation(SkeletonLibrary::load(jsonName, atlasName, scale));
}

bool SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
  poseDirty_ = true;
  return state_.setAnimation(track, name, loop);
}

bool SkeletonAnimation::addAnimation(int track, std::string_view name, bool loop) {
  poseDirty_ = true;
  return state_.addAnimation(track, name, loop);
}

void SkeletonAnimation::clearTrack(int track) {
  poseDirty_ = true;
  state_.clearTrack(track);
}

int SkeletonAnimation::findSlot(std::string_view name) const {
  int s = skeleton_.findSlot(name);
  if (s < 0)
    log::warnOnce("skeleton-slot:" + skeleton_.data().name + ":" + std::string(name),
                  "skeleton " + skeleton_.data().name + " has no slot \"" + std::string(name) + "\"");
  return s;
}

bool SkeletonAnimation::setSlotColor(std::string_view slot, Color4F color) {
  drawDirty_ = true;
  return skeleton_.setSlotColor(slot, color);
}

bool SkeletonAnimation::setAttachment(std::string_view slot, std::string_view attachment) {
  drawDirty_ = true;
  return skeleton_.setAttachment(slot, attachment);
}

bool SkeletonAnimation::setSkin(std::string_view name) {
  drawDirty_ = true;
  return skeleton_.setSkin(name);
}

void SkeletonAnimation::installListener() {
  // The listener holds copies, not `this`, so the object stays movable.
  state_.setListener([start = onStart_, complete = onComplete_, end = onEnd_, event = onEvent_](
                         const AnimationEvent& e) {
    if (e.type == AnimationEvent::Type::Event) {
      if (event && e.event) event(e.track, *e.event);
      return;
    }
    const TrackListener* l = e.type == AnimationEvent::Type::Start      ? &start
                             : e.type == AnimationEvent::Type::Complete ? &complete
                                                                        : &end;
    if (*l) (*l)(e.track, e.animation ? std::string_view(e.animation->name) : std::string_view{});
  });
}

void SkeletonAnimation::setCompleteListener(TrackListener listener) {
  onComplete_ = std::move(listener);
  installListener();
}

void SkeletonAnimation::setEndListener(TrackListener listener) {
  onEnd_ = std::move(listener);
  installListener();
}

void SkeletonAnimation::setStartListener(TrackListener listener) {
  onStart_ = std::move(listener);
  installListener();
}

void SkeletonAnimation::setEventListener(EventListener listener) {
  onEvent_ = std::move(listener);
  installListener();
}

void SkeletonAnimation::update(float dt) {
  state_.update(dt);
  skeleton_.update(dt);
  poseDirty_ = true;
}

void SkeletonAnimation::pose() {
  if (!poseDirty_) return;
  state_.apply(skeleton_);
  skeleton_.updateWorldTransform();
  poseDirty_ = false;
  drawDirty_ = true;
}

const SkeletonDrawData& SkeletonAnimation::drawData() {
  pose();
  if (drawDirty_) {
    skeleton_.buildDrawData(draw_);
    drawDirty_ = false;
  }
  return draw_;
}

Rect SkeletonAnimation::boundingBox() {
  pose();
  return skeleton_.bounds();
}

}  // namespace vel
