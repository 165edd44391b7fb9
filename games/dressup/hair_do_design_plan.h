#pragma once
// What one hair design scene is made of, as data: its sections (guide, arrow, check points),
// its result pictures and its task sequence. The five scenes share one way of playing
// (HairDoPlay) and differ only in these tables.
#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/math/geometry.h"

// How an arrow's bar fills (the bar directions of createBarPT).
enum class ArrowFill : int { FromTop = 0, FromLeft = 2, FromRight = 3 };

// Three to five points in the guide picture's own space, passed in order.
struct CheckPoints {
  static constexpr int kMax = 5;
  std::array<vel::Vec2, kMax> at{};
  int count = 0;

  constexpr CheckPoints(std::initializer_list<vel::Vec2> points) {
    for (vel::Vec2 p : points)
      if (count < kMax) at[static_cast<size_t>(count++)] = p;
  }
};

struct HairSection {
  std::string_view guide;
  std::string_view arrow;
  ArrowFill fill;
  vel::Vec2 position;  // where the guide and arrow first stand
  CheckPoints points;
};

struct HairPicture {
  std::string_view picture;
  vel::Vec2 position;
};

// Result pictures by their 1-based index in the plan's list; 0 is none.
using PictureList = std::array<int, 3>;

struct HairTask {
  int section;
  vel::Vec2 at;          // where the section's guide and arrow stand for this task
  bool pass;             // a pass of a section combed more than once: 0.5 s to the next task
  bool celebrate;        // the star burst at the guide and a particle sound
  PictureList show{};
  PictureList hide{};
};

struct HairDoPlan {
  std::string_view girl;
  std::span<const HairSection> sections;
  std::span<const HairPicture> pictures;
  std::span<const HairTask> tasks;
  float progressPerTask;
  float firstHintDelay;
  float finishDelay;
  // The neighbours in the ring of hair design scenes.
  std::unique_ptr<vel::Scene> (*next)();
  std::unique_ptr<vel::Scene> (*previous)();

  int finishedTask() const { return static_cast<int>(tasks.size()) + 1; }
};
