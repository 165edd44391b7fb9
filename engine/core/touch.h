#pragma once
// Raw input as the platform hands it over, and the touch as listeners see it.
#include <cstdint>

#include "engine/math/geometry.h"

namespace vel {

// One finger from the platform: window pixels, y up.
struct TouchPoint {
  int id = 0;
  Vec2 location;
};

// A finger while it is down. World positions are in design units (the scene root's space).
struct Touch {
  int id = 0;
  Vec2 location, previousLocation, startLocation;
  Vec2 windowLocation, windowPreviousLocation, windowStartLocation;
  Vec2 delta() const { return location - previousLocation; }
};

enum class KeyCode : uint8_t {
  Unknown,
  Back,  // Android back; desktop runners map Escape to it
  Menu,
  Enter,
  Backspace,
  Delete,
  Tab,
  Space,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
};

}  // namespace vel
