#include "games/decoration/phone_case_decoration.h"

#include <string>
#include <utility>

#include "app/host_calls.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

namespace {

using vel::Vec2;
using PC = Lvl_PhoneCaseDecoration;

constexpr Bounce kPress{0.2f, 0.8f};
constexpr const char* kTapSound = "button_tap_1.mp3";
constexpr int kKeyChainZ = 2;

// The phone, bottom to top; the two overlays start transparent.
constexpr SpriteRow kPhone[] = {
    {"PD_MainPhone.png", PC::kPhonePlace, 0, 1, NodeAnchor::Center, -1, "phone"},
    {"PD_MainPhoneShadow.png", PC::kPhonePlace, 0, 1, NodeAnchor::Center, -1, "phoneShadow"},
    {"CaseDefaultColor.png", PC::kPhonePlace, 0, 1, NodeAnchor::Center, -1, "caseColour"},
    {"PD_Option4_1.png", PC::kPhonePlace, 0, 1, NodeAnchor::Center, -1, "overlay4"},
    {"PD_Option2_1.png", PC::kPhonePlace, 0, 1, NodeAnchor::Center, -1, "overlay2"},
    {"PD_MainPhoneCamera.png", PC::kPhonePlace, 0, 1, NodeAnchor::Center, -1, "camera"},
    {"PD_DefaultKeyChain.png", PC::kPhonePlace, kKeyChainZ, 1, NodeAnchor::Center, -1, "keyChain"},
};

constexpr SpriteRow kCategoryPanel[] = {
    {"PD_MainPenal.png", {670, 810}, 0, 1, NodeAnchor::Center, -1, "categoryPanel"},
    {"GD_UpBtn.png", {673, 1120}, 0, 1, NodeAnchor::Center, -1, "up"},
    {"GD_DownBtn.png", {673, 500}, 0, 1, NodeAnchor::Center, -1, "down"},
};

constexpr SpriteRow kOptionPanel[] = {
    {"PD_BottomPenal.png", {386, 250}, 0, 1, NodeAnchor::Center, -1, "optionPanel"},
    {"DDNextBtn.png", {708, 252}, 0, 1, NodeAnchor::Center, -1, "optionNext"},
    {"DDPrevBtn.png", {59, 252}, 0, 1, NodeAnchor::Center, -1, "optionPrev"},
};

std::string optionPicture(int category, int k) {
  return vel::log::format("PD_BottomPenalOption%d_%d.png", category, k);
}

std::unique_ptr<vel::ActionInterval> growIn() {
  return vel::Sequence::create(vel::DelayTime::create(0.2f), vel::ScaleTo::create(0.2f, 1));
}

// Tappable when hit, at full opacity and still.
bool pressable(const vel::Sprite& button, Vec2 p) {
  return BoBx(button, p) && button.opacity() == 255 && button.numberOfRunningActions() == 0;
}

}  // namespace

Vec2 Lvl_PhoneCaseDecoration::categoryPosition(int c) {
  static constexpr float kRows[4] = {990, 870, 750, 630};
  return {675, kRows[(c - 1) % 4]};
}

Vec2 Lvl_PhoneCaseDecoration::optionPosition(int k) {
  return {155.f + 115.f * static_cast<float>((k - 1) % 5), k >= 6 && k <= 10 ? 200.f : 300.f};
}

bool Lvl_PhoneCaseDecoration::build() {
  createSprite(*this, "Phone_Decoration-BG.png", 1, 1, kDesignCentre).setName("background");
  const Vec2 back = panel().backButton().position();
  save_ = &createSprite(*this, "DDSaveBtn.png", 1, 1, {back.x + 130, back.y});
  save_->setName("save");
  buildPhone();
  buildPanels();

  std::vector<vel::Node*> hidden{&panel(), save_, categoryPanel_, optionPanel_, up_, down_, optionPrev_, optionNext_};
  for (vel::Sprite* c : categories_) hidden.push_back(c);
  for (vel::Sprite* o : options_) hidden.push_back(o);
  saver_.setHiddenNodes(std::move(hidden));

  ChangeMainPenalOptions();
  ChangeSubPenalOptions();
  scheduleOnce([](float) { TextToSpeechController::text_To_Speech(kSpeech); }, 0.5f, "speech");
  return true;
}

void Lvl_PhoneCaseDecoration::buildPhone() {
  const std::vector<vel::Sprite*> phone = placeSprites(*this, kPhone);
  caseColour_ = phone[2];
  overlay4_ = phone[3];
  overlay2_ = phone[4];
  keyChain_ = phone[6];
  overlay4_->setOpacity(0);
  overlay2_->setOpacity(0);
}

void Lvl_PhoneCaseDecoration::buildPanels() {
  const std::vector<vel::Sprite*> side = placeSprites(*this, kCategoryPanel);
  categoryPanel_ = side[0];
  up_ = side[1];
  down_ = side[2];
  for (int c = 1; c <= kCategoryCount; ++c) {
    categories_[c] = &createSprite(*this, numbered("PD_MainPenalOption%d.png", c), 0, 0, categoryPosition(c));
    categories_[c]->setTag(1);
    categories_[c]->setName("category" + std::to_string(c));
  }

  const std::vector<vel::Sprite*> bottom = placeSprites(*this, kOptionPanel);
  optionPanel_ = bottom[0];
  optionNext_ = bottom[1];
  optionPrev_ = bottom[2];
  for (int k = 1; k <= kOptionCount; ++k) {
    options_[k] = &createSprite(*this, optionPicture(1, k), 0, 0, optionPosition(k));
    options_[k]->setTag(1);
    options_[k]->setName("option" + std::to_string(k));
  }
}

void Lvl_PhoneCaseDecoration::ChangeMainPenalOptions() {
  up_->setOpacity(255);
  down_->setOpacity(255);
  for (int c = 1; c <= kCategoryCount; ++c) {
    vel::Sprite& button = *categories_[c];
    // A page turned again mid-change starts from where the buttons are.
    button.stopAllActions();
    button.runAction(vel::ScaleTo::create(0.2f, 0));
    // Added second, so the grow starts from the finished shrink.
    if (categoryPageOf(c) == categoryPage_) button.runAction(growIn());
  }
  // A dimmed button ignores taps, which keeps the page within 1 to 2.
  if (categoryPage_ == 1) up_->setOpacity(kDimmed);
  else down_->setOpacity(kDimmed);
}

void Lvl_PhoneCaseDecoration::ChangeSubPenalOptions() {
  optionPrev_->setOpacity(255);
  optionNext_->setOpacity(255);
  for (int k = 1; k <= kOptionCount; ++k) {
    vel::Sprite& button = *options_[k];
    button.stopAllActions();
    // The selected category's picture goes on while the button is shrunk away, on either page,
    // so a turn that cuts a category change short never leaves the old category's pictures.
    button.runAction(vel::Sequence::create(vel::ScaleTo::create(0.2f, 0),
                                           vel::CallFunc::create([&button, picture = optionPicture(category_, k)] {
                                             button.setTexture(picture);
                                           })));
    if (optionPageOf(k) == optionPage_) button.runAction(growIn());
  }
  if (optionPage_ == 1) optionPrev_->setOpacity(kDimmed);
  else optionNext_->setOpacity(kDimmed);
}

void Lvl_PhoneCaseDecoration::ChangeSubPenalTexture() {
  for (vel::Sprite* c : categories_) c->setTag(1);
  optionPage_ = 1;
  ChangeSubPenalOptions();
  categories_[category_]->setTag(0);
  // The selection belongs to the category just left: none of this one's options is applied.
  // Their pictures change in ChangeSubPenalOptions, once the buttons have shrunk away.
  for (vel::Sprite* o : options_) o->setTag(1);
}

void Lvl_PhoneCaseDecoration::ChangeParts() {
  for (vel::Sprite* o : options_) o->setTag(1);
  options_[option_]->setTag(0);
  const std::string picture = vel::log::format("PD_Option%d_%d.png", category_, option_);
  switch (category_) {
    case CaseColour:
      overlay2_->setOpacity(0);
      caseColour_->setTexture(picture);
      break;
    case Overlay2:
      overlay2_->setOpacity(255);
      overlay2_->setTexture(picture);
      break;
    case KeyChain: keyChain_->setTexture(picture); break;
    case Overlay4:
      overlay2_->setOpacity(0);
      overlay4_->setOpacity(255);
      overlay4_->setTexture(picture);
      break;
    default: break;
  }
}

void Lvl_PhoneCaseDecoration::CallSticker() {
  if (category_ != Stickers) return;
  for (vel::Sprite* o : options_) o->setTag(1);
  stickers_.add(*this, numbered("DDDiarySticker%d.png", option_));
}

void Lvl_PhoneCaseDecoration::requestPermission() { ::requestPermission(); }

void Lvl_PhoneCaseDecoration::capturePhotoToSave() { saver_.capture(*this); }

void Lvl_PhoneCaseDecoration::onTouchBegan(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) touchBegan(t.id, t.point);
}

void Lvl_PhoneCaseDecoration::touchBegan(int finger, Vec2 p) {
  if (BoBx(*save_, p)) {
    setting_penal::PlaySound(kTapSound);
    bounce(*save_, kPress);
    saver_.requestSave(*this);
    return;
  }
  if (pagingTouched(p)) return;

  for (int c = 1; c <= kCategoryCount; ++c) {
    // Only the page on screen: a button shrinking away takes no tap.
    if (categoryPageOf(c) != categoryPage_ || !BoBx(*categories_[c], p) || categories_[c]->tag() != 1) continue;
    chooseCategory(c);
    return;
  }
  for (int k = 1; k <= kOptionCount; ++k) {
    if (optionPageOf(k) != optionPage_ || !BoBx(*options_[k], p) || options_[k]->tag() != 1) continue;
    chooseOption(k);
    return;
  }
  if (stickers_.grab(finger, p)) setting_penal::PlaySound(kTapSound);
}

bool Lvl_PhoneCaseDecoration::pagingTouched(Vec2 p) {
  auto press = [](vel::Sprite& button) {
    setting_penal::PlaySound(kTapSound);
    bounce(button, kPress);
  };
  if (pressable(*up_, p)) {
    press(*up_);
    --categoryPage_;
    ChangeMainPenalOptions();
    return true;
  }
  if (pressable(*down_, p)) {
    press(*down_);
    ++categoryPage_;
    ChangeMainPenalOptions();
    return true;
  }
  if (pressable(*optionPrev_, p)) {
    press(*optionPrev_);
    --optionPage_;
    ChangeSubPenalOptions();
    return true;
  }
  if (pressable(*optionNext_, p)) {
    press(*optionNext_);
    ++optionPage_;
    ChangeSubPenalOptions();
    return true;
  }
  return false;
}

void Lvl_PhoneCaseDecoration::chooseCategory(int c) {
  vel::Sprite& button = *categories_[c];
  setting_penal::PlaySound(kTapSound);
  button.stopAllActions();
  button.setScale(0.8f);
  button.runAction(vel::ScaleTo::create(0.2f, 1));
  category_ = c;
  ChangeSubPenalTexture();
}

void Lvl_PhoneCaseDecoration::chooseOption(int k) {
  setting_penal::PlaySound(kTapSound);
  option_ = k;
  // Stickers have no layer to change: every sticker tap adds one, also while the buttons grow in.
  if (category_ == Stickers) {
    CallSticker();
    return;
  }
  particles().showParticle(kPhonePlace, false, 0.2f, true);
  bounce(*options_[k], kPress);
  ChangeParts();
}

void Lvl_PhoneCaseDecoration::onTouchMoved(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) stickers_.drag(t.id, t.point);
}

void Lvl_PhoneCaseDecoration::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches) stickers_.release(t.id);
}
