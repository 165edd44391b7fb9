/*
 * Keeps a tree of nodes in which a parent owns its children, and gives them transforms, enter and
 * exit hooks, and drawing. Children join through adopt() and leave through detach(), which run the
 * hooks for running nodes; sorting after a z change waits until an ordered list is needed. visit()
 * walks down the tree, combining transform, opacity and color. Actions, timers and listeners are
 * kept by the Director's managers, and the node's own counts and flags tell when to call them.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"

namespace vel {

namespace {
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}
// Rounds to nearest and works in int, so the product cannot overflow: 128 by 128 gives 64, and 255
// leaves the other value unchanged.
uint8_t mul255(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
// Raised when nodes are added, removed or given another z order. The event dispatcher compares it
// to tell whether its listener order is stale.
uint64_t gTreeGeneration = 0;
}  // namespace

uint64_t Node::treeGeneration() { return gTreeGeneration; }

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() { dropRegistrations(); }

std::unique_ptr<Node> Node::create() { return std::make_unique<Node>(); }

// --- tree ---
void Node::adopt(std::unique_ptr<Node> child, int z, int tag) {
  if (!child) return;
  Node* c = child.get();
  ++gTreeGeneration;
  c->parent_ = this;
  c->z_ = z;
  if (tag != kInvalidTag) c->tag_ = tag;
  c->arrival_ = nextArrival();
  // The binary search needs a sorted list, so while a sort is pending the child is just appended.
  // Otherwise it goes behind its equals: z 0 added to {-1, 0, 0, 2} lands at index 3.
  if (childrenDirty_) {
    children_.push_back(std::move(child));
  } else {
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const std::unique_ptr<Node>& n) { return zz < n->z_; });
    children_.insert(pos, std::move(child));
  }
  // A child joining a running parent catches up on the hooks it missed; if the parent's transition
  // is still going on, the second one comes with the parent's.
  if (running_) {
    c->onEnter();
    if (transitionFinished_) c->onEnterTransitionDidFinish();
  }
}

std::unique_ptr<Node> Node::detach(Node& child, bool cleanup) {
  if (child.parent_ != this || child.detaching_) return nullptr;
  // The child is still in children_ while its exit hooks run. The flag makes a removal called from
  // such a hook return null instead of running the hooks again.
  child.detaching_ = true;
  if (child.running_) {
    child.onExitTransitionDidStart();
    child.onExit();
  }
  if (cleanup) child.cleanupSubtree();
  child.detaching_ = false;
  return releaseChildSilently(child);
}

std::unique_ptr<Node> Node::releaseChildSilently(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  ++gTreeGeneration;
  owned->parent_ = nullptr;
  return owned;
}

void Node::removeChild(Node& child) {
  // The pool takes ownership. Dropping the pointer here would destroy the child at once, and
  // through removeFromParent() that child may be the very object whose method is running.
  if (auto owned = detach(child, true)) Director::instance().releasePool().add(std::move(owned));
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(*this);
}

// Leaves actions, timers and listeners registered, so the node can be added elsewhere and carry
// on. The caller owns the result; dropping it destroys the node.
std::unique_ptr<Node> Node::takeFromParent() { return parent_ ? parent_->detach(*this, false) : nullptr; }

bool Node::removeChildByTag(int tag) {
  Node* c = childByTag(tag);
  if (!c) return false;
  removeChild(*c);
  return true;
}

bool Node::removeChildByName(std::string_view name) {
  Node* c = childByName(name);
  if (!c) return false;
  removeChild(*c);
  return true;
}

void Node::removeAllChildren() {
  // Works on a snapshot because removal changes children_; the parent check skips a child that an
  // exit hook has already moved away.
  for (Node* c : childSnapshot())
    if (c->parent_ == this) removeChild(*c);
}

const std::vector<std::unique_ptr<Node>>& Node::children() const {
  sortChildren();
  return children_;
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  // Arrival numbers are unique, so no two children compare equal and an unstable sort still gives
  // one fixed order.
  std::sort(children_.begin(), children_.end(),
            [](const auto& a, const auto& b) { return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_; });
  childrenDirty_ = false;
}

std::vector<Node*> Node::childSnapshot() const {
  sortChildren();
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Node* Node::childByTag(int tag) const {
  for (const auto& c : children())
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::childByName(std::string_view name) const {
  for (const auto& c : children())
    if (c->name_ == name) return c.get();
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (z == z_) return;
  z_ = z;
  // A new arrival number puts the node on top of its equals. Of two siblings at z 0, the first,
  // moved to 1 and back to 0, is then drawn second.
  arrival_ = nextArrival();
  ++gTreeGeneration;
  if (parent_) parent_->childrenDirty_ = true;
}

void Node::setDisplayFrame(std::string name) {
  frame_ = std::move(name);
  onDisplayFrameChanged();
}

// --- transforms ---
const Affine& Node::nodeToParentTransform() const {
  if (transformDirty_) {
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
      float r = rotation_ * 3.14159265358979323846f / 180.f;
      cs = std::cos(r);
      sn = std::sin(r);
    }
    // Scale, then turn clockwise, about the anchor point.
    Affine m{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0, 0};
    // Chooses tx and ty so that the anchor lands on base. With anchor (50, 20), scale 2, no
    // rotation and position (200, 100), off is (100, 40) and the translation (100, 60). When the
    // anchor is ignored, base moves by the unscaled anchor, so at scale 1 the position is the
    // lower left corner.
    Vec2 a = anchorPointInPoints();
    Vec2 base = ignoreAnchor_ ? position_ + a : position_;
    Vec2 off = m.applyVector(a);
    m.tx = base.x - off.x;
    m.ty = base.y - off.y;
    transform_ = m;
    transformDirty_ = false;
  }
  return transform_;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

std::optional<Vec2> Node::worldToNodeSpace(Vec2 worldPoint) const {
  // A transform without an inverse, such as one with a zero scale, gives no point, so hitTest()
  // and hitsArea() report a miss.
  const std::optional<Affine> m = nodeToWorldTransform().inverted();
  if (!m) return std::nullopt;
  return m->apply(worldPoint);
}

bool Node::hitTest(Vec2 worldPoint) const {
  return hitsArea(worldPoint, {0, 0, contentSize_.width, contentSize_.height});
}

bool Node::hitsArea(Vec2 worldPoint, const Rect& localArea) const {
  const std::optional<Vec2> p = worldToNodeSpace(worldPoint);
  return p && localArea.containsPoint(*p);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
// Measured from the anchor: with the anchor at (50, 20), the local point (60, 20) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const { return convertToNodeSpace(worldPoint) - anchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const { return convertToWorldSpace(nodePoint + anchorPointInPoints()); }
Vec2 Node::convertToOtherNodeSpace(Vec2 nodePoint, const Node& other) const {
  return other.convertToNodeSpace(convertToWorldSpace(nodePoint));
}
Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const { return convertToNodeSpace(touch.location); }

// --- lifecycle ---
void Node::onEnter() {
  // Set before the children enter, so that a child added by one of their hooks is entered by
  // adopt(). The running_ check in the loop keeps such a child from entering twice.
  running_ = true;
  transitionFinished_ = false;
  for (Node* c : childSnapshot())
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  for (Node* c : childSnapshot())
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  for (Node* c : childSnapshot())
    if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
  for (Node* c : childSnapshot())
    if (c->parent_ == this && c->running_) c->onExit();
  running_ = false;
}

void Node::update(float) {}

void Node::dropRegistrations() {
  // A node with nothing registered returns without touching the Director. This runs at cleanup and
  // again in the destructor, which also covers nodes that were never cleaned up.
  if (!actionTarget_ && timerCount_ == 0 && listenerCount_ == 0 && !hasUpdate_) return;
  Director& d = Director::instance();
  if (actionTarget_) d.actionManager().removeAllActionsFromTarget(*this);
  if (timerCount_ > 0 || hasUpdate_) d.scheduler().unscheduleAllForTarget(*this);
  if (listenerCount_ > 0) d.eventDispatcher().removeListenersForTarget(*this);
}

void Node::cleanupSubtree() {
  dropRegistrations();
  for (const auto& c : children_) c->cleanupSubtree();
}

// --- actions ---
Action* Node::runAction(std::unique_ptr<Action> action) {
  // The action manager takes ownership; the returned pointer is borrowed and must not be deleted.
  if (!action) return nullptr;
  return &Director::instance().actionManager().addAction(std::move(action), *this);
}
void Node::stopAllActions() {
  if (actionTarget_) Director::instance().actionManager().removeAllActionsFromTarget(*this);
}
void Node::stopAction(const Action& action) {
  if (actionTarget_) Director::instance().actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
  if (actionTarget_) Director::instance().actionManager().removeActionByTag(tag, *this);
}
void Node::stopAllActionsByTag(int tag) {
  if (actionTarget_) Director::instance().actionManager().removeAllActionsByTag(tag, *this);
}
Action* Node::actionByTag(int tag) const {
  return actionTarget_ ? Director::instance().actionManager().actionByTag(tag, *this) : nullptr;
}
size_t Node::numberOfRunningActions() const {
  return actionTarget_ ? Director::instance().actionManager().numberOfRunningActions(*this) : 0;
}

// --- scheduling ---
void Node::scheduleUpdate(int priority) { Director::instance().scheduler().scheduleUpdate(*this, priority); }
void Node::unscheduleUpdate() {
  if (hasUpdate_) Director::instance().scheduler().unscheduleUpdate(*this);
}
void Node::schedule(TimerCallback cb, float interval, std::string key) {
  schedule(std::move(cb), interval, Scheduler::kRepeatForever, 0, std::move(key));
}
void Node::schedule(TimerCallback cb, float interval, unsigned repeat, float delay, std::string key) {
  Director::instance().scheduler().schedule(std::move(cb), *this, interval, repeat, delay, std::move(key));
}
void Node::scheduleOnce(TimerCallback cb, float delay, std::string key) {
  // The wait is passed as the delay; interval and repeat are both zero.
  schedule(std::move(cb), 0, 0, delay, std::move(key));
}
void Node::unschedule(std::string_view key) {
  if (timerCount_ > 0) Director::instance().scheduler().unschedule(key, *this);
}
void Node::unscheduleAllCallbacks() {
  if (timerCount_ > 0 || hasUpdate_) Director::instance().scheduler().unscheduleAllForTarget(*this);
}
bool Node::isScheduled(std::string_view key) const {
  return timerCount_ > 0 && Director::instance().scheduler().isScheduled(key, *this);
}

void Node::addListenerImpl(std::unique_ptr<EventListener> listener) {
  Director::instance().eventDispatcher().addListener(std::move(listener), *this);
}

// --- drawing ---
VisitState Node::displayedState(const VisitState& inherited) const {
  return {mul255(opacity_, inherited.opacity),
          {mul255(color_.r, inherited.color.r), mul255(color_.g, inherited.color.g), mul255(color_.b, inherited.color.b)}};
}

VisitState Node::stateForChildren(const VisitState& self) const {
  // Without cascading, the children start from VisitState's defaults, which also cuts off what
  // this node inherited from above.
  VisitState s;
  if (cascadeOpacity_) s.opacity = self.opacity;
  if (cascadeColor_) s.color = self.color;
  return s;
}

void Node::visit(Renderer& r, const Affine& parentToWorld, const VisitState& parent) {
  if (!visible_) return;
  const Affine world = parentToWorld * nodeToParentTransform();
  const VisitState self = displayedState(parent);
  const VisitState down = stateForChildren(self);
  sortChildren();
  size_t i = 0;
  // Relies on the sort above: children with negative z come first and are drawn beneath this node,
  // the rest over it. drawKey() in the dispatcher mirrors this order, so the two must change
  // together.
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(r, world, down);
  draw(r, world, self);
  for (; i < children_.size(); ++i) children_[i]->visit(r, world, down);
}

void Node::draw(Renderer&, const Affine&, const VisitState&) {}

}  // namespace vel
