#pragma once
// Small timing and motion pieces the games share.
#include <functional>
#include <memory>

#include "engine/core/actions.h"

namespace vel {
class Node;
}

// Calls fn once, `delay` seconds from now, as an action of `node` (so it dies with the node).
// For a step nobody cancels; one that may be cancelled or replaced (the instruction, TouchOn,
// a restart) is a keyed scheduleOnce, several timed steps of one flow a Timeline.
void after(vel::Node& node, float delay, std::function<void()> fn);

// A press wobble: scale to `squash` in `step` seconds, hold `hold` seconds, back to 1 in `step`.
struct Bounce {
  float step = 0.25f;
  float squash = 0.9f;
  float hold = 0;
};
std::unique_ptr<vel::ActionInterval> bounce(const Bounce& how = {});
// Runs the bounce on the node next to whatever it already runs.
void bounce(vel::Node& node, const Bounce& how = {});
