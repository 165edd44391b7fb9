#pragma once
// Tracks of animations played on a skeleton: the current entry per track, a queue behind it,
// mixes between consecutive entries, and start / complete / end / event notifications.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace vel {

class Skeleton;

struct AnimationEvent {
  enum class Type : uint8_t { Start, Complete, End, Event };
  Type type = Type::Start;
  int track = 0;
  const SkeletonClip* animation = nullptr;
  int loops = 0;                          // completions so far (Complete)
  const SkeletonEvent* event = nullptr;  // the keyed event (Event)
};

class AnimationState {
 public:
  using Listener = std::function<void(const AnimationEvent&)>;

  AnimationState();
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Replaces the track's current animation and drops its queue. Unknown names warn once and
  // change nothing (false). With a mix duration for the pair the old pose fades out over it.
  bool setAnimation(int track, std::string_view name, bool loop);
  // Queues an animation that starts when the current one completes: at its end when it does
  // not loop, at the end of the running loop when it does. Starts at once on an idle track.
  bool addAnimation(int track, std::string_view name, bool loop);
  void clearTrack(int track);
  void clearTracks();

  // Seconds over which one animation blends into the next on a track: the pair's own, else the
  // default (0: they switch at once). Unknown names warn once and change nothing.
  void setDefaultMix(float seconds) { defaultMix_ = std::max(0.f, seconds); }
  bool setMix(std::string_view from, std::string_view to, float seconds);
  float mixDuration(const SkeletonClip* from, const SkeletonClip* to) const;

  const SkeletonClip* current(int track) const;
  std::string_view currentName(int track) const;  // empty when the track is idle
  float trackTime(int track) const;
  bool hasQueued(int track) const;
  bool isMixing(int track) const;

  void setTimeScale(float s) { timeScale_ = s; }
  float timeScale() const { return timeScale_; }

  // Called for every event, after the state change that caused it; the listener may set or
  // queue animations. Keyed events come in time order, before that update's Complete.
  void setListener(Listener listener) { listener_ = std::move(listener); }

  void update(float dt);
  // Poses the skeleton: bones and draw order from the setup pose, then every track in order.
  void apply(Skeleton& skeleton);

 private:
  struct Entry {
    const SkeletonClip* animation = nullptr;
    bool loop = false;
    float time = 0;
    int loops = 0;
    bool completed = false;
    bool fresh = true;  // no update yet: an event keyed at 0 still fires
    float mixTime = 0, mixDuration = 0;  // blending in over the entry before it
  };
  struct Track {
    bool active = false;
    Entry current;
    std::vector<Entry> fading;  // entries being mixed out, oldest first
    std::deque<Entry> queue;
  };

  const SkeletonClip* lookup(std::string_view name) const;
  Track* trackAt(int track, bool create);
  void start(int track, Entry entry);
  void emit(AnimationEvent::Type type, int track, const Entry& e, const SkeletonEvent* ev = nullptr);
  // Keys in (from, to] of the animation's own time ([from, to] when fromInclusive).
  void fireEvents(int track, Entry& e, float from, float to, bool fromInclusive);
  void finishMixes(Track& t);
  void drain();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<const SkeletonClip*> ended_;  // their slot keys go back to setup at the next apply
  std::vector<AnimationEvent> events_;
  std::vector<int> physicsResets_;  // passed since the last apply
  std::map<std::pair<const SkeletonClip*, const SkeletonClip*>, float> mixes_;
  float defaultMix_ = 0;
  bool draining_ = false;
  float timeScale_ = 1;
  Listener listener_;
};

}  // namespace vel
