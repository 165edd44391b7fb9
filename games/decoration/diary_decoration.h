#pragma once
// Level 8: a closed diary to decorate. A name typed into the field on the cover, and seven kinds
// of decoration chosen in a two-level panel at the bottom: a category row (two pages), then up to
// 15 options of that category (two pages). Bookmark, lock and pen fly from the panel to the diary
// and take effect when they land; cover colour, pattern and doll change at once; stickers land at
// random places on the cover, can be dragged, and go when dragged off it. A save button puts the
// diary into the gallery. Free play: it never ends.
//
// Panel buttons keep their state in their opacity: 255 tappable, 254 the current selection (not
// tappable again), 100 a dimmed page arrow.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/translation.h"
#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "games/common/picture_saver.h"
#include "games/common/sticker_board.h"
#include "toolkit/one_based.h"

namespace vel {
class Sprite;
class TextField;
}  // namespace vel

class Lvl_DiaryDecoration : public LevelScene<Lvl_DiaryDecoration> {
 public:
  static constexpr LevelInfo kLevel{8, "Lvl_DiaryDecoration", "DiaryDecoration"};

  enum Category { Bookmark = 1, CoverColour, Lock, Pattern, Pen, Stickers, Doll };
  static constexpr int kCategoryCount = 7;
  static constexpr int kOptionCount = 15;
  static constexpr size_t kMaxNameLength = 8;
  static constexpr uint8_t kTappable = 255;
  static constexpr uint8_t kSelected = 254;
  static constexpr uint8_t kDimmed = 100;
  static constexpr vel::Vec2 kDiaryPlace{390, 865};
  static constexpr vel::Vec2 kPenPlace{390, 1279};
  static constexpr vel::Vec2 kNamePlace{396, 1106};
  // A sticker whose box leaves this rectangle is taken off the diary.
  static constexpr vel::Rect kDiaryArea{170, 680, 430, 500};
  // The flying item lands this long after the tap, and the item it carries changes then.
  static constexpr float kFlight = 0.5f;
  static constexpr const char* kSpeech = VEL_TEXT("Let's Decorate Diary");

  // The categories of the current page grow in, the others shrink away.
  void ChangeMainPenalOptions();
  // The options of the selected category on the current option page.
  void ChangeSubPenalOptions();
  // Marks the selected option and, for bookmark, lock and pen, flies it to the diary.
  void BookAnimation();
  // Puts the selected option of the selected category on the diary.
  void ChangeBookItems();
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
  void buildDiary();
  void buildPanels();
  void buildNameField();
  void touchBegan(int finger, vel::Vec2 p);
  bool pageArrowTouched(vel::Vec2 p);
  void chooseCategory(int c);
  void chooseOption(int k);
  // The delayed items take the category and option of their own tap.
  void applyItem(int category, int option);
  void upperCaseName();

  int categoryPage_ = 1;
  int category_ = Bookmark;
  int optionPage_ = 1;
  int option_ = 1;

  vel::Sprite* save_ = nullptr;
  vel::Sprite* bookmark_ = nullptr;
  vel::Sprite* coverColour_ = nullptr;
  vel::Sprite* lock_ = nullptr;
  vel::Sprite* pattern_ = nullptr;
  vel::Sprite* pen_ = nullptr;
  vel::Sprite* doll_ = nullptr;
  vel::Sprite* flyingItem_ = nullptr;
  vel::Sprite* categoryPanel_ = nullptr;
  vel::Sprite* optionPanel_ = nullptr;
  vel::Sprite* categoryPrev_ = nullptr;
  vel::Sprite* categoryNext_ = nullptr;
  vel::Sprite* optionPrev_ = nullptr;
  vel::Sprite* optionNext_ = nullptr;
  OneBased<vel::Sprite*, kCategoryCount> categories_{};
  OneBased<vel::Sprite*, kOptionCount> options_{};
  vel::TextField* nameField_ = nullptr;
  std::string name_;

  StickerBoard stickers_{{kDiaryArea, {160, 680}, {600, 1170}, 5}};
  PictureSaver saver_;
};
