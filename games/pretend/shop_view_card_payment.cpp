// Card payment: the card is swiped through the reader, any four-digit PIN opens the amount,
// and the amount typed must read exactly as the total does.
#include <string>

#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "games/pretend/shop_view.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"

using vel::Vec2;

namespace {

constexpr char kFont[] = "SV_CardView.ttf";
constexpr char kKeySound[] = "SwipeMachineKeySound.mp3";
constexpr char kSwipeCard[] = VEL_TEXT("Swipe Card");
constexpr char kEnterPin[] = VEL_TEXT("Enter Pin");
constexpr char kEnterAmount[] = VEL_TEXT("Enter Amount");
constexpr float kTotalWordWidth = 160;
constexpr float kPromptWidth = 300;
constexpr int kViewZ = 60;
constexpr int kReaderZ = 6;
constexpr int kCardZ = 6;
constexpr int kCardDraggedZ = 10;
constexpr int kCardInReaderZ = 5;
constexpr int kKeyZ = 7;
constexpr int kPinLength = 4;
constexpr int kMaxAmountDigits = 4;
constexpr int kClearKey = 10;
constexpr int kZeroKey = 11;
constexpr int kEnterKey = 12;
constexpr int kCardPicked = 1;
constexpr int kCardSwiped = 10;

constexpr SpriteRow kCardView[] = {
    {"SV_CardViewBg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "cardBackground"},
    {"SV_CardViewMachineSide.png", {282, 800}, 0, 1, NodeAnchor::Center, -1, "readerSide"},
    {"SV_CardViewMachine.png", {282, 800}, kReaderZ, 1, NodeAnchor::Center, -1, "reader"},
    {"SV_TotelPayment.png", {375, 1200}, 0, 1, NodeAnchor::Center, -1, "cardTotalPlate"},
    {"SV_CardViewCard.png", Lvl_ShopView::kCardPlace, kCardZ, 1, NodeAnchor::Center, 0, "card"},
};

}  // namespace

std::vector<std::string> Lvl_ShopView::cardViewPictures() {
  std::vector<std::string> names = pictureNames(kCardView);
  for (int k = 1; k <= kKeys; ++k) names.push_back(numbered("SV_CardViewNumber%d.png", k));
  names.emplace_back("SV_CardViewPaymentSuccess.png");
  return names;
}

void Lvl_ShopView::CardView() {
  say(VEL_TEXT("Swipe Your Card And Enter 4 Digit Password And Correct Amount"), 0.5f);
  keyCount_ = 0;
  cardSwiped_ = false;
  phase_ = Phase::Card;
  hintState_ = 1;
  hintAfter(0.5f);

  auto layer = vel::Layer::create();
  layer->setName("cardView");
  vel::Layer& view = addChild(std::move(layer), kViewZ);
  const std::vector<vel::Sprite*> nodes = placeSprites(view, kCardView);
  card_ = nodes[4];
  // Translated words shrink to keep clear of the total beside them and of the reader's edges.
  makeLabel(view, VEL_TEXT("Total - "), kFont, 25, {320, 1200}).setFitArea({kTotalWordWidth, 0});
  cardTotal_ = &makeLabel(view, std::to_string(total_), kFont, 25, {430, 1200});
  cardTotal_->setName("cardTotal");
  makeLabel(view, "$", kFont, 25, {499, 1200});
  for (int k = 1; k <= kKeys; ++k) {
    keys_[k] = &createSprite(view, numbered("SV_CardViewNumber%d.png", k), 1, 1, keyPlace(k), kKeyZ);
    keys_[k]->setName("key" + std::to_string(k));
  }
  prompt_ = &makeLabel(view, kSwipeCard, kFont, 30, {263, 958}, kKeyZ);
  prompt_->setFitArea({kPromptWidth, 0});
  prompt_->setName("prompt");
  entry_ = &makeLabel(view, "", kFont, 30, {263, 900}, kKeyZ);
  entry_->setName("entry");
  successStamp_ = &createSprite(view, "SV_CardViewPaymentSuccess.png", 0, 0, {266, 955});
  successStamp_->setName("paymentSuccess");
  success_ = buildSuccessNodes(view);
  swipeTarget_ = nodes[2]->boundingBox();
}

void Lvl_ShopView::cardBegan(const LayerTouch& t) {
  const Vec2 p = t.point;
  if (!cardSwiped_) {
    if (card_->tag() != kCardSwiped && BoBx(*card_, p)) {
      hints().HideHandHint();
      setting_penal::PlaySound("button_tap_1.mp3");
      card_->setRotation(90);
      card_->setTag(kCardPicked);
      cardHeld_ = true;
      hold(t.id);
    }
    return;
  }
  for (int k = 1; k <= kKeys; ++k)
    if (BoBx(*keys_[k], p)) {
      pressKey(k);
      return;
    }
}

void Lvl_ShopView::cardMoved(Vec2 p) {
  if (!cardHeld_ || card_->tag() != kCardPicked) return;
  card_->setLocalZOrder(kCardDraggedZ);
  card_->setPosition(p);
  if (card_->boundingBox().intersectsRect(swipeTarget_)) swipe();
}

// The card counts as swiped from the moment it meets the reader, so that it cannot be picked
// and swiped again during its flight through the slot.
void Lvl_ShopView::swipe() {
  setting_penal::PlaySound("CardSwipeSound.mp3");
  cardHeld_ = false;
  cardSwiped_ = true;
  card_->setLocalZOrder(kCardInReaderZ);
  card_->setTag(kCardSwiped);
  card_->runAction(vel::Sequence::create(vel::MoveTo::create(0.5f, {544, 1084}), vel::MoveTo::create(0.5f, {544, 684}),
                                         vel::CallFunc::create([this] {
                                           prompt_->setPosition({263, 1000});
                                           // Keys typed during the flight may have moved on already.
                                           if (prompt_->text() == kSwipeCard) prompt(kEnterPin);
                                         })));
}

void Lvl_ShopView::prompt(const std::string& text, const std::string& then, float after) {
  unschedule("prompt");
  prompt_->setString(text);
  if (!then.empty()) scheduleOnce([this, then](float) { prompt_->setString(then); }, after, "prompt");
}

void Lvl_ShopView::pressKey(int key) {
  // A hint still on its way would point at a step already taken.
  unschedule("CallHint");
  hints().HideHandHint();
  setting_penal::PlaySound(kKeySound);
  const std::string entry = entry_->text();

  if (key == kClearKey) {
    entry_->setString("");
    keyCount_ = 0;
    return;
  }
  if (key == kEnterKey) {
    if (amountMode_ && entry == cardTotal_->text()) {
      cardPaid();
      return;
    }
    const bool pinComplete = keyCount_ >= kPinLength;
    // Whatever the entry said, the next one starts from nothing.
    entry_->setString("");
    keyCount_ = 0;
    if (!amountMode_) {
      if (!pinComplete) {
        prompt(VEL_TEXT("Wrong Pin"), kEnterPin, 1);
        return;
      }
      prompt(kEnterAmount);
      amountMode_ = true;
      return;
    }
    setting_penal::PlaySound("SV_WrongPin.mp3");
    prompt(VEL_TEXT("Wrong Amount"), kEnterAmount, 1);
    return;
  }
  const int digit = key == kZeroKey ? 0 : key;
  if (!amountMode_) {
    if (keyCount_ >= kPinLength) return;
    ++keyCount_;
    entry_->setScale(2);
    entry_->setString(entry + " *");
    if (keyCount_ == kPinLength) {
      hintState_ = 2;
      hintAfter(0.5f);
    }
    return;
  }
  if (keyCount_ >= kMaxAmountDigits) return;
  ++keyCount_;
  entry_->setScale(1);
  entry_->setString(entry + std::to_string(digit));
  if (entry_->text() == cardTotal_->text()) {
    hintState_ = 2;
    hintAfter(0.5f);
  }
}

void Lvl_ShopView::cardPaid() {
  successStamp_->runAction(vel::ScaleTo::create(0.5f, 1));
  paid();
}
