#pragma once
// A seeded stream of what a small child does to a tablet: taps, long presses, drags, up to five
// fingers at once (ids reused from gesture to gesture), pinches, the back key (answering the exit
// pop-up once its buttons are up, No more often than Yes), the app leaving the screen and coming
// back, and typing while a text field is focused. About half of the taps and drags start on
// something that can be touched, read off the tree as the dump sees it: a visible button or
// node with a listener, or a small picture under one; the rest land anywhere.
// Points are window pixels, y up, handed straight to the director.
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/math/geometry.h"

namespace vel {
class Node;
}

namespace vel::soak {

// What the monkey did, for the soak's figures.
struct MonkeyCounts {
  int gestures = 0;
  int aimed = 0;          // taps and drags that started on a target
  int unaimed = 0;        // taps and drags that started anywhere
  int texts = 0;          // typed while a field was focused
  int popUpNo = 0, popUpYes = 0, popUpLeftOpen = 0;
  int popUpMissed = 0;    // an answer tapped on a button that did not answer
  int backgrounds = 0;
  int maxFingers = 0;
};

class Monkey {
 public:
  struct Hooks {
    std::function<void()> frame;                         // one frame of game time
    std::function<void(const std::string&)> note;        // what is about to happen (for replays)
    std::function<void()> toBackground, toForeground;    // optional
  };
  Monkey(uint32_t seed, Size window, Hooks hooks);

  // One gesture and the frames it takes; the caller checks the budget and the scene in between.
  void gesture();
  // Taps the middle of the first running, visible sprite showing `fileName`; false if none.
  bool tapPicture(const std::string& fileName);

  const MonkeyCounts& counts() const { return counts_; }

  // The stream of one scene: the run's seed and the level, so every game gets its own gestures.
  static uint32_t seedFor(uint32_t runSeed, int level);

 private:
  Vec2 anyPoint();
  // A target's point about half of the time (when the scene shows any), else anywhere.
  Vec2 startPoint();
  int frames(int lo, int hi);
  void run(int count);
  int fingerId();
  void tap(Vec2 p, int holdFrames, int id);
  void drag();
  void fingers(int count);
  void pinch();
  void backKey();
  void text();
  void background();

  std::mt19937 rng_;
  Size window_;
  Hooks hooks_;
  MonkeyCounts counts_;
};

}  // namespace vel::soak
