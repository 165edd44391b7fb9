// Decoration: a panel of eight categories on two pages; each tap on a category shows that
// object's next design, fifteen in turn (the table skips designs 2, 9 and 12).
#include <string>

#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "games/decoration/room_decoration.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"
#include "toolkit/node_helpers.h"

namespace {

using vel::Vec2;
using A = NodeAnchor;

// One row per category (category number = row + 1): the panel icon, the design-name prefix
// and the decoration sprite's first picture, place and z. All wait at scale 0.
struct Category {
  const char* icon;
  const char* prefix;
  SpriteRow sprite;
};
constexpr Category kCategories[] = {
    {"RD_Thumb_Curtain_1.png", "RD_Curtain_", {"RD_Curtain.png", {239, 1042}, 9, 0, A::Center, -1, "curtain design"}},
    {"RD_Thumb_Pilow_1.png", "RD_PiloNumber_", {"RD_PiloNumber_1.png", {383, 714}, 10, 0, A::Center, -1, "pillow design"}},
    {"RD_Thumb_Frame_1.png", "RD_Frame_", {"RD_Frame.png", {624, 1202}, 10, 0, A::TopCenter, -1, "frame design"}},
    {"RD_Thumb_Vase_1.png", "RD_Vase_", {"RD_Vase.png", {296, 587}, 15, 0, A::BottomCenter, -1, "vase design"}},
    {"RD_Thumb_Rug_1.png", "RD_Rug_", {"RD_Rug.png", {376, 364}, 10, 0, A::Center, -1, "rug design"}},
    {"RD_Thumb_Sofa_1.png", "RD_Sofa_", {"RD_Sofa.png", {382, 667}, 10, 0, A::Center, -1, "sofa design"}},
    {"RD_Thumb_Table_1.png", "RD_Table_", {"RD_Table.png", {372, 460}, 13, 0, A::Center, -1, "table design"}},
    {"RD_Thumb_Wall_1.png", "RD_Wall_", {"RD_Wall.png", kDesignCentre, 8, 0, A::Center, -1, "wall design"}},
};

constexpr SpriteRow kPanel[] = {
    {"RD_Panel.png", {384, 210}, 40, 0, A::Center, -1, "decoration panel"},
    {"RD_Left.png", {82, 205}, 40, 0, A::Center, -1, "left button"},
    {"RD_Right.png", {688, 205}, 40, 0, A::Center, -1, "right button"},
};
constexpr float kButtonX[] = {202, 317, 426, 544};
constexpr float kButtonY = 210;
constexpr int kPanelZ = 40;
constexpr int kPillowDesignZ = 14;
constexpr float kPageButtonScale = 1.5f;
constexpr Vec2 kRise{0, 200};
constexpr Vec2 kAboveButton{0, 50};
constexpr int kButtonsPerPage = 4;
constexpr Bounce kDip{0.1f, 0.9f, 0.1f};

bool isSkippedTableDesign(int n) { return n == 2 || n == 9 || n == 12; }

}  // namespace

void RoomDecoration::buildDecoration() {
  for (int c = 1; c <= kCategoryCount; ++c) decorations_[c] = &placeSprite(*this, kCategories[c - 1].sprite);
  decorationPanel_ = &placeSprite(*this, kPanel[0]);
  left_ = &placeSprite(*this, kPanel[1]);
  right_ = &placeSprite(*this, kPanel[2]);
  // After the panel, at its z: the buttons lie on it.
  for (int c = 1; c <= kCategoryCount; ++c) {
    const Category& row = kCategories[c - 1];
    vel::Sprite& button = createSprite(*this, "RD_MainPanel.png", 0, 0,
                                       {kButtonX[(c - 1) % kButtonsPerPage], kButtonY}, kPanelZ);
    button.setName(numbered("category %d", c));
    const vel::Size size = button.contentSize();
    createSprite(button, row.icon, 1, 1, {size.width / 2, size.height / 2}, kPanelZ);
    buttons_[c] = &button;
  }
}

// Both pillows are on the sofa: the panel rises with the first page of categories.
void RoomDecoration::pillowsDone() {
  stage_ = kDecorationStage;
  touchesOffFor(1);
  hints().HideallHint();
  auto rise = [](vel::Sprite& s, float scale) {
    s.setScale(scale);
    const Vec2 at = s.position();
    s.setPosition(at - kRise);
    s.runAction(vel::MoveBy::create(0.5f, kRise));
  };
  rise(*decorationPanel_, 1);
  rise(*right_, kPageButtonScale);
  rise(*left_, 0);
  for (int c = 1; c <= kCategoryCount; ++c) rise(*buttons_[c], c <= kButtonsPerPage ? 1 : 0);
  hints().ShowArrowHint(0.5f, buttons_[1]->position() + kRise + kAboveButton);
  say(1, VEL_TEXT("Let's Decorate room"));
}

bool RoomDecoration::pressDecoration(Vec2 p) {
  if (BoBx(*right_, p)) {
    turnPage(true);
    return true;
  }
  if (BoBx(*left_, p)) {
    turnPage(false);
    return true;
  }
  for (int c = 1; c <= kCategoryCount; ++c) {
    vel::Sprite& button = *buttons_[c];
    // A button of the page going away takes no tap (its dip would undo the shrink); a
    // dipping one does, so quick taps each show the next design.
    if (((c > kButtonsPerPage) != secondPage_) || !BoBx(button, p)) continue;
    bounce(button, kDip);
    selected_ = c;
    setting_penal::TapSound();
    ChangeTexture();
    return true;
  }
  return false;
}

// A turn starts from wherever the last one left the buttons, so quick taps on the two arrows
// never leave both pages showing.
void RoomDecoration::turnPage(bool toSecond) {
  setting_penal::TapSound();
  secondPage_ = toSecond;
  for (vel::Sprite* s : buttons_) s->stopAllActions();
  left_->stopAllActions();
  right_->stopAllActions();
  for (int c = 1; c <= kCategoryCount; ++c) {
    const bool leaving = (c <= kButtonsPerPage) == toSecond;
    if (leaving) buttons_[c]->runAction(vel::ScaleTo::create(0.3f, 0));
    else
      buttons_[c]->runAction(vel::Sequence::create(vel::DelayTime::create(0.6f), vel::ScaleTo::create(0.3f, 1)));
  }
  (toSecond ? right_ : left_)->runAction(vel::ScaleTo::create(0.2f, 0));
  (toSecond ? left_ : right_)->runAction(vel::ScaleTo::create(0.2f, kPageButtonScale));
}

void RoomDecoration::ChangeTexture() {
  const int c = selected_;
  vel::Sprite& decoration = *decorations_[c];
  hints().HideArrowHint();
  switch (c) {
    case 1: curtain_->setScale(0); break;
    case kPillowCategory:
      for (vel::Sprite* s : pillowsOnSofa_) s->setScale(0);
      decoration.setLocalZOrder(kPillowDesignZ);
      break;
    case 3: frame_->setScale(0); break;
    case 4: vase_->setScale(0); break;
    case 5: rug_->setScale(0); break;
    case 6: sofa_->setScale(0); break;
    case kTableCategory: table_->setScale(0); break;
    case 8: wall_->setScale(0); break;
    default: break;
  }
  particles().showParticle(decoration.position(), false, 0, false);
  if (vel::randomInt(1, 5) == 5) setting_penal::appreciationSound();
  decoration.setTexture(kCategories[c - 1].prefix + std::to_string(designs_[c]) + ".png");
  decoration.setScale(1);
  int& n = designs_[c];
  ++n;
  if (c == kTableCategory && isSkippedTableDesign(n)) ++n;
  if (n > kDesignCount) n = 1;
}
