#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

constexpr size_t kMaxFading = 6;  // entries still mixing out per track; older ones snap

// An animation of no length (a sequence keyed once, say) keeps running on its track's time.
float poseTime(const SkeletonClip* a, bool loop, float time) {
  float d = a->duration;
  if (d <= 0) return time;
  return loop ? std::fmod(time, d) : std::min(time, d);
}

}  // namespace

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

bool AnimationState::setMix(std::string_view from, std::string_view to, float seconds) {
  const SkeletonClip* a = lookup(from);
  const SkeletonClip* b = lookup(to);
  if (!a || !b) return false;
  mixes_[{a, b}] = std::max(0.f, seconds);
  return true;
}

float AnimationState::mixDuration(const SkeletonClip* from, const SkeletonClip* to) const {
  auto it = mixes_.find({from, to});
  return it != mixes_.end() ? it->second : defaultMix_;
}

AnimationState::Track* AnimationState::trackAt(int track, bool create) {
  if (track < 0 || track > 63) return nullptr;
  if (static_cast<size_t>(track) >= tracks_.size()) {
    if (!create) return nullptr;
    tracks_.resize(static_cast<size_t>(track) + 1);
  }
  return &tracks_[static_cast<size_t>(track)];
}

void AnimationState::emit(AnimationEvent::Type type, int track, const Entry& e, const SkeletonEvent* ev) {
  events_.push_back({type, track, e.animation, e.loops, ev});
}

void AnimationState::start(int track, Entry entry) {
  Track& t = tracks_[static_cast<size_t>(track)];
  entry.mixTime = 0;
  entry.mixDuration = 0;
  if (t.active) {
    emit(AnimationEvent::Type::End, track, t.current);
    entry.mixDuration = mixDuration(t.current.animation, entry.animation);
    if (entry.mixDuration > 0) {
      t.fading.push_back(t.current);
      if (t.fading.size() > kMaxFading) {
        ended_.push_back(t.fading.front().animation);
        t.fading.erase(t.fading.begin());
      }
    } else {
      ended_.push_back(t.current.animation);
      for (const Entry& f : t.fading) ended_.push_back(f.animation);
      t.fading.clear();
    }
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
  for (const Entry& f : t->fading) ended_.push_back(f.animation);
  t->fading.clear();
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

bool AnimationState::isMixing(int track) const {
  return current(track) && !tracks_[static_cast<size_t>(track)].fading.empty();
}

void AnimationState::fireEvents(int track, Entry& e, float from, float to, bool fromInclusive) {
  e.fresh = false;
  if (to < from) return;
  e.animation->forEachEvent(from, to, fromInclusive,
                            [&](const SkeletonEvent& ev) { emit(AnimationEvent::Type::Event, track, e, &ev); });
  for (const PhysicsResetTimeline& r : e.animation->physicsResets)
    for (float t : r.times)
      if ((t > from || (fromInclusive && t == from)) && t <= to) physicsResets_.push_back(r.constraint);
}

void AnimationState::finishMixes(Track& t) {
  // Once an entry has fully blended in, everything under it is gone.
  if (t.fading.empty()) return;
  if (t.current.mixTime >= t.current.mixDuration) {
    for (const Entry& f : t.fading) ended_.push_back(f.animation);
    t.fading.clear();
    return;
  }
  for (size_t i = t.fading.size(); i-- > 1;) {
    if (t.fading[i].mixTime >= t.fading[i].mixDuration) {
      for (size_t k = 0; k < i; ++k) ended_.push_back(t.fading[k].animation);
      t.fading.erase(t.fading.begin(), t.fading.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

void AnimationState::update(float dt) {
  dt *= timeScale_;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    Track& t = tracks_[i];
    if (!t.active) continue;
    int track = static_cast<int>(i);
    for (Entry& f : t.fading) {
      f.time += dt;
      f.mixTime += dt;
    }
    t.current.mixTime += dt;
    float prev = t.current.time, next = prev + dt;
    // Each pass handles one entry; a queued entry inherits the time past its predecessor's end.
    for (int guard = 0; guard < 64; ++guard) {
      Entry& e = t.current;
      float d = e.animation->duration;
      e.time = next;
      bool ended = false, complete = false;
      float overflow = 0;
      if (e.loop) {
        if (d <= 0) {
          ended = complete = true;
        } else if (std::floor(next / d) > std::floor(prev / d)) {
          ended = complete = true;
          overflow = next - (std::floor(prev / d) + 1) * d;
        }
      } else if (!e.completed && next >= d) {
        e.completed = true;
        complete = ended = true;
        overflow = next - d;
      } else if (e.completed) {
        ended = true;
        overflow = next - std::max(prev, d);
      }
      const bool leaves = ended && !t.queue.empty();
      const float end = leaves ? next - overflow : next;
      if (e.loop && d > 0) {
        // Keys up to this loop's end, its completion, then the keys of the loops begun.
        float loopStart = std::floor(prev / d) * d, boundary = loopStart + d;
        fireEvents(track, e, prev - loopStart, std::min(end, boundary) - loopStart,
                   e.fresh || (prev == loopStart && prev > 0));
        if (complete) {
          ++e.loops;
          emit(AnimationEvent::Type::Complete, track, e);
        }
        int loops = 0;
        for (float at = boundary; at < end && loops < 100; at += d, ++loops)
          fireEvents(track, e, 0, std::min(end - at, d), true);
      } else {
        fireEvents(track, e, prev, std::min(end, std::max(d, 0.f)), e.fresh);
        if (complete) {
          e.loops = e.loop ? e.loops + 1 : 1;
          emit(AnimationEvent::Type::Complete, track, e);
        }
      }
      if (!leaves) break;
      Entry n = t.queue.front();
      t.queue.pop_front();
      start(track, n);
      t.current.mixTime = overflow;
      prev = 0;
      next = overflow;
    }
    finishMixes(t);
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
  std::vector<int> resets;
  resets.swap(physicsResets_);
  if (&sk.data() != data_.get()) return;  // timelines index this data's bones and slots
  for (int c : resets) sk.resetPhysics(c);
  for (const Track& t : tracks_) {
    if (!t.active) continue;
    if (t.fading.empty()) {
      t.current.animation->apply(sk, poseTime(t.current.animation, t.current.loop, t.current.time));
      continue;
    }
    // Oldest first at full weight, each newer one blended over it by how far its mix has come.
    for (size_t i = 1; i < t.fading.size(); ++i) t.fading[i].animation->resetSlotColors(sk);
    t.current.animation->resetSlotColors(sk);
    for (size_t i = 0; i <= t.fading.size(); ++i) {
      const Entry& e = i < t.fading.size() ? t.fading[i] : t.current;
      float alpha = i == 0 || e.mixDuration <= 0 ? 1.f : std::min(1.f, e.mixTime / e.mixDuration);
      e.animation->apply(sk, poseTime(e.animation, e.loop, e.time), alpha);
    }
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
