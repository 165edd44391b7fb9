#pragma once
// A node of the scene tree: transform, appearance, lifecycle, and the actions, timers and
// listeners tied to it. A parent owns its children; removal detaches at once and destroys
// at the end of the frame (see ReleasePool).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"

namespace vel {

class Renderer;
class Action;
class EventListener;
struct Touch;
struct ActionTarget;

// Displayed appearance while visiting. Passed to children as what they inherit.
struct VisitState {
  uint8_t opacity = 255;
  Color3B color = Color3B::white();
};

class Node {
 public:
  static constexpr int kInvalidTag = -1;
  using TimerCallback = std::function<void(float)>;

  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::unique_ptr<Node> create();
  virtual const char* typeName() const { return "Node"; }

  // --- tree ---
  // Sets the child's local z; a tag of kInvalidTag keeps the child's own tag.
  template <class T>
  T& addChild(std::unique_ptr<T> child, int z = 0, int tag = kInvalidTag) {
    T& ref = *child;
    adopt(std::unique_ptr<Node>(std::move(child)), z, tag);
    return ref;
  }
  // Detach now (exit, actions/timers/listeners dead); destroyed at the next release.
  void removeFromParent();
  void removeChild(Node& child);
  bool removeChildByTag(int tag);
  bool removeChildByName(std::string_view name);
  void removeAllChildren();
  // Detach without cleanup, handing ownership back (re-parenting). Actions stay, paused.
  std::unique_ptr<Node> takeFromParent();

  Node* parent() const { return parent_; }
  // Changes whenever any node gains or loses a child or changes its z: draw order may differ.
  static uint64_t treeGeneration();
  // In draw order: local z, then insertion order. Do not remove children while iterating it.
  const std::vector<std::unique_ptr<Node>>& children() const;
  size_t childCount() const { return children_.size(); }
  Node* childByTag(int tag) const;
  Node* childByName(std::string_view name) const;

  // --- properties (non-virtual, cheap) ---
  Vec2 position() const { return position_; }
  void setPosition(Vec2 p) { position_ = p; transformDirty_ = true; }
  void setPosition(float x, float y) { setPosition({x, y}); }
  void setPositionX(float x) { setPosition({x, position_.y}); }
  void setPositionY(float y) { setPosition({position_.x, y}); }
  Vec2 anchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; transformDirty_ = true; }
  Vec2 anchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; transformDirty_ = true; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float scale() const { return scaleX_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; transformDirty_ = true; }
  void setScaleX(float s) { setScale(s, scaleY_); }
  void setScaleY(float s) { setScale(scaleX_, s); }
  // Degrees; positive turns clockwise on screen.
  float rotation() const { return rotation_; }
  void setRotation(float deg) { rotation_ = deg; transformDirty_ = true; }
  bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }
  void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchor_ = v; transformDirty_ = true; }

  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  uint8_t opacity() const { return opacity_; }
  void setOpacity(uint8_t o) { opacity_ = o; }
  Color3B color() const { return color_; }
  void setColor(Color3B c) { color_ = c; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  void setCascadeColorEnabled(bool v) { cascadeColor_ = v; }
  bool isFlippedX() const { return flipX_; }
  void setFlippedX(bool v) { flipX_ = v; }
  bool isFlippedY() const { return flipY_; }
  void setFlippedY(bool v) { flipY_ = v; }

  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  int localZOrder() const { return z_; }
  // Moves the node after its siblings of the same z.
  void setLocalZOrder(int z);

  // Picture shown by a frame animation; drawable subclasses react in onDisplayFrameChanged.
  const std::string& displayFrame() const { return frame_; }
  void setDisplayFrame(std::string name);

  // --- transforms and spaces (world = the scene root's space, design units) ---
  const Affine& nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  // The identity when a zero scale on this node or an ancestor leaves no inverse; see hitTest.
  Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  // This node and every ancestor keep an area (no zero scale anywhere up the tree): only then can
  // a point on screen land on it.
  bool hasInvertibleTransform() const { return nodeToWorldTransform().inverted().has_value(); }
  // The world point in this node's space; none when the node has no invertible transform.
  std::optional<Vec2> worldToNodeSpace(Vec2 worldPoint) const;
  // The one touch rule: the world point lies on `localArea` (this node's space, edges count), and
  // never on a node that a zero scale flattens.
  bool hitsArea(Vec2 worldPoint, const Rect& localArea) const;
  // hitsArea on the content box; widgets add their visibility and clipping.
  virtual bool hitTest(Vec2 worldPoint) const;
  // Axis-aligned box of the transformed content rectangle, in the parent's space.
  virtual Rect boundingBox() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // Relative to the anchor point instead of the content's bottom-left corner.
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
  Vec2 convertToOtherNodeSpace(Vec2 nodePoint, const Node& other) const;
  Vec2 convertTouchToNodeSpace(const Touch& touch) const;

  // --- lifecycle (overrides must call the base) ---
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Called every frame once scheduleUpdate() was called.
  virtual void update(float dt);

  // --- actions ---
  // Returns the action (valid while it runs), or null when given none.
  Action* runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  void stopAction(const Action& action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* actionByTag(int tag) const;
  size_t numberOfRunningActions() const;

  // --- scheduling (repeat = extra runs after the first; Scheduler::kRepeatForever) ---
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  void schedule(TimerCallback cb, float interval, std::string key);
  void schedule(TimerCallback cb, float interval, unsigned repeat, float delay, std::string key);
  void scheduleOnce(TimerCallback cb, float delay, std::string key);
  void unschedule(std::string_view key);
  void unscheduleAllCallbacks();
  bool isScheduled(std::string_view key) const;
  // Pauses this node's actions, timers, update and listeners (not its children's).
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Running and not paused: only such nodes get callbacks.
  bool isActive() const { return running_ && !paused_; }

  // --- listeners (scene-graph priority: drawn on top hears first) ---
  template <class L>
  L& addEventListener(std::unique_ptr<L> listener) {
    L& ref = *listener;
    addListenerImpl(std::unique_ptr<EventListener>(std::move(listener)));
    return ref;
  }
  // Listeners tied to this node (touch and keyboard), for tools that look for what can be touched.
  uint32_t listenerCount() const { return listenerCount_; }

  // --- drawing (the render module overrides draw, and visit where it needs to) ---
  // Skips invisible nodes; draws children with z < 0, then itself, then the rest.
  virtual void visit(Renderer& r, const Affine& parentToWorld, const VisitState& parent);
  virtual void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self);
  VisitState displayedState(const VisitState& inherited) const;
  VisitState stateForChildren(const VisitState& self) const;

 protected:
  virtual void onDisplayFrameChanged() {}

 private:
  friend class ActionManager;
  friend class Scheduler;
  friend class EventDispatcher;
  friend class Director;

  void adopt(std::unique_ptr<Node> child, int z, int tag);
  std::unique_ptr<Node> detach(Node& child, bool cleanup);
  // Moves a child out with no lifecycle calls at all (transitions re-home running scenes).
  std::unique_ptr<Node> releaseChildSilently(Node& child);
  void addListenerImpl(std::unique_ptr<EventListener> listener);
  void cleanupSubtree();
  void dropRegistrations();
  void sortChildren() const;
  size_t indexOf(const Node& child) const;
  std::vector<Node*> childSnapshot() const;

  Node* parent_ = nullptr;
  mutable std::vector<std::unique_ptr<Node>> children_;
  mutable bool childrenDirty_ = false;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  mutable Affine transform_;
  mutable bool transformDirty_ = true;

  int tag_ = kInvalidTag;
  int z_ = 0;
  uint64_t arrival_ = 0;
  std::string name_;
  std::string frame_;

  uint8_t opacity_ = 255;
  Color3B color_ = Color3B::white();
  bool visible_ = true;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  bool flipX_ = false;
  bool flipY_ = false;
  bool ignoreAnchor_ = false;
  bool running_ = false;
  bool paused_ = false;
  bool transitionFinished_ = false;
  bool detaching_ = false;

  // Registrations, kept so that removal costs only this node's own share.
  ActionTarget* actionTarget_ = nullptr;
  uint32_t timerCount_ = 0;
  uint32_t listenerCount_ = 0;
  bool hasUpdate_ = false;
};

}  // namespace vel
