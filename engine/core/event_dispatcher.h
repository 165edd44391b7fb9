#pragma once
// The one dispatcher of touches and keys. Order: fixed priorities below zero (lowest first),
// then node listeners (the node drawn on top first), then fixed priorities above zero.
// One-by-one listeners hear a touch before all-at-once listeners. Listeners added during a
// dispatch hear the next event; removed ones never hear again.
// Switched off, nothing reaches any listener; the fingers down at that moment are forgotten,
// so neither they nor fingers put down while off deliver anything later.
// The listener order is kept between events and rebuilt only when listeners come or go or the
// tree changes, so an event in the steady state allocates nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/event_listener.h"
#include "engine/math/geometry.h"

namespace vel {

class EventDispatcher {
 public:
  EventDispatcher() = default;
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  template <class L>
  L& addListener(std::unique_ptr<L> listener, Node& node) {
    L& ref = *listener;
    add(std::unique_ptr<EventListener>(std::move(listener)), &node, 0);
    return ref;
  }
  // Priority 0 is taken as 1 (after the node listeners).
  template <class L>
  L& addListener(std::unique_ptr<L> listener, int fixedPriority) {
    L& ref = *listener;
    add(std::unique_ptr<EventListener>(std::move(listener)), nullptr, fixedPriority == 0 ? 1 : fixedPriority);
    return ref;
  }
  void removeListener(EventListener& listener);
  void removeListenersForTarget(Node& node);
  void removeAllListeners();
  size_t listenerCount() const;

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  // A modal layer (the exit pop-up): while set, only listeners of `root` and its subtree hear
  // touches, keys and text. The fingers down when it is set are cancelled first, for every
  // listener that holds them, so nothing below stays held. While it is set input stays on:
  // setEnabled calls are kept and the last one applies when it ends. Null ends it.
  void setModalRoot(Node* root);
  Node* modalRoot() const { return modal_; }

  // Window pixels to world (design units); the director keeps it in step with the view.
  void setWindowToWorld(const Affine& m) { windowToWorld_ = m; }

  // Immediate dispatch of raw input (window pixels, y up).
  void dispatchTouchesBegan(std::span<const TouchPoint> points);
  void dispatchTouchesMoved(std::span<const TouchPoint> points);
  void dispatchTouchesEnded(std::span<const TouchPoint> points);
  void dispatchTouchesCancelled(std::span<const TouchPoint> points);
  void dispatchKeyPressed(KeyCode key);
  void dispatchKeyReleased(KeyCode key);
  void dispatchTextInput(const std::string& utf8);

  // Fingers currently down and heard.
  std::span<const Touch> activeTouches() const { return touches_; }

 private:
  struct Scope;
  // Working lists of one dispatch; one set per nesting depth, reused event after event.
  struct Scratch {
    std::vector<int> ids;
    std::vector<Touch> list;
    std::vector<EventListener*> order;
  };
  struct Order {
    std::vector<EventListener*> listeners;
    uint64_t listenersVersion = 0, treeGeneration = 0;
    bool built = false;
  };

  void add(std::unique_ptr<EventListener> listener, Node* node, int fixedPriority);
  void kill(EventListener& l);
  bool live(const EventListener& l) const;
  bool insideModal(const EventListener& l) const;
  // Every listener of the kind in hearing order, live or not (callers check live()).
  std::span<EventListener* const> ordered(EventListener::Kind kind, Scratch& scratch);
  void buildOrder(EventListener::Kind kind, std::vector<EventListener*>& out) const;
  Scratch& scratch();
  Touch* find(int id);
  void update(Touch& t, const TouchPoint& p);
  // Moves the fingers already down to their new points; the ids of those it knew go to `ids`.
  void updateKnownFingers(std::span<const TouchPoint> points, std::vector<int>& ids);
  void endTouches(std::span<const TouchPoint> points, bool cancelled);
  void sweep();

  std::vector<std::unique_ptr<EventListener>> listeners_;
  uint64_t listenersVersion_ = 1;
  std::array<Order, 3> orders_;
  std::vector<std::unique_ptr<Scratch>> scratch_;
  std::vector<Touch> touches_;
  std::vector<int> swallowed_;
  Affine windowToWorld_;
  Node* modal_ = nullptr;
  bool enabledAfterModal_ = true;
  bool deferSwitches_ = false;
  bool enabled_ = true;
  int depth_ = 0;
  bool dirty_ = false;
  uint64_t order_ = 0;
};

}  // namespace vel
