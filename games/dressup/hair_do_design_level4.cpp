// Level 4 of the hair design: sections 1, 4 and 7 are combed three times (moved by (10, 10),
// (-30, 30) and (0, 10)), two single sections after each. Section 10 (the seventh numbered
// guide) is built with the others but no task offers it.
#include "games/dressup/hair_do_design.h"

namespace {

// guide, arrow, how the arrow fills, first position, check points in the guide's space
constexpr HairSection kSections[] = {
    {"HDD_hairstyle_2_1.png", "HDD_HS_2_Arrow_1.png", ArrowFill::FromLeft, {398, 1110}, {{36, 60}, {120, 77}, {204, 49}}},  // 1
    {"HDD_hairstyle1_3.png", "HDD_HS_1_Arrow_3.png", ArrowFill::FromLeft, {390, 1030}, {{41, 85}, {137, 113}, {236, 69}, {317, 136}}},  // 2
    {"HDD_hairstyle3_10.png", "HDD_HS_3_Arrow_10.png", ArrowFill::FromLeft, {330, 950}, {{30, 71}, {100, 91}, {170, 58}}},  // 3
    {"HDD_hairstyle4_3.png", "HDD_HS_4_Arrow3.png", ArrowFill::FromLeft, {420, 890}, {{36, 48}, {114, 84}, {186, 42}, {264, 78}}},  // 4
    {"HDD_hairstyle4_4.png", "HDD_HS_4_Arrow4.png", ArrowFill::FromLeft, {320, 815}, {{36, 66}, {120, 84}, {204, 54}}},  // 5
    {"HDD_hairstyle4_5.png", "HDD_HS_4_Arrow5.png", ArrowFill::FromRight, {480, 815}, {{204, 66}, {120, 84}, {36, 54}}},  // 6
    {"HDD_hairstyle4_6.png", "HDD_HS_4_Arrow6.png", ArrowFill::FromLeft, {398, 740}, {{32, 60}, {96, 86}, {160, 42}, {224, 84}, {288, 54}}},  // 7
    {"HDD_hairstyle4_7.png", "HDD_HS_4_Arrow7.png", ArrowFill::FromRight, {320, 660}, {{204, 66}, {120, 84}, {36, 54}}},  // 8
    {"HDD_hairstyle4_8.png", "HDD_HS_4_Arrow8.png", ArrowFill::FromLeft, {480, 660}, {{28, 48}, {91, 84}, {148, 42}, {211, 78}}},  // 9
    {"HDD_hairstyle4_9.png", "HDD_HS_4_Arrow9.png", ArrowFill::FromLeft, {398, 600}, {{30, 55}, {100, 70}, {170, 45}}},  // 10
};

// The three cycles work alike: a series piles up over three passes, then the next single section
// hides it and shows two step pictures, one that stays and one that the following section may
// replace. At task 9, for example, 13 and 14 replace 4, 5 and 6, and at task 10 picture 15
// replaces 14 while 13 stays. The pictures of a series move evenly, though their guide jumps once:
// series 4 goes from (410, 895) to (395, 910) to (380, 925), while the guide moves by (-30, 30)
// and then stands still.
constexpr HairPicture kPictures[] = {
    {"HDD_HS_4_StraightHair1_1.png", {400, 1110}},  // 1
    {"HDD_HS_4_StraightHair1_2.png", {405, 1120}},  // 2
    {"HDD_HS_4_StraightHair1_3.png", {410, 1130}},  // 3
    {"HDD_HS_4_StraightHair4_1.png", {410, 895}},  // 4
    {"HDD_HS_4_StraightHair4_2.png", {395, 910}},  // 5
    {"HDD_HS_4_StraightHair4_3.png", {380, 925}},  // 6
    {"HDD_HS_4_StraightHair7_1.png", {398, 740}},  // 7
    {"HDD_HS_4_StraightHair7_2.png", {398, 745}},  // 8
    {"HDD_HS_4_StraightHair7_3.png", {398, 750}},  // 9
    {"HDD_HS_4_HairStep1.png", {400, 1115}},  // 10
    {"HDD_HS_4_HairStep2.png", {390, 1030}},  // 11
    {"HDD_HS_4_HairStep3.png", {370, 1000}},  // 12
    {"HDD_HS_4_HairStep4.png", {410, 895}},  // 13
    {"HDD_HS_4_HairStep5.png", {320, 815}},  // 14
    {"HDD_HS_4_HairStep6.png", {400, 815}},  // 15
    {"HDD_HS_4_HairStep7.png", {398, 745}},  // 16
    {"HDD_HS_4_HairStep8.png", {320, 660}},  // 17
    {"HDD_HS_4_HairStep9.png", {400, 660}},  // 18
};

// section, guide at, pass, celebrate, pictures shown, pictures hidden
constexpr HairTask kTasks[] = {
    {1, {398, 1110}, true, false, {1}, {}},  // 1
    {1, {408, 1120}, true, false, {2}, {}},  // 2
    {1, {408, 1120}, true, false, {3}, {}},  // 3
    {2, {390, 1030}, false, true, {10, 11}, {1, 2, 3}},  // 4
    {3, {330, 950}, false, true, {12}, {11}},  // 5
    {4, {420, 890}, true, false, {4}, {}},  // 6
    {4, {390, 920}, true, false, {5}, {}},  // 7
    {4, {390, 920}, true, false, {6}, {}},  // 8
    {5, {320, 815}, false, true, {13, 14}, {4, 5, 6}},  // 9
    {6, {480, 815}, false, true, {15}, {14}},  // 10
    {7, {398, 740}, true, false, {7}, {}},  // 11
    {7, {398, 750}, true, false, {8}, {}},  // 12
    {7, {398, 750}, true, false, {9}, {}},  // 13
    {8, {320, 660}, false, true, {16, 17}, {7, 8, 9}},  // 14
    {9, {480, 660}, false, false, {18}, {}},  // 15
};

// The step counts tasks, not sections: 15 tasks give a finishedTask() of 16, and 16 times 6.25 is
// exactly 100. The tenth section therefore does not enter into it, but a task added for it would
// make 17 and need about 5.88. The next scene comes before the previous one in this list, and
// since both pointers have the same type, the compiler would not notice a swap.
constexpr HairDoPlan kPlan{
    "HDD_HS_4_Body4.png", kSections, kPictures, kTasks, 6.25f, 1.0f, 1.0f, &HairDoDesignLevel5::createScene, &HairDoDesignLevel3::createScene,
};

}  // namespace

// The caller gets read-only access to the one plan of this level; progress through the tasks has
// to be kept elsewhere, because nothing in a constexpr table can change while playing.
const HairDoPlan& HairDoDesignLevel4::plan() { return kPlan; }
