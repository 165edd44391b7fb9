// Level 1 of the hair design: eleven sections over 17 tasks. Sections 1, 5 and 8 are combed
// three times (each pass shows a straighter picture and stands 50 higher from the second pass
// on); sections 9 to 11 reuse the guides of 2 to 4 lower down.
#include "games/dressup/hair_do_design.h"

namespace {

// guide, arrow, how the arrow fills, first position, check points in the guide's space
constexpr HairSection kSections[] = {
    {"HDD_hairstyle1_2.png", "HDD_HS_1_Arrow_2.png", ArrowFill::FromLeft, {294, 986}, {{60, 60}, {130, 32}, {221, 22}}},  // 1
    {"HDD_hairstyle1_3.png", "HDD_HS_1_Arrow_3.png", ArrowFill::FromLeft, {329, 1051}, {{41, 85}, {137, 113}, {236, 69}, {317, 136}}},  // 2
    {"HDD_hairstyle1_4.png", "HDD_HS_1_Arrow_4.png", ArrowFill::FromLeft, {371, 995}, {{52, 36}, {90, 114}, {178, 25}, {250, 105}, {358, 84}}},  // 3
    {"HDD_hairstyle1_5.png", "HDD_HS_1_Arrow_5.png", ArrowFill::FromLeft, {515, 1003}, {{9, 72}, {68, 140}, {136, 108}}},  // 4
    {"HDD_hairstyle1_6.png", "HDD_HS_1_Arrow_6.png", ArrowFill::FromRight, {481, 854}, {{178, 35}, {84, 10}, {22, 39}}},  // 5
    {"HDD_hairstyle1_7.png", "HDD_HS_1_Arrow_7.png", ArrowFill::FromRight, {430, 965}, {{347, 88}, {212, 112}, {103, 74}, {57, 142}}},  // 6
    {"HDD_hairstyle1_8.png", "HDD_HS_1_Arrow_8.png", ArrowFill::FromRight, {364, 853}, {{342, 111}, {268, 100}, {203, 43}, {110, 37}, {29, 43}}},  // 7
    {"HDD_hairstyle1_9.png", "HDD_HS_1_Arrow_9.png", ArrowFill::FromLeft, {255, 653}, {{69, 37}, {153, 15}, {224, 35}}},  // 8
    {"HDD_hairstyle1_3.png", "HDD_HS_1_Arrow_3.png", ArrowFill::FromLeft, {337, 742}, {{41, 85}, {137, 113}, {236, 69}, {317, 136}}},  // 9
    {"HDD_hairstyle1_4.png", "HDD_HS_1_Arrow_4.png", ArrowFill::FromLeft, {343, 714}, {{52, 36}, {90, 114}, {178, 25}, {250, 105}, {358, 84}}},  // 10
    {"HDD_hairstyle1_5.png", "HDD_HS_1_Arrow_5.png", ArrowFill::FromLeft, {530, 762}, {{9, 72}, {68, 140}, {136, 108}}},  // 11
};

// Tasks refer to these rows by 1-based position, so a row inserted in the middle shifts the
// numbers behind it and the show and hide lists in kTasks must follow. The position is not the
// number in the file name: row 10 holds HairStep2. The three pictures of a series pile up while
// its section is combed, and the next single section clears them together: tasks 1 to 3 show 1, 2
// and 3, then task 4 shows 10 and hides all three. Rows 12, 14, 16 and 17 are in no hide list, so
// they make up the finished hair.
constexpr HairPicture kPictures[] = {
    {"HDD_HS_1_StraightHair1_1.png", {407, 980}},  // 1
    {"HDD_HS_1_StraightHair1_2.png", {397, 1036}},  // 2
    {"HDD_HS_1_StraightHair1_3.png", {388, 1078}},  // 3
    {"HDD_HS_1_StraightHair5_1.png", {348, 812}},  // 4
    {"HDD_HS_1_StraightHair5_2.png", {347, 868}},  // 5
    {"HDD_HS_1_StraightHair5_3.png", {336, 920}},  // 6
    {"HDD_HS_1_StraightHair8_1.png", {407, 630}},  // 7
    {"HDD_HS_1_StraightHair8_2.png", {403, 689}},  // 8
    {"HDD_HS_1_StraightHair8_3.png", {403, 736}},  // 9
    {"HDD_HS_1_HairStep2.png", {412, 1091}},  // 10
    {"HDD_HS_1_HairStep3.png", {372, 968}},  // 11
    {"HDD_HS_1_HairStep4.png", {385, 996}},  // 12
    {"HDD_HS_1_HairStep6.png", {343, 898}},  // 13
    {"HDD_HS_1_HairStep7.png", {448, 877}},  // 14
    {"HDD_HS_1_HairStep9.png", {408, 742}},  // 15
    {"HDD_HS_1_HairStep10.png", {457, 758}},  // 16
    {"HDD_HS_1_HairStep11.png", {632, 630}},  // 17
};

// section, guide at, pass, celebrate, pictures shown, pictures hidden
constexpr HairTask kTasks[] = {
    {1, {294, 986}, true, false, {1}, {}},  // 1
    {1, {294, 1036}, true, false, {2}, {}},  // 2
    {1, {294, 1036}, true, false, {3}, {}},  // 3
    {2, {329, 1051}, false, true, {10}, {1, 2, 3}},  // 4
    {3, {371, 995}, false, true, {11}, {10}},  // 5
    {4, {515, 1003}, false, true, {12}, {11}},  // 6
    {5, {481, 854}, true, false, {4}, {}},  // 7
    {5, {481, 904}, true, false, {5}, {}},  // 8
    {5, {481, 904}, true, false, {6}, {}},  // 9
    {6, {430, 965}, false, true, {13}, {4, 5, 6}},  // 10
    {7, {364, 853}, false, true, {14}, {13}},  // 11
    {8, {255, 653}, true, false, {7}, {}},  // 12
    {8, {255, 703}, true, false, {8}, {}},  // 13
    {8, {255, 703}, true, false, {9}, {}},  // 14
    {9, {337, 742}, false, true, {15}, {7, 8, 9}},  // 15
    {10, {343, 714}, false, true, {16}, {15}},  // 16
    {11, {530, 762}, false, false, {17}, {}},  // 17
};

// The values follow the field order of HairDoPlan, so two swapped floats would still compile. The
// progress step goes with the task count: 17 tasks make finishedTask() 18, and 18 times 5.55 is
// 99.9, so adding or removing a task calls for a new step near 100 divided by finishedTask(). The
// two function addresses are only stored here and build no scene until they are called; the
// previous one is level 5, which closes the ring.
constexpr HairDoPlan kPlan{
    "HDD_HS_1_Body1.png", kSections, kPictures, kTasks, 5.55f, 0.75f, 1.0f, &HairDoDesignLevel2::createScene, &HairDoDesignLevel5::createScene,
};

}  // namespace

// Hands out a reference to a constant with static storage, so the plan and the tables its spans
// point into stay valid for the whole run, and nobody has to copy or free them.
const HairDoPlan& HairDoDesignLevel1::plan() { return kPlan; }
