#pragma once
// Level 9: the back of a phone whose case the player designs. A paged category panel on the right
// (case colour, overlay 2, key chain, overlay 4, stickers) and a paged panel of 15 options at the
// bottom. Overlay 4 and a case colour take overlay 2 away; overlay 2 lies over overlay 4.
// Stickers land at random places on the case, can be dragged, and go when dragged off it. A save
// button puts the phone into the gallery. Free play: it never ends.
//
// Panel buttons keep their state in their tag: 1 tappable, 0 the current selection. Paging
// buttons are dimmed (opacity 155) at the ends and then ignore taps.
#include <cstdint>
#include <vector>

#include "engine/base/translation.h"
#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"
#include "games/common/sticker_board.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
}

class Lvl_PhoneCaseDecoration : public LevelScene<Lvl_PhoneCaseDecoration> {
 public:
  static constexpr LevelInfo kLevel{9, "Lvl_PhoneCaseDecoration", "PhoneCase"};

  enum Category { CaseColour = 1, Overlay2, KeyChain, Overlay4, Stickers };
  static constexpr int kCategoryCount = 5;
  static constexpr int kOptionCount = 15;
  static constexpr uint8_t kDimmed = 155;
  static constexpr vel::Vec2 kPhonePlace{330, 825};
  // A sticker whose box leaves this rectangle is taken off the case.
  static constexpr vel::Rect kCaseArea{125, 480, 330, 700};
  static constexpr const char* kSpeech = VEL_TEXT("Let's Design your phone case");

  // The categories of the current page grow in, the others shrink away.
  void ChangeMainPenalOptions();
  // The options of the current option page grow in, the others shrink away.
  void ChangeSubPenalOptions();
  // Selects the tapped category and fills the option panel with its pictures.
  void ChangeSubPenalTexture();
  // Puts the selected option of the selected category on the phone.
  void ChangeParts();
  // A sticker of the selected option on the case.
  void CallSticker();
  void requestPermission();
  void capturePhotoToSave();

  static vel::Vec2 categoryPosition(int c);
  static vel::Vec2 optionPosition(int k);
  static int categoryPageOf(int c) { return c <= 4 ? 1 : 2; }
  static int optionPageOf(int k) { return k <= 10 ? 1 : 2; }

 protected:
  bool build() override;

  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  void buildPhone();
  void buildPanels();
  void touchBegan(int finger, vel::Vec2 p);
  bool pagingTouched(vel::Vec2 p);
  void chooseCategory(int c);
  void chooseOption(int k);

  int categoryPage_ = 1;
  int category_ = CaseColour;
  int optionPage_ = 1;
  int option_ = 1;

  vel::Sprite* save_ = nullptr;
  vel::Sprite* caseColour_ = nullptr;
  vel::Sprite* overlay4_ = nullptr;
  vel::Sprite* overlay2_ = nullptr;
  vel::Sprite* keyChain_ = nullptr;
  vel::Sprite* categoryPanel_ = nullptr;
  vel::Sprite* optionPanel_ = nullptr;
  vel::Sprite* up_ = nullptr;
  vel::Sprite* down_ = nullptr;
  vel::Sprite* optionPrev_ = nullptr;
  vel::Sprite* optionNext_ = nullptr;
  OneBased<vel::Sprite*, kCategoryCount> categories_{};
  OneBased<vel::Sprite*, kOptionCount> options_{};

  StickerBoard stickers_{{kCaseArea, {125, 480}, {450, 1150}, 1}};
  PictureSaver saver_;
};
