#pragma once
// What a stand-in picture shows so that pictures can be told apart: the telling part of its
// file name and a soft colour picked from the name.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/geometry.h"

namespace vel {

// "MT_Stickers_12.png" -> "12", "EPU_Yes.png" -> "Yes", "MemoryGame_Bg.png" -> "MemoryGame":
// folder, extension and a leading game prefix go, then the last word that is not filler.
std::string placeholderLabel(std::string_view fileName);

uint32_t nameHash(std::string_view name);  // FNV-1a, stable across runs and platforms

// Colour from hue (degrees), saturation and value (0..1).
Color4B colorFromHsv(float hue, float saturation, float value, uint8_t alpha = 255);

}  // namespace vel
