#pragma once
// Stock wobbles for taps and attention, and frame animations from numbered pictures.
#include <memory>
#include <span>
#include <string>

#include "engine/core/animate.h"

namespace vel {
class Node;
}

// The jellies run on the node at once, next to whatever it already runs; every step is a
// linear scale-to lasting the step time, and each ends at scale 1. The float arguments named
// `unused` are part of the calls the scenes make and are not read.

// (0.95, 1.05), (1.05, 0.95), 1; duration / 3 each.
void ActionSimpleJelly(vel::Node& node, float duration, float unused);
// (s, 2 - s), (2 - s, s), 1; duration / 3 each.
void ActionSmartSimpleJelly(vel::Node& node, float squash, float duration, float unused);
// 1.2, (1, 1.2), (1.2, 1), (1, 1.2), 1; duration / 5 each.
void ActionDoubleJelly(vel::Node& node, float duration, float unused);
// Waits delay seconds, then the steps of ActionDoubleJelly.
void ActionSmartDoubleJelly(vel::Node& node, float unused, float duration, float delay);

// prefix + "1.png" ... prefix + count + ".png", delayPerFrame each, played loops times; the
// count is unsigned, so -1 plays for as long as the node lives.
std::unique_ptr<vel::Animate> rActionAnimate(const std::string& prefix, int count, float delayPerFrame, int loops);
// Elements 1 through count of a 1-based array of picture names.
std::unique_ptr<vel::Animate> rActionAnimate(std::span<const std::string> fileNames, int count, float delayPerFrame,
                                             int loops);
// One frame of fileName for 0.01 s: inside a sequence it swaps the picture at that point.
std::unique_ptr<vel::Animate> rActionTextureChange(const std::string& fileName);
