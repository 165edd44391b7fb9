// Level 5 of the hair design: 27 tasks over 21 sections. Six sections are combed a second
// time right after their first pass, moved by (-10, -10) (by (10, -10) at task 13 and by
// (0, -100) at task 27). There are fewer result pictures than tasks: tasks 8, 9, 18, 25 and
// 26 show nothing new and are celebrated like the others.
#include "games/dressup/hair_do_design.h"

namespace {

// guide, arrow, how the arrow fills, first position, check points in the guide's space
constexpr HairSection kSections[] = {
    {"HDD_Hairstyle_5_Arrow1_1.png", "HDD_HS_5_Arrow1_1.png", ArrowFill::FromLeft, {335, 1120}, {{33, 60}, {110, 77}, {187, 49}}},  // 1
    {"HDD_Hairstyle_5_Arrow2.png", "HDD_HS_5_Arrow2.png", ArrowFill::FromLeft, {460, 1120}, {{28, 44}, {91, 77}, {148, 38}, {211, 71}}},  // 2
    {"HDD_Hairstyle_5_Arrow1_2.png", "HDD_HS_5_Arrow1_2.png", ArrowFill::FromRight, {335, 1040}, {{187, 60}, {110, 77}, {33, 49}}},  // 3
    {"HDD_Hairstyle_5_Arrow3.png", "HDD_HS_5_Arrow3.png", ArrowFill::FromRight, {460, 1040}, {{212, 44}, {149, 77}, {92, 38}, {29, 71}}},  // 4
    {"HDD_Hairstyle_5_Arrow1_3.png", "HDD_HS_5_Arrow1_3.png", ArrowFill::FromLeft, {335, 960}, {{33, 60}, {110, 77}, {187, 49}}},  // 5
    {"HDD_Hairstyle_5_Arrow1_4.png", "HDD_HS_5_Arrow1_4.png", ArrowFill::FromRight, {460, 960}, {{187, 60}, {110, 77}, {33, 49}}},  // 6
    {"HDD_Hairstyle_5_Arrow4_1.png", "HDD_HS_5_Arrow4_1.png", ArrowFill::FromLeft, {335, 880}, {{33, 60}, {110, 77}, {187, 49}}},  // 7
    {"HDD_Hairstyle_5_Arrow4_2.png", "HDD_HS_5_Arrow4_2.png", ArrowFill::FromRight, {460, 880}, {{187, 60}, {110, 77}, {33, 49}}},  // 8
    {"HDD_Hairstyle_5_Arrow5.png", "HDD_HS_5_Arrow5.png", ArrowFill::FromLeft, {398, 810}, {{31, 44}, {98, 77}, {161, 38}, {228, 71}}},  // 9
    {"HDD_Hairstyle_5_Arrow4_3.png", "HDD_HS_5_Arrow4_3.png", ArrowFill::FromLeft, {335, 740}, {{33, 60}, {110, 77}, {187, 49}}},  // 10
    {"HDD_Hairstyle_5_Arrow6.png", "HDD_HS_5_Arrow6.png", ArrowFill::FromRight, {460, 740}, {{204, 60}, {120, 77}, {36, 49}}},  // 11
    {"HDD_Hairstyle_5_Arrow4_4.png", "HDD_HS_5_Arrow4_4.png", ArrowFill::FromRight, {335, 670}, {{187, 60}, {110, 77}, {33, 49}}},  // 12
    {"HDD_Hairstyle_5_Arrow3_1.png", "HDD_HS_5_Arrow3_1.png", ArrowFill::FromLeft, {460, 670}, {{30, 55}, {100, 70}, {170, 45}}},  // 13
    {"HDD_Hairstyle_5_Arrow8.png", "HDD_HS_5_Arrow8.png", ArrowFill::FromLeft, {340, 600}, {{30, 60}, {100, 77}, {170, 49}}},  // 14
    {"HDD_Hairstyle_5_Arrow9.png", "HDD_HS_5_Arrow9.png", ArrowFill::FromRight, {456, 600}, {{170, 60}, {100, 77}, {30, 49}}},  // 15
    {"HDD_Hairstyle_5_Arrow2_1.png", "HDD_HS_5_Arrow2_1.png", ArrowFill::FromRight, {390, 1180}, {{170, 55}, {100, 70}, {30, 45}}},  // 16
    {"HDD_Hairstyle_5_Arrow7.png", "HDD_HS_5_Arrow7.png", ArrowFill::FromLeft, {390, 1000}, {{28, 60}, {84, 86}, {140, 42}, {196, 84}, {252, 54}}},  // 17
    {"HDD_Hairstyle_5_Arrow7_1.png", "HDD_HS_5_Arrow7_1.png", ArrowFill::FromRight, {390, 900}, {{212, 40}, {149, 70}, {92, 35}, {29, 65}}},  // 18
    {"HDD_Hairstyle_5_Arrow5_1.png", "HDD_HS_5_Arrow5_1.png", ArrowFill::FromRight, {390, 680}, {{194, 40}, {137, 70}, {84, 35}, {27, 65}}},  // 19
    {"HDD_Hairstyle_5_Arrow6_1.png", "HDD_HS_5_Arrow6_1.png", ArrowFill::FromLeft, {390, 560}, {{30, 55}, {100, 70}, {170, 45}}},  // 20
    {"HDD_Hairstyle_5_Arrow10.png", "HDD_HS_5_Arrow10.png", ArrowFill::FromLeft, {390, 750}, {{31, 48}, {98, 84}, {161, 42}, {228, 78}}},  // 21
};

// Few of these are ever removed. Where a section is combed twice and its first pass has a picture,
// the second pass swaps it for the next row: task 2 shows 10 at (460, 1120), and task 3 shows 11
// at (450, 1110) and hides 10. That happens to rows 10, 12, 14, 16 and 19; the other seventeen
// stay once shown. Positions repeat the guide position of the task that shows them, so moving a
// guide in kTasks means moving its picture too. The exception is the last row, at (390, 700) while
// its guide is at (390, 650).
constexpr HairPicture kPictures[] = {
    {"HDD_HS_5_StraightHair1_1.png", {335, 1120}},  // 1
    {"HDD_HS_5_StraightHair1_2.png", {335, 1040}},  // 2
    {"HDD_HS_5_StraightHair1_3.png", {335, 960}},  // 3
    {"HDD_HS_5_StraightHair4_1.png", {335, 880}},  // 4
    {"HDD_HS_5_StraightHair4_2.png", {460, 880}},  // 5
    {"HDD_HS_5_StraightHair4_3.png", {335, 740}},  // 6
    {"HDD_HS_5_StraightHair8_1.png", {340, 600}},  // 7
    {"HDD_HS_5_StraightHair8_2.png", {456, 600}},  // 8
    {"HDD_HS_5_StraightHair8_3.png", {390, 680}},  // 9
    {"HDD_HS_5_HairStep2.png", {460, 1120}},  // 10
    {"HDD_HS_5_HairStep2_1.png", {450, 1110}},  // 11
    {"HDD_HS_5_HairStep3.png", {460, 1040}},  // 12
    {"HDD_HS_5_HairStep3_1.png", {450, 1030}},  // 13
    {"HDD_HS_5_HairStep5.png", {398, 810}},  // 14
    {"HDD_HS_5_HairStep5_1.png", {408, 800}},  // 15
    {"HDD_HS_5_HairStep6.png", {460, 740}},  // 16
    {"HDD_HS_5_HairStep7.png", {450, 730}},  // 17
    {"HDD_HS_5_HairStep8.png", {335, 670}},  // 18
    {"HDD_HS_5_HairStep9.png", {390, 1000}},  // 19
    {"HDD_HS_5_HairStep10.png", {380, 990}},  // 20
    {"HDD_HS_5_HairStep11.png", {390, 560}},  // 21
    {"HDD_HS_5_HairStep12.png", {390, 700}},  // 22
};

// section, guide at, pass, celebrate, pictures shown, pictures hidden
constexpr HairTask kTasks[] = {
    {1, {335, 1120}, false, true, {1}, {}},  // 1
    {2, {460, 1120}, true, true, {10}, {}},  // 2
    {2, {450, 1110}, false, true, {11}, {10}},  // 3
    {3, {335, 1040}, false, true, {2}, {}},  // 4
    {4, {460, 1040}, true, true, {12}, {}},  // 5
    {4, {450, 1030}, false, true, {13}, {12}},  // 6
    {5, {335, 960}, false, true, {3}, {}},  // 7
    {6, {460, 960}, false, true, {}, {}},  // 8
    {16, {390, 1180}, false, true, {}, {}},  // 9
    {7, {335, 880}, false, true, {4}, {}},  // 10
    {8, {460, 880}, false, true, {5}, {}},  // 11
    {9, {398, 810}, true, true, {14}, {}},  // 12
    {9, {408, 800}, false, true, {15}, {14}},  // 13
    {10, {335, 740}, false, true, {6}, {}},  // 14
    {11, {460, 740}, true, true, {16}, {}},  // 15
    {11, {450, 730}, false, true, {17}, {16}},  // 16
    {12, {335, 670}, false, true, {18}, {}},  // 17
    {13, {460, 670}, false, true, {}, {}},  // 18
    {14, {340, 600}, false, true, {7}, {}},  // 19
    {15, {456, 600}, false, true, {8}, {}},  // 20
    {19, {390, 680}, false, true, {9}, {}},  // 21
    {17, {390, 1000}, true, true, {19}, {}},  // 22
    {17, {380, 990}, false, true, {20}, {19}},  // 23
    {20, {390, 560}, false, true, {21}, {}},  // 24
    {18, {390, 900}, false, true, {}, {}},  // 25
    {21, {390, 750}, true, true, {}, {}},  // 26
    {21, {390, 650}, false, false, {22}, {}},  // 27
};

constexpr HairDoPlan kPlan{
    "HDD_HS_5_Body_5.png", kSections, kPictures, kTasks, 3.57f, 1.0f, 0.5f, &HairDoDesignLevel1::createScene, &HairDoDesignLevel4::createScene,
};

}  // namespace

// Returns the plan whose section numbers are row positions in kSections, counted from 1, and not a
// playing order: task 9 jumps to section 16, task 21 to 19, and tasks 22 to 27 run 17, 17, 20, 18,
// 21, 21. Rows in kSections can therefore not be reordered without renumbering the tasks, whereas
// the playing order can be changed in kTasks alone, as long as the two passes of a section stay
// together and each hide list still follows the task that showed its picture.
const HairDoPlan& HairDoDesignLevel5::plan() { return kPlan; }
