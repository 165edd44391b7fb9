/*
 * Hands touches, keys and text to registered listeners in hearing order, and tracks which fingers
 * are down, claimed or swallowed. A dispatch opens a Scope, takes the Scratch lists of its nesting
 * depth, gets the listeners of one kind from ordered() and checks live() before a callback.
 * Callbacks may remove listeners, switch input off, open a modal layer or dispatch again, so the
 * loops work on ids and copies. Kept orders hold raw pointers, so adding or freeing listeners must
 * raise listenersVersion_.
 */
#include "engine/core/event_dispatcher.h"

#include <algorithm>

#include "engine/core/node.h"

namespace vel {

// Listeners removed while a dispatch runs stay allocated until the outermost dispatch ends.
struct EventDispatcher::Scope {
  explicit Scope(EventDispatcher& d) : d_(d) { ++d_.depth_; }
  ~Scope() {
    if (--d_.depth_ == 0 && d_.dirty_) d_.sweep();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  EventDispatcher& d_;
};

namespace {
bool contains(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// Draw position of a node as a path from the root: odd entries are child steps (2*index+1),
// the final even entry (2 * children drawn before the node) places the node among its own
// children. Comparing paths lexicographically gives the draw order.
std::vector<int64_t> drawKey(const Node& n) {
  // Example: a root with two childless children of z -1 and z 0 gets the key {2}, as one child is
  // drawn before it; the children get {1, 0} and {3, 0}. Sorted, that is first child, root, second
  // child, as visit() draws them.
  std::vector<const Node*> chain;
  for (const Node* p = &n; p; p = p->parent()) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  std::vector<int64_t> key;
  for (size_t i = 1; i < chain.size(); ++i) {
    // The search below has no end check: a node must be listed by its parent, which holds even
    // while detach() runs the exit hooks.
    const auto& kids = chain[i - 1]->children();
    int64_t idx = 0;
    while (kids[static_cast<size_t>(idx)].get() != chain[i]) ++idx;
    key.push_back(2 * idx + 1);
  }
  int64_t below = 0;
  for (const auto& c : n.children())
    if (c->localZOrder() < 0) ++below;
  key.push_back(2 * below);
  return key;
}
}  // namespace

EventDispatcher::~EventDispatcher() { removeAllListeners(); listeners_.clear(); }

void EventDispatcher::add(std::unique_ptr<EventListener> listener, Node* node, int fixedPriority) {
  if (!listener) return;
  listener->node_ = node;
  listener->fixedPriority_ = fixedPriority;
  listener->order_ = ++order_;
  if (node) ++node->listenerCount_;
  listeners_.push_back(std::move(listener));
  ++listenersVersion_;
}

// Marks the listener without touching listeners_, so loops over it or over a kept order can go on.
// node_ is cleared because the node may be destroyed before the sweep, and the early return keeps
// a second removal from lowering the node's count twice.
void EventDispatcher::kill(EventListener& l) {
  if (l.dead_) return;
  l.dead_ = true;
  if (l.node_) --l.node_->listenerCount_;
  l.node_ = nullptr;
  dirty_ = true;
}

// Outside a dispatch the listener is freed before this returns, so the caller's reference dangles
// afterwards.
void EventDispatcher::removeListener(EventListener& listener) {
  kill(listener);
  if (depth_ == 0) sweep();
}

void EventDispatcher::removeListenersForTarget(Node& node) {
  if (node.listenerCount_ == 0) return;
  for (auto& l : listeners_)
    if (l->node_ == &node) kill(*l);
  if (depth_ == 0) sweep();
}

void EventDispatcher::removeAllListeners() {
  for (auto& l : listeners_) kill(*l);
  if (depth_ == 0) sweep();
}

size_t EventDispatcher::listenerCount() const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->dead_; }));
}

// Must run at depth 0. The kept orders still point at the listeners freed here; the new version
// forces a rebuild before they are used again.
void EventDispatcher::sweep() {
  std::erase_if(listeners_, [](const auto& l) { return l->dead_; });
  dirty_ = false;
  ++listenersVersion_;
}

void EventDispatcher::setEnabled(bool enabled) {
  // A modal layer keeps its input: switches meanwhile take effect when it closes.
  if (modal_ || deferSwitches_) {
    enabledAfterModal_ = enabled;
    return;
  }
  // Claims have to go with the fingers: an id may come back later, and a claim left behind would
  // send the new finger to a listener that did not take it.
  if (enabled_ && !enabled) {
    touches_.clear();
    swallowed_.clear();
    for (auto& l : listeners_)
      if (l->kind_ == EventListener::Kind::TouchOneByOne) static_cast<TouchOneByOneListener&>(*l).claimed_.clear();
  }
  enabled_ = enabled;
}

// Asked right before a callback, not when the order is built, because an earlier callback in the
// same event may have removed the listener or opened a modal layer.
bool EventDispatcher::live(const EventListener& l) const {
  return !l.dead_ && l.enabled_ && (!l.node_ || l.node_->isActive()) && insideModal(l);
}

// A fixed-priority listener has no node to walk up from, so it hears nothing while a modal layer
// is set.
bool EventDispatcher::insideModal(const EventListener& l) const {
  if (!modal_) return true;
  for (const Node* n = l.node_; n; n = n->parent())
    if (n == modal_) return true;
  return false;
}

void EventDispatcher::setModalRoot(Node* root) {
  const bool opening = root && !modal_;
  // Filled before the fingers are cancelled, so that a switch made in a cancel callback overwrites
  // it and is not lost.
  if (opening) enabledAfterModal_ = enabled_;
  if (root && root != modal_ && !touches_.empty()) {
    // The scene hears its fingers end; what it switches meanwhile waits for the modal's end.
    std::vector<TouchPoint> held;
    // A copy, because endTouches() erases from touches_. modal_ still has its old value here, so
    // the cancel reaches the listeners below the new layer.
    held.reserve(touches_.size());
    for (const Touch& t : touches_) held.push_back({t.id, t.windowLocation});
    deferSwitches_ = true;
    endTouches(held, true);
    deferSwitches_ = false;
  }
  const bool closing = modal_ && !root;
  modal_ = root;
  // modal_ has to be null by now, or setEnabled() would store the value again instead of applying
  // it.
  if (closing) setEnabled(enabledAfterModal_);
}

EventDispatcher::Scratch& EventDispatcher::scratch() {
  // A dispatch at depth 2 uses scratch_[1]. The sets are held by pointer, so the outer dispatch's
  // references stay valid when a nested one grows scratch_.
  const auto depth = static_cast<size_t>(std::max(depth_, 1));
  while (scratch_.size() < depth) scratch_.push_back(std::make_unique<Scratch>());
  Scratch& s = *scratch_[depth - 1];
  s.ids.clear();
  s.list.clear();
  return s;
}

// The result may hold dead listeners, since kill() does not raise the version. A nested dispatch
// shares the kept order while it is fresh; otherwise it fills its own list and leaves the kept one
// stale for the next outermost dispatch to rebuild.
std::span<EventListener* const> EventDispatcher::ordered(EventListener::Kind kind, Scratch& scratch) {
  Order& o = orders_[static_cast<size_t>(kind)];
  const bool fresh = o.built && o.listenersVersion == listenersVersion_ && o.treeGeneration == Node::treeGeneration();
  if (!fresh) {
    // An outer dispatch may be walking the kept order: a nested one builds its own.
    std::vector<EventListener*>& into = depth_ > 1 ? scratch.order : o.listeners;
    into.clear();
    buildOrder(kind, into);
    if (depth_ > 1) return into;
    o.listenersVersion = listenersVersion_;
    o.treeGeneration = Node::treeGeneration();
    o.built = true;
  }
  return o.listeners;
}

// Inactive nodes are ordered too (their paths still compare); live() skips them at delivery, so
// pausing or starting a node needs no rebuild.
void EventDispatcher::buildOrder(EventListener::Kind kind, std::vector<EventListener*>& out) const {
  // Hearing order by example: -5, -1, node listeners, 1, 7. Equal priorities keep the order of
  // listeners_, which is the order of adding, so the sorts must be stable.
  std::vector<EventListener*> before, after;
  std::vector<std::pair<std::vector<int64_t>, EventListener*>> graph;
  for (const auto& l : listeners_) {
    if (l->dead_ || l->kind_ != kind) continue;
    if (!l->node_) (l->fixedPriority_ < 0 ? before : after).push_back(l.get());
    else graph.emplace_back(drawKey(*l->node_), l.get());
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) { return a->fixedPriority_ < b->fixedPriority_; };
  std::stable_sort(before.begin(), before.end(), byPriority);
  std::stable_sort(after.begin(), after.end(), byPriority);
  // Drawn last hears first; listeners of one node in the order they were added.
  std::stable_sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  out.insert(out.end(), before.begin(), before.end());
  for (auto& g : graph) out.push_back(g.second);
  out.insert(out.end(), after.begin(), after.end());
}

Touch* EventDispatcher::find(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

void EventDispatcher::update(Touch& t, const TouchPoint& p) {
  t.previousLocation = t.location;
  t.windowPreviousLocation = t.windowLocation;
  t.windowLocation = p.location;
  t.location = windowToWorld_.apply(p.location);
}

namespace {
template <class Member>
void deliverAll(std::span<EventListener* const> order, const std::vector<Touch>& list, Member member,
                const bool& enabled, const auto& live) {
  // enabled is a reference, so a callback that switches input off ends the loop at the next step.
  // list is a copy, unaffected by callbacks that change touches_.
  if (list.empty()) return;
  for (EventListener* l : order) {
    if (!enabled) return;
    if (!live(*l)) continue;
    auto& cb = static_cast<TouchAllAtOnceListener*>(l)->*member;
    if (!cb) continue;
    Event e(l->node());
    cb(std::span<const Touch>(list), e);
    if (e.isStopped()) return;
  }
}
}  // namespace

void EventDispatcher::dispatchTouchesBegan(std::span<const TouchPoint> points) {
  if (!enabled_) return;
  Scope scope(*this);
  Scratch& work = scratch();
  std::vector<int>& ids = work.ids;
  for (const auto& p : points) {
    if (find(p.id) || contains(ids, p.id)) continue;
    Touch t;
    t.id = p.id;
    t.windowLocation = t.windowPreviousLocation = t.windowStartLocation = p.location;
    t.location = t.previousLocation = t.startLocation = windowToWorld_.apply(p.location);
    touches_.push_back(t);
    ids.push_back(p.id);
  }
  if (ids.empty()) return;
  auto isLive = [this](const EventListener& l) { return live(l); };

  const auto oneByOne = ordered(EventListener::Kind::TouchOneByOne, work);
  for (int id : ids) {
    for (EventListener* l : oneByOne) {
      if (!enabled_) return;
      auto* ob = static_cast<TouchOneByOneListener*>(l);
      if (!live(*ob) || !ob->onTouchBegan) continue;
      // Looked up again for each listener and copied, because a callback may add or erase entries
      // of touches_ through a nested dispatch.
      const Touch* t = find(id);
      if (!t) break;
      Touch copy = *t;
      Event e(ob->node_);
      if (ob->onTouchBegan(copy, e)) {
        if (!ob->dead_) ob->claimed_.push_back(id);
        if (ob->swallow_) {
          swallowed_.push_back(id);
          break;
        }
      }
      if (e.isStopped()) break;
    }
  }
  std::vector<Touch>& list = work.list;
  for (int id : ids)
    if (const Touch* t = find(id); t && !contains(swallowed_, id)) list.push_back(*t);
  deliverAll(ordered(EventListener::Kind::TouchAllAtOnce, work), list, &TouchAllAtOnceListener::onTouchesBegan,
             enabled_, isLive);
}

void EventDispatcher::updateKnownFingers(std::span<const TouchPoint> points, std::vector<int>& ids) {
  // Ids that are not down, such as those of fingers put down while input was off, are dropped
  // here.
  for (const auto& p : points)
    if (Touch* t = find(p.id)) {
      update(*t, p);
      ids.push_back(p.id);
    }
}

void EventDispatcher::dispatchTouchesMoved(std::span<const TouchPoint> points) {
  if (!enabled_) return;
  Scope scope(*this);
  Scratch& work = scratch();
  const std::vector<int>& ids = work.ids;
  updateKnownFingers(points, work.ids);
  if (ids.empty()) return;
  auto isLive = [this](const EventListener& l) { return live(l); };

  const auto oneByOne = ordered(EventListener::Kind::TouchOneByOne, work);
  for (int id : ids) {
    for (EventListener* l : oneByOne) {
      if (!enabled_) return;
      auto* ob = static_cast<TouchOneByOneListener*>(l);
      if (!live(*ob) || !contains(ob->claimed_, id)) continue;
      const Touch* t = find(id);
      if (!t) break;
      Event e(ob->node_);
      if (ob->onTouchMoved) ob->onTouchMoved(Touch(*t), e);
      // Ends the walk for this finger alone; the other ids still go through, and a stopped event
      // can still reach the all-at-once listeners.
      if (ob->swallow_ || e.isStopped()) break;
    }
  }
  // Every finger that is down, as long as one that others may hear has moved.
  bool anyHeard = std::any_of(ids.begin(), ids.end(), [&](int id) { return !contains(swallowed_, id); });
  // With fingers 1, 2 and 3 down and 2 swallowed, a move of 1 delivers 1 and 3, while a move of 2
  // alone delivers nothing.
  if (!anyHeard) return;
  std::vector<Touch>& list = work.list;
  for (const auto& t : touches_)
    if (!contains(swallowed_, t.id)) list.push_back(t);
  deliverAll(ordered(EventListener::Kind::TouchAllAtOnce, work), list, &TouchAllAtOnceListener::onTouchesMoved,
             enabled_, isLive);
}

void EventDispatcher::endTouches(std::span<const TouchPoint> points, bool cancelled) {
  // Fingers stay in touches_ until delivery is over, so callbacks still find them in
  // activeTouches().
  if (!enabled_) return;
  Scope scope(*this);
  Scratch& work = scratch();
  const std::vector<int>& ids = work.ids;
  updateKnownFingers(points, work.ids);
  if (ids.empty()) return;
  auto isLive = [this](const EventListener& l) { return live(l); };

  const auto oneByOne = ordered(EventListener::Kind::TouchOneByOne, work);
  for (int id : ids) {
    for (EventListener* l : oneByOne) {
      if (!enabled_) return;
      auto* ob = static_cast<TouchOneByOneListener*>(l);
      auto it = std::find(ob->claimed_.begin(), ob->claimed_.end(), id);
      if (it == ob->claimed_.end()) continue;
      // The claim goes before the live() check, so a disabled listener does not keep hold of a
      // finger that has ended.
      ob->claimed_.erase(it);
      if (!live(*ob)) continue;
      const Touch* t = find(id);
      if (!t) break;
      Event e(ob->node_);
      auto& cb = cancelled ? ob->onTouchCancelled : ob->onTouchEnded;
      if (cb) cb(Touch(*t), e);
      if (ob->swallow_ || e.isStopped()) break;
    }
  }
  std::vector<Touch>& list = work.list;
  for (int id : ids)
    if (const Touch* t = find(id); t && !contains(swallowed_, id)) list.push_back(*t);
  deliverAll(ordered(EventListener::Kind::TouchAllAtOnce, work), list,
             cancelled ? &TouchAllAtOnceListener::onTouchesCancelled : &TouchAllAtOnceListener::onTouchesEnded,
             enabled_, isLive);
  std::erase_if(touches_, [&](const Touch& t) { return contains(ids, t.id); });
  // Without this, a later finger with the same id would be hidden from the all-at-once listeners.
  std::erase_if(swallowed_, [&](int id) { return contains(ids, id); });
}

void EventDispatcher::dispatchTouchesEnded(std::span<const TouchPoint> points) { endTouches(points, false); }
void EventDispatcher::dispatchTouchesCancelled(std::span<const TouchPoint> points) { endTouches(points, true); }

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
  if (!enabled_) return;
  Scope scope(*this);
  for (EventListener* l : ordered(EventListener::Kind::Keyboard, scratch())) {
    if (!enabled_) return;
    auto* kb = static_cast<KeyboardListener*>(l);
    if (!live(*kb) || !kb->onKeyPressed) continue;
    Event e(kb->node());
    kb->onKeyPressed(key, e);
    if (e.isStopped()) return;
  }
}

// Nothing records who heard the press, so a listener added while the key is held hears the release
// alone.
void EventDispatcher::dispatchKeyReleased(KeyCode key) {
  if (!enabled_) return;
  Scope scope(*this);
  for (EventListener* l : ordered(EventListener::Kind::Keyboard, scratch())) {
    if (!enabled_) return;
    auto* kb = static_cast<KeyboardListener*>(l);
    if (!live(*kb) || !kb->onKeyReleased) continue;
    Event e(kb->node());
    kb->onKeyReleased(key, e);
    if (e.isStopped()) return;
  }
}

// Shares the Keyboard order with key events but is an event of its own, so stopping a key press
// does not hold back text.
void EventDispatcher::dispatchTextInput(const std::string& utf8) {
  if (!enabled_) return;
  Scope scope(*this);
  for (EventListener* l : ordered(EventListener::Kind::Keyboard, scratch())) {
    if (!enabled_) return;
    auto* kb = static_cast<KeyboardListener*>(l);
    if (!live(*kb) || !kb->onTextInput) continue;
    Event e(kb->node());
    kb->onTextInput(utf8, e);
    if (e.isStopped()) return;
  }
}

}  // namespace vel
