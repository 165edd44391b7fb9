#pragma once
// Stand-in skeletons for missing skeleton files: coloured boxes on a few bones, with the
// animation and slot names the placeholder manifest lists for that file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/image.h"
#include "engine/math/geometry.h"

namespace vel {

struct PlaceholderSlotGroup {
  std::string bone;  // a bone of the figure: body, head, tail, leg_front_left, arm_left, ...
  Vec2 at;           // box centre in that bone's space
  Size size{60, 40};
  Color4F color{0.9f, 0.4f, 0.6f, 1};
  std::vector<std::string> names;
};

struct PlaceholderPlan {
  std::string figure = "dog";  // "dog" (sitting, facing us) or "girl" (standing)
  float scale = 1;
  std::vector<std::string> animations;
  std::vector<PlaceholderSlotGroup> slots;

  std::vector<std::string> slotNames() const;
};

// The entry for `jsonName` in the "skeletons" object of the manifest text; nullopt when the
// text, the section or the entry is missing or unreadable. Slot names are either a list or a
// "%d" pattern with "from", "to" and optional "except".
std::optional<PlaceholderPlan> placeholderPlanFor(std::string_view manifestText, std::string_view jsonName);

// A figure with one looping idle animation, for files the manifest does not list.
PlaceholderPlan defaultPlaceholderPlan();

struct GeneratedSkeleton {
  std::string json;   // skeleton in the 4.x JSON form
  std::string atlas;  // atlas text with one page named `pageName`
  Image page;
};

GeneratedSkeleton generatePlaceholderSkeleton(const PlaceholderPlan& plan, std::string_view pageName);

}  // namespace vel
