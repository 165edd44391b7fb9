// Level 3 of the hair design: twelve sections. Section 1 is combed three times (moved by
// (30, 30)), sections 2 to 8 once (4 to 6 each show one picture of the StraightHair4 series),
// section 9 three times (moved by (0, 30)), then 10 to 12 once.
#include "games/dressup/hair_do_design.h"

namespace {

// guide, arrow, how the arrow fills, first position, check points in the guide's space
constexpr HairSection kSections[] = {
    {"HDD_hairstyle1_1.png", "HDD_HS_1_Arrow_1.png", ArrowFill::FromLeft, {390, 1120}, {{39, 60}, {130, 77}, {221, 49}}},  // 1
    {"HDD_hairstyle1_3.png", "HDD_HS_1_Arrow_3.png", ArrowFill::FromLeft, {380, 1040}, {{41, 85}, {137, 113}, {236, 69}, {317, 136}}},  // 2
    {"HDD_hairstyle1_4.png", "HDD_HS_1_Arrow_4.png", ArrowFill::FromLeft, {398, 960}, {{52, 36}, {90, 114}, {178, 25}, {250, 105}, {358, 84}}},  // 3
    {"HDD_hairstyle3_4.png", "HDD_HS_3_Arrow_4.png", ArrowFill::FromLeft, {300, 880}, {{33, 66}, {110, 84}, {187, 54}}},  // 4
    {"HDD_hairstyle3_5.png", "HDD_HS_3_Arrow_5.png", ArrowFill::FromRight, {490, 880}, {{187, 66}, {110, 84}, {33, 54}}},  // 5
    {"HDD_hairstyle3_6.png", "HDD_HS_3_Arrow_6.png", ArrowFill::FromLeft, {390, 800}, {{36, 44}, {114, 77}, {186, 38}, {264, 71}}},  // 6
    {"HDD_hairstyle3_7.png", "HDD_HS_3_Arrow_7.png", ArrowFill::FromRight, {330, 725}, {{264, 48}, {186, 84}, {114, 42}, {36, 78}}},  // 7
    {"HDD_hairstyle3_8.png", "HDD_HS_3_Arrow_8.png", ArrowFill::FromLeft, {480, 715}, {{39, 66}, {130, 84}, {221, 54}}},  // 8
    {"HDD_hairstyle3_9.png", "HDD_HS_3_Arrow_9.png", ArrowFill::FromLeft, {398, 655}, {{32, 60}, {96, 86}, {160, 42}, {224, 84}, {288, 54}}},  // 9
    {"HDD_hairstyle3_10.png", "HDD_HS_3_Arrow_10.png", ArrowFill::FromLeft, {300, 600}, {{30, 71}, {100, 91}, {170, 58}}},  // 10
    {"HDD_hairstyle3_11.png", "HDD_HS_3_Arrow_11.png", ArrowFill::FromRight, {500, 600}, {{170, 71}, {100, 91}, {30, 58}}},  // 11
    {"HDD_hairstyle3_12.png", "HDD_HS_3_Arrow_12.png", ArrowFill::FromLeft, {398, 560}, {{33, 52}, {106, 91}, {173, 45}, {246, 84}}},  // 12
};

// The rows are grouped by series, not by the order in which they appear: the nine straight-hair
// pictures come first, yet 10, 11 and 12 are shown at tasks 4 and 5, before 4, 5 and 6 at tasks 6
// to 8. Series 1 and 7 are temporary, cleared together by tasks 4 and 14. Rows 4 to 6 are each the
// lasting result of their own section and no task hides them. A step picture can also be
// temporary: row 11 arrives with 10 at task 4 and gives way to 12 at task 5, while 10 stays.
constexpr HairPicture kPictures[] = {
    {"HDD_HS_3_StraightHair1_1.png", {400, 1120}},  // 1
    {"HDD_HS_3_StraightHair1_2.png", {400, 1140}},  // 2
    {"HDD_HS_3_StraightHair1_3.png", {400, 1160}},  // 3
    {"HDD_HS_3_StraightHair4_1.png", {300, 880}},  // 4
    {"HDD_HS_3_StraightHair4_2.png", {490, 880}},  // 5
    {"HDD_HS_3_StraightHair4_3.png", {390, 800}},  // 6
    {"HDD_HS_3_StraightHair7_1.png", {398, 660}},  // 7
    {"HDD_HS_3_StraightHair7_2.png", {398, 675}},  // 8
    {"HDD_HS_3_StraightHair7_3.png", {398, 690}},  // 9
    {"HDD_HS_3_HairStep1.png", {400, 1130}},  // 10
    {"HDD_HS_3_HairStep2.png", {380, 1040}},  // 11
    {"HDD_HS_3_HairStep3.png", {390, 1000}},  // 12
    {"HDD_HS_3_HairStep7.png", {330, 725}},  // 13
    {"HDD_HS_3_HairStep8.png", {405, 720}},  // 14
    {"HDD_HS_3_HairStep9.png", {398, 670}},  // 15
    {"HDD_HS_3_HairStep10.png", {300, 600}},  // 16
    {"HDD_HS_3_HairStep11.png", {400, 600}},  // 17
    {"HDD_HS_3_HairStep12.png", {398, 585}},  // 18
};

// section, guide at, pass, celebrate, pictures shown, pictures hidden
constexpr HairTask kTasks[] = {
    {1, {390, 1120}, true, false, {1}, {}},  // 1
    {1, {420, 1150}, true, false, {2}, {}},  // 2
    {1, {420, 1150}, true, false, {3}, {}},  // 3
    {2, {380, 1040}, false, true, {10, 11}, {1, 2, 3}},  // 4
    {3, {398, 960}, false, true, {12}, {11}},  // 5
    {4, {300, 880}, false, true, {4}, {}},  // 6
    {5, {490, 880}, false, true, {5}, {}},  // 7
    {6, {390, 800}, false, true, {6}, {}},  // 8
    {7, {330, 725}, false, true, {13}, {}},  // 9
    {8, {480, 715}, false, true, {14}, {13}},  // 10
    {9, {398, 655}, true, false, {7}, {}},  // 11
    {9, {398, 685}, true, false, {8}, {}},  // 12
    {9, {398, 685}, true, false, {9}, {}},  // 13
    {10, {300, 600}, false, true, {15, 16}, {7, 8, 9}},  // 14
    {11, {500, 600}, false, true, {17}, {16}},  // 15
    {12, {398, 560}, false, false, {18}, {}},  // 16
};

// With 16 tasks finishedTask() is 17, and 17 times 5.88 is 99.96, so the step has to be worked out
// again when the task list changes length. The three arrays convert to spans that carry their own
// sizes, so no count is kept here, but a span does not own its rows: the arrays must stay at
// namespace scope, as they do now. The first hint waits 1.0 here against 0.75 in levels 1 and 2.
constexpr HairDoPlan kPlan{
    "HDD_HS_3_Body3.png", kSections, kPictures, kTasks, 5.88f, 1.0f, 1.0f, &HairDoDesignLevel4::createScene, &HairDoDesignLevel2::createScene,
};

}  // namespace

// Each level file has its own kPlan inside an unnamed namespace, so the same name does not clash
// at link time and this one returns the tables above it.
const HairDoPlan& HairDoDesignLevel3::plan() { return kPlan; }
