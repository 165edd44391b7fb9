#pragma once
// A timetable of "at t seconds, do this" steps run as one action on a node. Times count from
// the moment the timeline starts; steps keep their order, and a step that starts before the
// previous one has finished waits for it. For two or more steps; a single later step is
// `after` or a keyed scheduleOnce (toolkit/motion.h says which).
#include <functional>
#include <memory>

#include "engine/core/actions.h"

class Timeline {
 public:
  // An interval step (a move, a fade) starting at `time`.
  Timeline& at(double time, std::unique_ptr<vel::ActionInterval> step);
  // A call at `time`.
  Timeline& at(double time, std::function<void()> call);

  // The whole timetable as one sequence.
  std::unique_ptr<vel::ActionInterval> build();

 private:
  double now_ = 0;
  vel::ActionList steps_;
};
