#pragma once
// Instant actions: they take no time, so inside a sequence several run in order in one frame.
#include <functional>
#include <memory>

#include "engine/core/action.h"
#include "engine/math/geometry.h"

namespace vel {

class CallFunc : public ActionInstant {
 public:
  static std::unique_ptr<CallFunc> create(std::function<void()> fn);

 private:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  void execute() override;
  std::function<void()> fn_;
};

class Show : public ActionInstant {
 public:
  static std::unique_ptr<Show> create();

 private:
  Show() = default;
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static std::unique_ptr<Hide> create();

 private:
  Hide() = default;
  void execute() override;
};

class Place : public ActionInstant {
 public:
  static std::unique_ptr<Place> create(Vec2 position);

 private:
  explicit Place(Vec2 p) : position_(p) {}
  void execute() override;
  Vec2 position_;
};

class FlipX : public ActionInstant {
 public:
  static std::unique_ptr<FlipX> create(bool flipped);

 private:
  explicit FlipX(bool f) : flipped_(f) {}
  void execute() override;
  bool flipped_;
};

class FlipY : public ActionInstant {
 public:
  static std::unique_ptr<FlipY> create(bool flipped);

 private:
  explicit FlipY(bool f) : flipped_(f) {}
  void execute() override;
  bool flipped_;
};

// Removes the target from its parent; nothing after it in a sequence runs.
class RemoveSelf : public ActionInstant {
 public:
  static std::unique_ptr<RemoveSelf> create();

 private:
  RemoveSelf() = default;
  void execute() override;
};

}  // namespace vel
