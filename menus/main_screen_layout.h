#pragma once
// Where the title screen's pieces stand, in design units.
#include <array>

#include "engine/math/geometry.h"

namespace main_screen_layout {

inline constexpr vel::Vec2 kCentre{384, 683};

inline constexpr std::array<vel::Vec2, 7> kStars{{
    {199, 1032}, {568, 1030}, {455, 1316}, {68, 767}, {694, 188}, {374, 365}, {82, 168}}};
// A star below this goes back to its own x at kStarRestartY.
inline constexpr float kStarBottom = -20;
inline constexpr float kStarRestartY = 1300;

inline constexpr std::array<vel::Vec2, 12> kTitlePieces{{{170, 1340}, {296, 1337}, {407, 1312}, {464, 1320},
                                                         {596, 1323}, {212, 1175}, {395, 1170}, {590, 1179},
                                                         {449, 1232}, {692, 1192}, {109, 1256}, {720, 1212}}};

inline constexpr std::array<vel::Vec2, 7> kBgElements{{
    {85, 1078}, {107, 913}, {646, 894}, {677, 1033}, {719, 841}, {46, 410}, {703, 323}}};

inline constexpr vel::Vec2 kTitle{390, 1128};
inline constexpr vel::Vec2 kDoll{570, 1240};
inline constexpr vel::Vec2 kPaper{287, 1230};

// Characters stand on their feet (anchor (0.5, 0)) and slide in by kSlide.
inline constexpr vel::Vec2 kCharacter1Start{-571, -185};
inline constexpr vel::Vec2 kCharacter2Start{1328, -185};
inline constexpr float kSlide = 800;
inline constexpr vel::Vec2 kEye1{205, 888};  // in character 1's space
inline constexpr vel::Vec2 kEye2{208, 875};  // in character 2's space

inline constexpr vel::Vec2 kWingRight{407, 996};
inline constexpr vel::Vec2 kWingLeft{360, 996};
inline constexpr vel::Vec2 kSmallWingRight{403, 959};
inline constexpr vel::Vec2 kSmallWingLeft{365, 959};
inline constexpr vel::Vec2 kHeart{384, 946};
inline constexpr vel::Vec2 kPlayBack{384, 1014};
inline constexpr vel::Vec2 kPlay{392, 1008};
// The play group waits this far below its place before rising.
inline constexpr float kRise = 1200;

}  // namespace main_screen_layout
