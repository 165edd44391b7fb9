// The pay choice, the success panel both payments end on, and the paid phase's two buttons.
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/menu_scenes.h"
#include "furniture/particle.h"
#include "furniture/scene_pictures.h"
#include "furniture/settings_panel.h"
#include "games/pretend/shop_view.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

using vel::Vec2;

namespace {

constexpr char kTap[] = "button_tap_1.mp3";
constexpr int kChoiceZ = 50;
constexpr int kSuccessZ = 15;
constexpr vel::Color3B kBlack{0, 0, 0};
constexpr uint8_t kDimmed = 100;

constexpr SpriteRow kPayChoice[] = {
    {"SV_CashCounterBg.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "choiceDimmer"},
    {"SV_CashCardPopUp.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "choicePopUp"},
    {"SV_CashCardTitle.png", {398, 762}, 0, 1, NodeAnchor::Center, -1, "choiceTitle"},
    {"SV_CashCardUnSelectedYellowBTn.png", Lvl_ShopView::kCashButton, 0, 1, NodeAnchor::Center, -1, "cashButton"},
    {"SV_CashCardUnSelectedCash.png", {378, 774}, 0, 1, NodeAnchor::Center, -1, "cashIcon"},
    {"SV_CashCardSelectedOr.png", {378, 696}, 0, 1, NodeAnchor::Center, -1, "choiceOr"},
    {"SV_CashCardUnSelectedYellowBTn.png", Lvl_ShopView::kCardButton, 0, 1, NodeAnchor::Center, -1, "cardButton"},
    {"SV_CashCardUnSelectedCard.png", {380, 598}, 0, 1, NodeAnchor::Center, -1, "cardIcon"},
};

constexpr SpriteRow kSuccess[] = {
    {"SV_PaymentAccepted.png", kDesignCentre, kSuccessZ, 0, NodeAnchor::Center, -1, "successDimmer"},
    {"SV_PaymentSuccessPnl.png", kDesignCentre, kSuccessZ, 0, NodeAnchor::Center, -1, "successPanel"},
    {"SV_PaymentSucessText.png", {379, 721}, kSuccessZ, 0, NodeAnchor::Center, -1, "successText"},
    {"SV_ReplayBTn.png", Lvl_ShopView::kReplayButton, kSuccessZ, 0, NodeAnchor::Center, -1, "replay"},
    {"SV_LevelScreenBtn.png", Lvl_ShopView::kLevelListButton, kSuccessZ, 0, NodeAnchor::Center, -1, "levelList"},
};

}  // namespace

std::vector<std::string> Lvl_ShopView::payChoicePictures() {
  std::vector<std::string> names = pictureNames(kPayChoice);
  names.insert(names.end(), {"SV_CashCardSelectedRedBtn.png", "SV_CashCardSelectedCArd.png", "SV_CashCardSelectedCash.png"});
  return names;
}

void Lvl_ShopView::CashOrCardPopUp() {
  say(VEL_TEXT("Payment Method Cash Or Card Select one"), 0.5f);
  phase_ = Phase::PayChoice;
  auto layer = vel::Layer::create();
  layer->setName("payChoice");
  vel::Layer& choice = addChild(std::move(layer), kChoiceZ);
  const std::vector<vel::Sprite*> nodes = placeSprites(choice, kPayChoice);
  nodes[0]->setColor(kBlack);
  nodes[0]->setOpacity(kDimmed);
  cashButton_ = nodes[3];
  cashIcon_ = nodes[4];
  cardButton_ = nodes[6];
  cardIcon_ = nodes[7];
}

void Lvl_ShopView::payChoiceBegan(Vec2 p) {
  // The first tap chooses for good.
  if (choiceMade_) return;
  if (BoBx(*cardButton_, p)) {
    choose(true);
  } else if (BoBx(*cashButton_, p)) {
    choose(false);
  }
}

void Lvl_ShopView::choose(bool card) {
  choiceMade_ = true;
  setting_penal::PlaySound(kTap);
  vel::Sprite& button = card ? *cardButton_ : *cashButton_;
  vel::Sprite& icon = card ? *cardIcon_ : *cashIcon_;
  button.setTexture("SV_CashCardSelectedRedBtn.png");
  icon.setTexture(card ? "SV_CashCardSelectedCArd.png" : "SV_CashCardSelectedCash.png");
  std::vector<std::string> page = card ? cardViewPictures() : cashViewPictures();
  const std::vector<std::string> success = pictureNames(kSuccess);
  page.insert(page.end(), success.begin(), success.end());
  preparePicturesAlso(page);  // made while the choice shows for half a second
  scheduleOnce(
      [this, card](float) {
        if (card) {
          CardView();
        } else {
          CashView();
        }
      },
      0.5f, "payView");
}

Lvl_ShopView::SuccessNodes Lvl_ShopView::buildSuccessNodes(vel::Node& view) {
  const std::vector<vel::Sprite*> nodes = placeSprites(view, kSuccess);
  nodes[0]->setColor(kBlack);
  nodes[0]->setOpacity(kDimmed);
  return {nodes[0], nodes[1], nodes[2], nodes[3], nodes[4]};
}

void Lvl_ShopView::paid() {
  say(VEL_TEXT("Payment Complete. Thankyou Visit again"), 1);
  phase_ = Phase::Paid;
  after(*this, 1, [this] {
    for (vel::Sprite* n : {success_.dimmer, success_.panel, success_.text, success_.replay, success_.levelList})
      n->setScale(1);
  });
  particles().showParticle(kDesignCentre, true, 0, true);
}

void Lvl_ShopView::paidBegan(Vec2 p) {
  if (leaving_) return;
  for (bool replay : {true, false}) {
    vel::Sprite& button = replay ? *success_.replay : *success_.levelList;
    if (!BoBx(button, p) || button.numberOfRunningActions() != 0) continue;
    // One of the two, once: the other waits out the fade with the rest of the scene.
    leaving_ = true;
    setting_penal::PlaySound(kTap);
    button.runAction(vel::Sequence::create(bounce({0.2f, 0.8f}), vel::CallFunc::create([replay] {
                                             if (replay) {
                                               restartWithFade(0.3f);
                                             } else {
                                               replaceRunningScene(&MenuScenes::levelScreen, 0.3f,
                                                                   vel::Color3B::black());
                                             }
                                           })));
    return;
  }
}
