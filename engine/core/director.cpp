#include "engine/core/director.h"


namespace vel {

namespace {
std::unique_ptr<Director>& slot() {
  static std::unique_ptr<Director> d;
  return d;
}
}  // namespace

Director& Director::instance() {
  auto& d = slot();
  if (!d) d.reset(new Director());
  return *d;
}

void Director::resetInstance() {
  auto& d = slot();
  if (!d) return;
  d->shutdown();
  d.reset();
}

Director::Director() { refit(); }

Director::~Director() {
  // Detach every node from the managers first, so destroying nodes never reaches back here.
  actions_.clear();
  scheduler_.clear();
  dispatcher_.removeAllListeners();
  pending_.reset();
  heldFactory_.reset();
  transition_ = nullptr;
  scene_.reset();
  pool_.drain();
}

void Director::shutdown() {
  if (pending_) pool_.add(std::move(pending_->scene));
  pending_.reset();
  heldFactory_.reset();
  held_ = false;
  if (scene_) retireScene(std::move(scene_));
  transition_ = nullptr;
  pool_.drain();
  runLeaveTasks(true);
  input_.clear();
}

// --- scenes ---
void Director::runWithScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  if (!scene_ && !stepping_ && !pending_) {
    startScene(std::move(scene));
    return;
  }
  replaceScene(std::move(scene));
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  heldFactory_.reset();
  if (pending_) pool_.add(std::move(pending_->scene));
  pending_ = PendingScene{std::move(scene), std::nullopt};
}

void Director::replaceScene(std::unique_ptr<Scene> scene, TransitionFade fade) {
  if (!scene) return;
  heldFactory_.reset();
  if (pending_) pool_.add(std::move(pending_->scene));
  pending_ = PendingScene{std::move(scene), fade, inputAsked_.value_or(true)};
}

void Director::replaceSceneWhenFree(SceneFactory make, std::optional<TransitionFade> fade) {
  if (!make) return;
  if (held_) {
    // The latest change asked for wins, built or not.
    if (pending_) pool_.add(std::move(pending_->scene));
    pending_.reset();
    heldFactory_ = HeldFactory{std::move(make), fade};
    return;
  }
  std::unique_ptr<Scene> scene = make();
  if (fade) replaceScene(std::move(scene), *fade);
  else replaceScene(std::move(scene));
}

Scene* Director::activeScene() const { return transition_ ? transition_->incoming() : scene_.get(); }

void Director::whenSceneLeaves(const Scene& scene, std::function<void()> task) {
  if (task) leaveTasks_.push_back({scene.serial(), std::move(task)});
}

bool Director::isSceneAlive(uint64_t serial) const {
  if (!scene_) return false;
  if (scene_->serial() == serial) return true;
  return transition_ && ((transition_->incoming() && transition_->incoming()->serial() == serial) ||
                         (transition_->outgoing() && transition_->outgoing()->serial() == serial));
}

void Director::runLeaveTasks(bool all) {
  std::vector<std::function<void()>> due;
  std::erase_if(leaveTasks_, [&](LeaveTask& t) {
    if (!all && isSceneAlive(t.scene)) return false;
    due.push_back(std::move(t.task));
    return true;
  });
  // A task may register more; they wait for their own scene.
  for (auto& task : due) task();
}

void Director::retireScene(std::unique_ptr<Scene> scene) {
  if (scene->isRunning()) {
    scene->onExitTransitionDidStart();
    scene->onExit();
  }
  scene->cleanupSubtree();
  pool_.add(std::move(scene));
}

void Director::startScene(std::unique_ptr<Scene> scene) {
  if (scene_) retireScene(std::move(scene_));
  scene_ = std::move(scene);
  Scene& s = *scene_;
  s.onEnter();
  s.onEnterTransitionDidFinish();
  if (sceneObserver_) sceneObserver_(s);
}

void Director::startFade(std::unique_ptr<Scene> scene, TransitionFade fade, bool inputAfterFade) {
  std::unique_ptr<Node> cover = coverFactory_ ? coverFactory_(fade.color) : nullptr;
  if (!cover) {
    cover = Node::create();
    cover->setColor(fade.color);
  }
  cover->setAnchorPoint({0, 0});
  cover->setPosition(visibleOrigin());
  cover->setContentSize(visibleSize());

  auto tr = std::make_unique<FadeTransitionScene>(fade, std::move(cover));
  FadeTransitionScene* t = tr.get();
  std::unique_ptr<Scene> out = std::move(scene_);
  out->onExitTransitionDidStart();
  // The transition is not running yet, so adopting keeps the old scene running as it is.
  t->outgoing_ = &t->addChild(std::move(out));
  t->incoming_ = &t->addChild(std::move(scene));
  t->incoming_->setVisible(false);
  scene_ = std::move(tr);
  transition_ = t;

  dispatcher_.setEnabled(false);
  inputAfterFade_ = inputAfterFade;  // from here every switch lands here (see setInputEnabled)
  t->running_ = true;
  t->cover_->onEnter();
  t->incoming_->onEnter();
  if (sceneObserver_) sceneObserver_(*t->incoming_);
}

void Director::finishTransition() {
  FadeTransitionScene* t = transition_;
  transition_ = nullptr;
  std::unique_ptr<Scene> root = std::move(scene_);
  std::unique_ptr<Node> in = t->releaseChildSilently(*t->incoming_);
  if (t->outgoing_) {
    std::unique_ptr<Node> out = t->releaseChildSilently(*t->outgoing_);
    if (out->isRunning()) out->onExit();
    out->cleanupSubtree();
    pool_.add(std::move(out));
  }
  root->onExit();
  root->cleanupSubtree();
  pool_.add(std::move(root));

  scene_.reset(static_cast<Scene*>(in.release()));
  scene_->setVisible(true);
  dispatcher_.setEnabled(inputAfterFade_);
  scene_->onEnterTransitionDidFinish();
}

void Director::releaseSceneChanges(bool apply) {
  if (!held_) return;
  held_ = false;
  std::optional<HeldFactory> later = std::move(heldFactory_);
  heldFactory_.reset();
  if (!apply) {
    if (pending_) pool_.add(std::move(pending_->scene));
    pending_.reset();
    return;
  }
  if (later) replaceSceneWhenFree(std::move(later->make), later->fade);
}

void Director::applyPendingScene() {
  bool released = false;
  const bool change = pending_ && !held_;
  if (transition_ && (transition_->finished() || change)) {
    finishTransition();
    released = true;
  }
  if (change) {
    PendingScene p = std::move(*pending_);
    pending_.reset();
    if (p.fade && scene_ && p.fade->duration > 0) {
      startFade(std::move(p.scene), *p.fade, p.inputAfterFade);
    } else {
      released = released || scene_ != nullptr;
      startScene(std::move(p.scene));
    }
  }
  pool_.drain();
  if (released) runLeaveTasks(false);
  if (released && sceneReleasedHook_) sceneReleasedHook_();
}

// --- frame ---
void Director::mainLoopStep(float dt) {
  stepping_ = true;
  inputAsked_.reset();
  if (!paused_) {
    if (frameStartHook_) frameStartHook_();
    dispatchQueuedInput();
    scheduler_.update(dt);
    actions_.update(dt);
    if (transition_) transition_->advance(dt);
    totalTime_ += dt;
    ++frames_;
  } else {
    input_.clear();  // taps made while in the background would be stale
  }
  if (renderHook_ && scene_) renderHook_(*scene_);
  pool_.drain();
  applyPendingScene();
  stepping_ = false;
}

// --- input ---
void Director::setInputEnabled(bool enabled) {
  inputAsked_ = enabled;
  if (transition_) inputAfterFade_ = enabled;
  else dispatcher_.setEnabled(enabled);
}

void Director::queue(InputKind kind, std::span<const TouchPoint> points) {
  input_.events.push_back({kind, input_.points.size(), points.size(), KeyCode::Unknown, {}});
  input_.points.insert(input_.points.end(), points.begin(), points.end());
}
void Director::touchesBegan(std::span<const TouchPoint> p) { queue(InputKind::Began, p); }
void Director::touchesMoved(std::span<const TouchPoint> p) { queue(InputKind::Moved, p); }
void Director::touchesEnded(std::span<const TouchPoint> p) { queue(InputKind::Ended, p); }
void Director::touchesCancelled(std::span<const TouchPoint> p) { queue(InputKind::Cancelled, p); }
void Director::keyPressed(KeyCode key) { input_.events.push_back({InputKind::KeyDown, 0, 0, key, {}}); }
void Director::keyReleased(KeyCode key) { input_.events.push_back({InputKind::KeyUp, 0, 0, key, {}}); }
void Director::textInput(std::string utf8) {
  input_.events.push_back({InputKind::Text, 0, 0, KeyCode::Unknown, std::move(utf8)});
}

void Director::dispatchQueuedInput() {
  // Input queued by handlers waits for the next frame.
  std::swap(input_, dispatching_);
  const InputQueue& batch = dispatching_;
  for (const auto& in : batch.events) {
    const std::span<const TouchPoint> points(batch.points.data() + in.first, in.count);
    switch (in.kind) {
      case InputKind::Began: dispatcher_.dispatchTouchesBegan(points); break;
      case InputKind::Moved: dispatcher_.dispatchTouchesMoved(points); break;
      case InputKind::Ended: dispatcher_.dispatchTouchesEnded(points); break;
      case InputKind::Cancelled: dispatcher_.dispatchTouchesCancelled(points); break;
      case InputKind::KeyDown: dispatcher_.dispatchKeyPressed(in.key); break;
      case InputKind::KeyUp: dispatcher_.dispatchKeyReleased(in.key); break;
      case InputKind::Text: dispatcher_.dispatchTextInput(in.text); break;
    }
  }
  dispatching_.clear();
}

// --- view ---
void Director::setWindowSize(Size pixels) {
  window_ = pixels;
  refit();
}

void Director::setDesignResolution(Size design) {
  design_ = design;
  refit();
}

void Director::refit() {
  fit_ = fitNoBorder(window_, design_);
  dispatcher_.setWindowToWorld(fit_.windowToWorld());
}

}  // namespace vel
