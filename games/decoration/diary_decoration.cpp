#include "games/decoration/diary_decoration.h"

#include <string>
#include <utility>

#include "app/host_calls.h"
#include "engine/base/log.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text_field.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

namespace {

using vel::Vec2;
using DD = Lvl_DiaryDecoration;

constexpr Bounce kPress{0.2f, 0.8f};
constexpr const char* kTapSound = "button_tap_1.mp3";
constexpr const char* kFont = "LoveCalculator.otf";
constexpr vel::Size kNameArea{320, 50};
constexpr int kUpperZ = 2;
constexpr int kFlyingZ = 5;
constexpr int kNameZ = 10;

// The diary, bottom to top; the bookmark, pattern and pen start transparent.
constexpr SpriteRow kDiary[] = {
    {"DDDiaryShadow.png", DD::kDiaryPlace, 0, 1, NodeAnchor::Center, -1, "diaryShadow"},
    {"DDDefaultDiaryColor.png", DD::kDiaryPlace, 0, 1, NodeAnchor::Center, -1, "coverColour"},
    {"DDBookMark1.png", DD::kDiaryPlace, 0, 1, NodeAnchor::Center, -1, "bookmark"},
    {"DDDiaryPatterns1.png", DD::kDiaryPlace, 0, 1, NodeAnchor::Center, -1, "pattern"},
    {"DDDiaryUpSide.png", DD::kDiaryPlace, kUpperZ, 1, NodeAnchor::Center, -1, "diaryUpSide"},
    {"DDDefaultlock.png", DD::kDiaryPlace, kUpperZ, 1, NodeAnchor::Center, -1, "lock"},
    {"DDDiaryPen1.png", DD::kPenPlace, 0, 1, NodeAnchor::Center, -1, "pen"},
    {"DDDoll1.png", DD::kDiaryPlace, 0, 1, NodeAnchor::Center, -1, "doll"},
};

constexpr SpriteRow kCategoryPanel[] = {
    {"DDMainPenal.png", {386, 425}, 0, 1, NodeAnchor::Center, -1, "categoryPanel"},
    {"DDPrevBtn.png", {100, 425}, 0, 1, NodeAnchor::Center, -1, "categoryPrev"},
    {"DDNextBtn.png", {670, 425}, 0, 1, NodeAnchor::Center, -1, "categoryNext"},
};

constexpr SpriteRow kOptionPanel[] = {
    {"DDItemsPenal.png", {389, 229}, 0, 1, NodeAnchor::Center, -1, "optionPanel"},
    {"DDPrevBtn.png", {66, 235}, 0, 1, NodeAnchor::Center, -1, "optionPrev"},
    {"DDNextBtn.png", {709, 235}, 0, 1, NodeAnchor::Center, -1, "optionNext"},
};

// The picture each category's option k puts on the diary; empty for stickers, which add.
std::string itemPicture(int category, int k) {
  switch (category) {
    case DD::Bookmark: return numbered("DDBookMark%d.png", k);
    case DD::CoverColour: return numbered("DDDiaryColor%d.png", k);
    case DD::Lock: return numbered("DDDiaryLock%d.png", k);
    case DD::Pattern: return numbered("DDDiaryPatterns%d.png", k);
    case DD::Pen: return numbered("DDDiaryPen%d.png", k);
    case DD::Stickers: return numbered("DDDiarySticker%d.png", k);
    case DD::Doll: return numbered("DDDoll%d.png", k);
    default: return {};
  }
}

std::string optionPicture(int category, int k) { return vel::log::format("DDSubPenalOption%d_%d.png", category, k); }

bool flies(int category) { return category == DD::Bookmark || category == DD::Lock || category == DD::Pen; }

// Only a to z; everything else stays as typed.
std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::unique_ptr<vel::ActionInterval> growIn(float delay) {
  return vel::Sequence::create(vel::DelayTime::create(delay), vel::ScaleTo::create(0.2f, 1));
}

}  // namespace

Vec2 Lvl_DiaryDecoration::categoryPosition(int c) {
  static constexpr float kColumns[4] = {220, 330, 440, 550};
  return {kColumns[(c <= 4 ? c : c - 4) - 1], 420};
}

Vec2 Lvl_DiaryDecoration::optionPosition(int k) {
  return {160.f + 110.f * static_cast<float>((k - 1) % 5), k >= 6 && k <= 10 ? 175.f : 275.f};
}

bool Lvl_DiaryDecoration::build() {
  createSprite(*this, "DiaryDeco_Bg.png", 1, 1, kDesignCentre).setName("background");
  const Vec2 back = panel().backButton().position();
  save_ = &createSprite(*this, "DDSaveBtn.png", 1, 1, {back.x, back.y - 130});
  save_->setName("save");
  buildDiary();
  buildPanels();
  buildNameField();
  flyingItem_ = &createSprite(*this, "DDDiaryColor9.png", 0, 0, optionPosition(1), kFlyingZ);
  flyingItem_->setName("flyingItem");

  std::vector<vel::Node*> hidden{&panel(), save_, categoryPanel_, optionPanel_,
                                 categoryPrev_, categoryNext_, optionPrev_, optionNext_};
  for (vel::Sprite* c : categories_) hidden.push_back(c);
  for (vel::Sprite* o : options_) hidden.push_back(o);
  saver_.setHiddenNodes(std::move(hidden));

  ChangeMainPenalOptions();
  ChangeSubPenalOptions();
  scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kSpeech); }, 0.5f, "speech");
  return true;
}

void Lvl_DiaryDecoration::buildDiary() {
  const std::vector<vel::Sprite*> diary = placeSprites(*this, kDiary);
  coverColour_ = diary[1];
  bookmark_ = diary[2];
  pattern_ = diary[3];
  lock_ = diary[5];
  pen_ = diary[6];
  doll_ = diary[7];
  for (vel::Sprite* s : {bookmark_, pattern_, pen_}) s->setOpacity(0);
}

void Lvl_DiaryDecoration::buildPanels() {
  const std::vector<vel::Sprite*> top = placeSprites(*this, kCategoryPanel);
  categoryPanel_ = top[0];
  categoryPrev_ = top[1];
  categoryNext_ = top[2];
  for (int c = 1; c <= kCategoryCount; ++c) {
    categories_[c] = &createSprite(*this, numbered("DDMainPenalOption%d.png", c), 0, 0, categoryPosition(c));
    categories_[c]->setName("category" + std::to_string(c));
  }

  const std::vector<vel::Sprite*> bottom = placeSprites(*this, kOptionPanel);
  optionPanel_ = bottom[0];
  optionPrev_ = bottom[1];
  optionNext_ = bottom[2];
  for (int k = 1; k <= kOptionCount; ++k) {
    options_[k] = &createSprite(*this, optionPicture(1, k), 0, 0, optionPosition(k));
    options_[k]->setName("option" + std::to_string(k));
  }
}

void Lvl_DiaryDecoration::buildNameField() {
  auto field = vel::TextField::create(VEL_TEXT("Enter Name"), kFont, 50);
  field->setAnchorPoint({0.5f, 0.5f});
  field->setHorizontalAlignment(vel::TextHAlign::Center);
  field->setVerticalAlignment(vel::TextVAlign::Top);
  field->setTextAreaSize(kNameArea);
  field->setTouchSize(kNameArea);
  field->setTextColor({0, 0, 0, 255});
  field->setCursorEnabled(true);
  field->setMaxLength(kMaxNameLength);
  field->setPosition(kNamePlace);
  field->setName("nameField");
  // Writing the text back fires no event, so this runs once per insertion.
  field->setEventCallback([this](vel::TextField&, vel::TextFieldEvent e, const std::string&) {
    if (e == vel::TextFieldEvent::Insert) upperCaseName();
  });
  nameField_ = &addChild(std::move(field), kNameZ);
}

void Lvl_DiaryDecoration::upperCaseName() {
  name_ = upperAscii(nameField_->string());
  nameField_->setString(name_);
}

void Lvl_DiaryDecoration::ChangeMainPenalOptions() {
  categoryPrev_->setOpacity(categoryPage_ == 1 ? kDimmed : kTappable);
  categoryNext_->setOpacity(categoryPage_ == 2 ? kDimmed : kTappable);
  for (int c = 1; c <= kCategoryCount; ++c) {
    vel::Sprite& button = *categories_[c];
    // A page turned again mid-change starts from where the buttons are.
    button.stopAllActions();
    if (categoryPageOf(c) == categoryPage_) button.runAction(growIn(0.3f));
    else button.runAction(vel::ScaleTo::create(0.2f, 0));
  }
}

void Lvl_DiaryDecoration::ChangeSubPenalOptions() {
  if (optionPage_ == 1) {
    for (vel::Sprite* c : categories_) c->setOpacity(kTappable);
    categories_[category_]->setOpacity(kSelected);
  }
  optionPrev_->setOpacity(optionPage_ == 1 ? kDimmed : kTappable);
  optionNext_->setOpacity(optionPage_ == 2 ? kDimmed : kTappable);
  for (int k = 1; k <= kOptionCount; ++k) {
    vel::Sprite& button = *options_[k];
    // A page turned mid-change starts from where the buttons are; the picture of the selected
    // category goes on while the button is shrunk away, on either page, so a turn that cuts a
    // category change short never leaves the old category's pictures.
    button.stopAllActions();
    vel::ActionList steps;
    steps.push_back(vel::ScaleTo::create(0.2f, 0));
    steps.push_back(vel::CallFunc::create([&button, picture = optionPicture(category_, k)] {
      button.setTexture(picture);
    }));
    if (optionPageOf(k) == optionPage_) {
      steps.push_back(vel::DelayTime::create(0.1f));
      steps.push_back(vel::ScaleTo::create(0.2f, 1));
    }
    button.runAction(vel::Sequence::create(std::move(steps)));
  }
}

void Lvl_DiaryDecoration::BookAnimation() {
  vel::Sprite& selected = *options_[option_];
  if (flyingItem_->numberOfRunningActions() != 0 || selected.opacity() != kTappable) return;
  for (vel::Sprite* o : options_) o->setOpacity(kTappable);
  selected.setOpacity(kSelected);

  if (flies(category_)) {
    const Vec2 target = category_ == Pen ? kPenPlace : kDiaryPlace;
    flyingItem_->setTexture(itemPicture(category_, option_));
    flyingItem_->setPosition(optionPosition(option_));
    flyingItem_->setOpacity(255);
    flyingItem_->runAction(vel::Sequence::create(
        vel::Spawn::create(vel::ScaleTo::create(kFlight, 1), vel::MoveTo::create(kFlight, target)),
        vel::CallFunc::create([this] {
          flyingItem_->setOpacity(0);
          flyingItem_->setScale(0);
        })));
  } else if (category_ == Stickers) {
    // A sticker can be added again and again.
    selected.setOpacity(kTappable);
  }
}

void Lvl_DiaryDecoration::ChangeBookItems() {
  if (category_ == Stickers) {
    stickers_.add(*this, itemPicture(Stickers, option_));
    return;
  }
  if (flies(category_)) {
    after(*this, kFlight, [this, c = category_, k = option_] { applyItem(c, k); });
    return;
  }
  applyItem(category_, option_);
}

void Lvl_DiaryDecoration::applyItem(int category, int option) {
  const std::string picture = itemPicture(category, option);
  switch (category) {
    case Bookmark:
      bookmark_->setOpacity(255);
      bookmark_->setTexture(picture);
      break;
    case CoverColour: coverColour_->setTexture(picture); break;
    case Lock: lock_->setTexture(picture); break;
    case Pattern:
      pattern_->setOpacity(255);
      pattern_->setTexture(picture);
      break;
    case Pen:
      pen_->setOpacity(255);
      pen_->setTexture(picture);
      break;
    case Doll: doll_->setTexture(picture); break;
    default: break;
  }
}

void Lvl_DiaryDecoration::requestPermission() { ::requestPermission(); }

void Lvl_DiaryDecoration::capturePhotoToSave() { saver_.capture(*this); }

void Lvl_DiaryDecoration::onTouchBegan(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) touchBegan(t.id, t.point);
}

void Lvl_DiaryDecoration::touchBegan(int finger, Vec2 p) {
  if (BoBx(*save_, p)) {
    setting_penal::PlaySound(kTapSound);
    bounce(*save_, kPress);
    saver_.requestSave(*this);
    return;
  }
  if (pageArrowTouched(p)) return;

  for (int c = 1; c <= kCategoryCount; ++c) {
    vel::Sprite& button = *categories_[c];
    // Only the page on screen: a button shrinking away takes no tap.
    if (categoryPageOf(c) != categoryPage_ || !BoBx(button, p) || button.opacity() != kTappable ||
        options_[1]->numberOfRunningActions() != 0)
      continue;
    chooseCategory(c);
    return;
  }
  for (int k = 1; k <= kOptionCount; ++k) {
    vel::Sprite& button = *options_[k];
    if (optionPageOf(k) != optionPage_ || !BoBx(button, p) || button.opacity() != kTappable ||
        button.numberOfRunningActions() != 0 || flyingItem_->numberOfRunningActions() != 0)
      continue;
    chooseOption(k);
    return;
  }
  if (stickers_.grab(finger, p)) setting_penal::PlaySound(kTapSound);
}

bool Lvl_DiaryDecoration::pageArrowTouched(Vec2 p) {
  auto press = [](vel::Sprite& arrow) {
    setting_penal::PlaySound(kTapSound);
    bounce(arrow, kPress);
  };
  if (BoBx(*categoryNext_, p) && categoryNext_->opacity() == kTappable) {
    press(*categoryNext_);
    ++categoryPage_;
    ChangeMainPenalOptions();
    return true;
  }
  if (BoBx(*categoryPrev_, p) && categoryPrev_->opacity() == kTappable) {
    press(*categoryPrev_);
    --categoryPage_;
    ChangeMainPenalOptions();
    return true;
  }
  if (BoBx(*optionNext_, p) && optionNext_->opacity() == kTappable) {
    press(*optionNext_);
    ++optionPage_;
    ChangeSubPenalOptions();
    return true;
  }
  if (BoBx(*optionPrev_, p) && optionPrev_->opacity() == kTappable) {
    press(*optionPrev_);
    --optionPage_;
    ChangeSubPenalOptions();
    return true;
  }
  return false;
}

void Lvl_DiaryDecoration::chooseCategory(int c) {
  bounce(*categories_[c], kPress);
  setting_penal::PlaySound(kTapSound);
  category_ = c;
  optionPage_ = 1;
  // The selection mark belongs to the category just left: none of this one's options has
  // been applied yet, so each takes its first tap.
  for (vel::Sprite* o : options_) o->setOpacity(kTappable);
  ChangeSubPenalOptions();
}

void Lvl_DiaryDecoration::chooseOption(int k) {
  particles().showParticle(kDiaryPlace, false, 0.2f, true);
  bounce(*options_[k], kPress);
  setting_penal::PlaySound(kTapSound);
  option_ = k;
  BookAnimation();
  ChangeBookItems();
}

void Lvl_DiaryDecoration::onTouchMoved(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) stickers_.drag(t.id, t.point);
}

void Lvl_DiaryDecoration::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) stickers_.release(t.id);
}
