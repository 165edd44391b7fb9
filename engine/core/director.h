#pragma once
// The director: runs one scene, steps the frame and owns the scheduler, the actions, the event
// dispatcher and the release pool. One frame (mainLoopStep):
//   frame-start hook (main-thread tasks), queued input, scheduler (updates, timers), actions, transition,
//   render hook, release of removed nodes, pending scene change.
// Scene changes always wait for that last step, so a scene may replace itself from any callback.
// Nothing here reads a clock: time is the sum of the dt values handed in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/action_manager.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/release_pool.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/transition_fade.h"
#include "engine/core/view_fit.h"

namespace vel {

class Director {
 public:
  static Director& instance();
  // Tears everything down (scene exits, nodes released) and starts afresh; for tests and runners.
  static void resetInstance();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actionManager() { return actions_; }
  EventDispatcher& eventDispatcher() { return dispatcher_; }
  ReleasePool& releasePool() { return pool_; }

  // --- scenes ---
  // Immediate when nothing runs and no frame is in progress; otherwise like replaceScene.
  void runWithScene(std::unique_ptr<Scene> scene);
  void replaceScene(std::unique_ptr<Scene> scene);
  void replaceScene(std::unique_ptr<Scene> scene, TransitionFade fade);
  // The same, with the scene built only when the change can happen: at once, or, while changes are
  // held, when they are released to go ahead (dropped unbuilt otherwise). A scene built early would
  // already have told the host and the store it is showing.
  using SceneFactory = std::function<std::unique_ptr<Scene>()>;
  void replaceSceneWhenFree(SceneFactory make, std::optional<TransitionFade> fade = std::nullopt);
  // The root being shown: the transition itself while a fade runs.
  Scene* runningScene() const { return scene_.get(); }
  FadeTransitionScene* transition() const { return transition_; }
  bool hasPendingScene() const { return pending_.has_value() || heldFactory_.has_value(); }
  // While held, a scene change waits (the latest one asked for is kept) instead of happening
  // at the end of the frame; releasing with apply true lets it go ahead, false drops it.
  void holdSceneChanges() { held_ = true; }
  void releaseSceneChanges(bool apply);
  bool sceneChangesHeld() const { return held_; }
  // The scene whose game is playing: the incoming one while a fade runs (it runs from the fade's
  // start), otherwise the running scene; null before the first.
  Scene* activeScene() const;
  // Runs `task` once, right after `scene` has been released (a fade releases the old scene at its
  // end), before the scene-released hook; and for every scene still alive at resetInstance().
  // Where something a scene started but does not own (a looping sound) ends with it.
  void whenSceneLeaves(const Scene& scene, std::function<void()> task);

  // --- hooks ---
  void setRenderHook(std::function<void(Scene&)> hook) { renderHook_ = std::move(hook); }
  // Runs first in every unpaused frame: where work finished on other threads comes back.
  void setFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }
  void setFadeCoverFactory(std::function<std::unique_ptr<Node>(Color3B)> f) { coverFactory_ = std::move(f); }
  // Called with the new scene when it starts to run, or when its transition starts.
  void setSceneObserver(std::function<void(Scene&)> f) { sceneObserver_ = std::move(f); }
  // Called once an old scene has been destroyed: where caches drop what only it used.
  void setSceneReleasedHook(std::function<void()> f) { sceneReleasedHook_ = std::move(f); }

  // --- frame ---
  void mainLoopStep(float dt);
  void setFrameInterval(float seconds) { frameInterval_ = seconds; }
  float frameInterval() const { return frameInterval_; }
  // Paused: a step runs no input, updates, timers or actions and adds no time.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void end() { quit_ = true; }
  bool shouldQuit() const { return quit_; }
  double totalTime() const { return totalTime_; }
  uint64_t frameCount() const { return frames_; }

  // --- input, queued for the start of the next frame (window pixels, y up) ---
  void touchesBegan(std::span<const TouchPoint> points);
  void touchesMoved(std::span<const TouchPoint> points);
  void touchesEnded(std::span<const TouchPoint> points);
  void touchesCancelled(std::span<const TouchPoint> points);
  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);
  void textInput(std::string utf8);
  // TouchOn / TouchOff. A fade keeps input off while it runs and ends with what its incoming
  // scene asked for: the last switch made in the frame the scene was handed to replaceScene, before
  // that call (while it was built), or any switch made while the fade runs; on when it asked nothing.
  void setInputEnabled(bool enabled);
  // The dispatcher's state: off while a fade runs whatever was asked.
  bool isInputEnabled() const { return dispatcher_.isEnabled(); }

  // --- view ---
  void setWindowSize(Size pixels);
  Size windowSize() const { return window_; }
  void setDesignResolution(Size design);
  Size designSize() const { return design_; }
  Size visibleSize() const { return fit_.visibleSize; }
  Vec2 visibleOrigin() const { return fit_.visibleOrigin; }
  float viewScale() const { return fit_.scale; }
  Vec2 windowToWorld(Vec2 pixels) const { return fit_.windowToWorld().apply(pixels); }

 private:
  Director();
  enum class InputKind { Began, Moved, Ended, Cancelled, KeyDown, KeyUp, Text };
  struct QueuedInput {
    InputKind kind;
    size_t first = 0, count = 0;  // its fingers in InputQueue::points
    KeyCode key = KeyCode::Unknown;
    std::string text;
  };
  // One frame's input; two of them take turns, so queueing reuses their storage.
  struct InputQueue {
    std::vector<QueuedInput> events;
    std::vector<TouchPoint> points;
    void clear() {
      events.clear();
      points.clear();
    }
  };
  struct PendingScene {
    std::unique_ptr<Scene> scene;
    std::optional<TransitionFade> fade;
    bool inputAfterFade = true;
  };

  void queue(InputKind kind, std::span<const TouchPoint> points);
  void dispatchQueuedInput();
  void applyPendingScene();
  void startScene(std::unique_ptr<Scene> scene);
  void startFade(std::unique_ptr<Scene> scene, TransitionFade fade, bool inputAfterFade);
  void finishTransition();
  void retireScene(std::unique_ptr<Scene> scene);
  bool isSceneAlive(uint64_t serial) const;
  // Runs the leave tasks of the scenes no longer alive (all of them with `all`).
  void runLeaveTasks(bool all);
  void refit();
  void shutdown();

  // Managers first: they outlive every node.
  Scheduler scheduler_;
  ActionManager actions_;
  EventDispatcher dispatcher_;
  ReleasePool pool_;

  std::unique_ptr<Scene> scene_;
  FadeTransitionScene* transition_ = nullptr;
  std::optional<PendingScene> pending_;
  struct HeldFactory {
    SceneFactory make;
    std::optional<TransitionFade> fade;
  };
  // A change asked for while held, not built yet.
  std::optional<HeldFactory> heldFactory_;
  // The last TouchOn/TouchOff of this frame: how a scene being built says what it wants.
  std::optional<bool> inputAsked_;
  bool inputAfterFade_ = true;

  std::function<void(Scene&)> renderHook_;
  std::function<void()> frameStartHook_;
  std::function<void()> sceneReleasedHook_;
  std::function<std::unique_ptr<Node>(Color3B)> coverFactory_;
  std::function<void(Scene&)> sceneObserver_;
  InputQueue input_, dispatching_;
  struct LeaveTask {
    uint64_t scene;
    std::function<void()> task;
  };
  std::vector<LeaveTask> leaveTasks_;

  Size window_{768, 1366};
  Size design_{768, 1366};
  ViewFit fit_;
  float frameInterval_ = 1.f / 60;
  double totalTime_ = 0;
  uint64_t frames_ = 0;
  bool paused_ = false;
  bool quit_ = false;
  bool stepping_ = false;
  bool held_ = false;
};

}  // namespace vel
