// Level 2 of the hair design: three cycles down the back of the head, each combing section 1
// three times (moved by (30, 30) for the later passes) and then sections 2, 3 and 4 once; the
// last task is section 5, whose arrow fills from the top. The first single section of a cycle
// swaps the straight-hair series for that cycle's finished step 4c-3.
#include "games/dressup/hair_do_design.h"

namespace {

// guide, arrow, how the arrow fills, first position, check points in the guide's space
constexpr HairSection kSections[] = {
    {"HDD_hairstyle_2_1.png", "HDD_HS_2_Arrow_1.png", ArrowFill::FromLeft, {310, 1028}, {{36, 60}, {120, 77}, {204, 49}}},  // 1
    {"HDD_hairstyle1_3.png", "HDD_HS_1_Arrow_3.png", ArrowFill::FromLeft, {352, 1063}, {{41, 85}, {137, 113}, {236, 69}, {317, 136}}},  // 2
    {"HDD_hairstyle_2_3.png", "HDD_HS_2_Arrow_3.png", ArrowFill::FromLeft, {374, 1042}, {{36, 52}, {114, 91}, {186, 45}, {264, 84}}},  // 3
    {"HDD_hairstyle3_12.png", "HDD_HS_3_Arrow_12.png", ArrowFill::FromLeft, {395, 1040}, {{33, 52}, {106, 91}, {173, 45}, {246, 84}}},  // 4
    {"HDD_hairstyle_2_7.png", "HDD_HS_2_Arrow_7.png", ArrowFill::FromTop, {365, 788}, {{75, 262}, {55, 190}, {95, 115}, {75, 40}}},  // 5
};

constexpr HairPicture kPictures[] = {
    {"HDD_HS_2_HairStep_1.png", {370, 1028}},  // 1
    {"HDD_HS_2_HairStep_2.png", {352, 1063}},  // 2
    {"HDD_HS_2_HairStep_3.png", {363, 1052}},  // 3
    {"HDD_HS_2_HairStep_4.png", {373, 1048}},  // 4
    {"HDD_HS_2_HairStep_5.png", {349, 950}},  // 5
    {"HDD_HS_2_HairStep_6.png", {420, 967}},  // 6
    {"HDD_HS_2_HairStep_7.png", {425, 941}},  // 7
    {"HDD_HS_2_HairStep_8.png", {414, 927}},  // 8
    {"HDD_HS_2_HairStep_9.png", {333, 805}},  // 9
    {"HDD_HS_2_HairStep_10.png", {401, 812}},  // 10
    {"HDD_HS_2_HairStep_11.png", {383, 802}},  // 11
    {"HDD_HS_2_HairStep_12.png", {389, 792}},  // 12
    {"HDD_HS_2_HairStep_13.png", {365, 760}},  // 13
    {"HDD_HS2_StraightHair1_1.png", {350, 1028}},  // 14
    {"HDD_HS2_StraightHair1_2.png", {350, 1048}},  // 15
    {"HDD_HS2_StraightHair1_3.png", {350, 1068}},  // 16
    {"HDD_HS_2_StraightHair5_1.png", {329, 950}},  // 17
    {"HDD_HS_2_StraightHair5_2.png", {329, 970}},  // 18
    {"HDD_HS_2_StraightHair5_3.png", {329, 990}},  // 19
    {"HDD_HS_2_StraightHair9_1.png", {313, 805}},  // 20
    {"HDD_HS_2_StraightHair9_2.png", {313, 825}},  // 21
    {"HDD_HS_2_StraightHair9_3.png", {313, 845}},  // 22
};

// section, guide at, pass, celebrate, pictures shown, pictures hidden
constexpr HairTask kTasks[] = {
    {1, {310, 1028}, true, false, {14}, {}},  // 1
    {1, {340, 1058}, true, false, {15}, {}},  // 2
    {1, {340, 1058}, true, false, {16}, {}},  // 3
    {2, {352, 1063}, false, true, {1, 2}, {14, 15, 16}},  // 4
    {3, {374, 1042}, false, true, {3}, {2}},  // 5
    {4, {395, 1040}, false, true, {4}, {3}},  // 6
    {1, {289, 950}, true, false, {17}, {}},  // 7
    {1, {319, 980}, true, false, {18}, {}},  // 8
    {1, {319, 980}, true, false, {19}, {}},  // 9
    {2, {420, 967}, false, true, {5, 6}, {17, 18, 19}},  // 10
    {3, {430, 915}, false, true, {7}, {6}},  // 11
    {4, {392, 901}, false, true, {8}, {7}},  // 12
    {1, {273, 805}, true, false, {20}, {}},  // 13
    {1, {303, 835}, true, false, {21}, {}},  // 14
    {1, {303, 835}, true, false, {22}, {}},  // 15
    {2, {401, 812}, false, true, {9, 10}, {20, 21, 22}},  // 16
    {3, {366, 792}, false, true, {11}, {10}},  // 17
    {4, {401, 774}, false, true, {12}, {11}},  // 18
    {5, {365, 788}, false, false, {13}, {}},  // 19
};

constexpr HairDoPlan kPlan{
    "HDD_HS_2_Body2.png", kSections, kPictures, kTasks, 5, 0.75f, 1.0f, &HairDoDesignLevel3::createScene, &HairDoDesignLevel1::createScene,
};

}  // namespace

const HairDoPlan& HairDoDesignLevel2::plan() { return kPlan; }
