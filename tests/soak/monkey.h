#pragma once
// A seeded stream of what a small child does to a tablet: taps, long presses, drags, several
// fingers at once, pinches, the back key (answering the exit pop-up either way) and typing.
// Points are window pixels, y up, handed straight to the director.
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/math/geometry.h"

namespace vel::soak {

class Monkey {
 public:
  // `frame` runs one frame of game time; `note` records what is about to happen (for replays).
  Monkey(uint32_t seed, Size window, std::function<void()> frame, std::function<void(const std::string&)> note);

  // One gesture and the frames it takes; the caller checks the budget and the scene in between.
  void gesture();
  // Taps the middle of the first running, visible sprite showing `fileName`; false if none.
  bool tapPicture(const std::string& fileName);

 private:
  Vec2 anyPoint();
  int frames(int lo, int hi);
  void run(int count);
  void tap(Vec2 p, int holdFrames);
  void drag();
  void fingers(int count);
  void pinch();
  void backKey();
  void text();

  std::mt19937 rng_;
  Size window_;
  std::function<void()> frame_;
  std::function<void(const std::string&)> note_;
};

}  // namespace vel::soak
