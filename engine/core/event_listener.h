#pragma once
// Listeners for touches and keys. Set the callbacks you need; the dispatcher owns the listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/touch.h"

namespace vel {

class Node;

class Event {
 public:
  explicit Event(Node* currentTarget = nullptr) : target_(currentTarget) {}
  // No listener after this one hears the event.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* currentTarget() const { return target_; }

 private:
  Node* target_;
  bool stopped_ = false;
};

class EventListener {
 public:
  enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard };
  virtual ~EventListener() = default;
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  Kind kind() const { return kind_; }
  // The node it is tied to, or null for a fixed-priority listener.
  Node* node() const { return node_; }
  int fixedPriority() const { return fixedPriority_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isRemoved() const { return dead_; }

 protected:
  explicit EventListener(Kind k) : kind_(k) {}

 private:
  friend class EventDispatcher;
  Kind kind_;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  uint64_t order_ = 0;
  bool enabled_ = true;
  bool dead_ = false;
};

// Hears every finger at once. A moved event carries every finger that is down, moved or not.
class TouchAllAtOnceListener final : public EventListener {
 public:
  using Callback = std::function<void(std::span<const Touch> touches, Event& event)>;
  static std::unique_ptr<TouchAllAtOnceListener> create() {
    return std::unique_ptr<TouchAllAtOnceListener>(new TouchAllAtOnceListener());
  }
  Callback onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;

 private:
  TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
};

// Hears one finger at a time; returning true from onTouchBegan claims the finger (its moved
// and ended come here), and with swallowing on, no later listener hears it at all.
class TouchOneByOneListener final : public EventListener {
 public:
  static std::unique_ptr<TouchOneByOneListener> create() {
    return std::unique_ptr<TouchOneByOneListener>(new TouchOneByOneListener());
  }
  std::function<bool(const Touch&, Event&)> onTouchBegan;
  std::function<void(const Touch&, Event&)> onTouchMoved, onTouchEnded, onTouchCancelled;
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool swallowTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
  bool swallow_ = false;
  std::vector<int> claimed_;
};

class KeyboardListener final : public EventListener {
 public:
  static std::unique_ptr<KeyboardListener> create() {
    return std::unique_ptr<KeyboardListener>(new KeyboardListener());
  }
  std::function<void(KeyCode, Event&)> onKeyPressed, onKeyReleased;
  // UTF-8 text typed (text fields); Backspace/Delete arrive as key presses.
  std::function<void(const std::string&, Event&)> onTextInput;

 private:
  KeyboardListener() : EventListener(Kind::Keyboard) {}
};

}  // namespace vel
