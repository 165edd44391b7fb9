#pragma once
// Reads the JSON skeleton export of 2D skeletal animation tools (format versions 3.8 and 4.x).
#include <string_view>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace vel {

// Lengths and positions are multiplied by `scale`. Attachments are matched with `atlas`
// regions by path (none when atlas is null). Malformed text warns and gives an empty
// skeleton (no bones); unknown fields are skipped, wrongly typed ones take their defaults.
SkeletonData parseSkeletonJson(std::string_view text, const Atlas* atlas, float scale, std::string_view name);

}  // namespace vel
