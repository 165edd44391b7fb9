#include "engine/skeleton/animation_state.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton.h"

namespace vel {

AnimationState::AnimationState() : AnimationState(std::make_shared<const SkeletonData>()) {}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(data ? std::move(data) : std::make_shared<const SkeletonData>()) {}

const SkeletonClip* AnimationState::lookup(std::string_view name) const {
  const SkeletonClip* a = data_->findAnimation(name);
  if (!a)
    log::warnOnce("skeleton-animation:" + data_->name + ":" + std::string(name),
                  "skeleton " + data_->name + " has no animation \"" + std::string(name) + "\"");
  return a;
}

AnimationState::Track* AnimationState::trackAt(int track, bool create) {
  if (track < 0 || track > 63) return nullptr;
  if (static_cast<size_t>(track) >= tracks_.size()) {
    if (!create) return nullptr;
    tracks_.resize(static_cast<size_t>(track) + 1);
  }
  return &tracks_[static_cast<size_t>(track)];
}

void AnimationState::emit(AnimationEvent::Type type, int track, const Entry& e) {
  events_.push_back({type, track, e.animation, e.loops});
}

void AnimationState::start(int track, Entry entry) {
  Track& t = tracks_[static_cast<size_t>(track)];
  if (t.active) {
    emit(AnimationEvent::Type::End, track, t.current);
    ended_.push_back(t.current.animation);
  }
  t.current = entry;
  t.active = true;
  emit(AnimationEvent::Type::Start, track, t.current);
}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  const SkeletonClip* a = lookup(name);
  Track* t = a ? trackAt(track, true) : nullptr;
  if (!t) return false;
  t->queue.clear();
  start(track, Entry{a, loop});
  drain();
  return true;
}

bool AnimationState::addAnimation(int track, std::string_view name, bool loop) {
  const SkeletonClip* a = lookup(name);
  Track* t = a ? trackAt(track, true) : nullptr;
  if (!t) return false;
  if (t->active) t->queue.push_back(Entry{a, loop});
  else start(track, Entry{a, loop});
  drain();
  return true;
}

void AnimationState::clearTrack(int track) {
  Track* t = trackAt(track, false);
  if (!t || !t->active) return;
  t->queue.clear();
  t->active = false;
  emit(AnimationEvent::Type::End, track, t->current);
  ended_.push_back(t->current.animation);
  drain();
}

void AnimationState::clearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

const SkeletonClip* AnimationState::current(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  const Track& t = tracks_[static_cast<size_t>(track)];
  return t.active ? t.current.animation : nullptr;
}

std::string_view AnimationState::currentName(int track) const {
  const SkeletonClip* a = current(track);
  return a ? std::string_view(a->name) : std::string_view{};
}

float AnimationState::trackTime(int track) const {
  return current(track) ? tracks_[static_cast<size_t>(track)].current.time : 0.f;
}

bool AnimationState::hasQueued(int track) const {
  return current(track) && !tracks_[static_cast<size_t>(track)].queue.empty();
}

void AnimationState::update(float dt) {
  dt *= timeScale_;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    Track& t = tracks_[i];
    if (!t.active) continue;
    int track = static_cast<int>(i);
    float prev = t.current.time, next = prev + dt;
    // Each pass handles one entry; a queued entry inherits the time past its predecessor's end.
    for (int guard = 0; guard < 64; ++guard) {
      Entry& e = t.current;
      float d = e.animation->duration;
      e.time = next;
      bool ended = false;
      float overflow = 0;
      if (e.loop) {
        if (d <= 0) {
          ended = true;
        } else if (std::floor(next / d) > std::floor(prev / d)) {
          ended = true;
          overflow = next - (std::floor(prev / d) + 1) * d;
        }
        if (ended) {
          ++e.loops;
          emit(AnimationEvent::Type::Complete, track, e);
        }
      } else if (!e.completed && next >= d) {
        e.completed = true;
        e.loops = 1;
        emit(AnimationEvent::Type::Complete, track, e);
        ended = true;
        overflow = next - d;
      } else if (e.completed) {
        ended = true;
        overflow = next - std::max(prev, d);
      }
      if (!ended || t.queue.empty()) break;
      Entry n = t.queue.front();
      t.queue.pop_front();
      start(track, n);
      prev = 0;
      next = overflow;
    }
  }
  drain();
}

void AnimationState::apply(Skeleton& sk) {
  sk.setBonesToSetupPose();
  sk.setDrawOrderToSetupPose();
  if (&sk.data() == data_.get()) {
    for (const SkeletonClip* a : ended_) a->resetSlots(sk);
  }
  ended_.clear();
  if (&sk.data() != data_.get()) return;  // timelines index this data's bones and slots
  for (const Track& t : tracks_) {
    if (!t.active) continue;
    float d = t.current.animation->duration;
    float time = t.current.loop ? (d > 0 ? std::fmod(t.current.time, d) : 0.f) : std::min(t.current.time, d);
    t.current.animation->apply(sk, time);
  }
}

void AnimationState::drain() {
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    AnimationEvent ev = events_[i];
    if (listener_) listener_(ev);
  }
  events_.clear();
  draining_ = false;
}

}  // namespace vel
