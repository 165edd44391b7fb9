// Cash payment: notes and coins dragged from their piles onto their own places, each lowering
// the amount still to pay; a piece worth more than that does not move.
#include <string>

#include "engine/base/log.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "games/pretend/shop_view.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/layout.h"

using vel::Vec2;

namespace {

constexpr char kFont[] = "SV_CardView.ttf";
constexpr int kViewZ = 60;
constexpr int kMoneyDraggedZ = 10;
constexpr uint8_t kPlaceOpacity = 60;
constexpr float kPlaceScale = 0.7f;
constexpr Vec2 kOffScreen{-1000, 100};

std::string toPay(int amount) { return vel::log::format(VEL_TEXT("Total Pay-%d$"), amount); }

}  // namespace

std::vector<std::string> Lvl_ShopView::cashViewPictures() {
  std::vector<std::string> names{"SV_CashCounterBg.png", "SV_TotelPayment.png"};
  for (int k = 1; k <= kPieces; ++k) names.emplace_back(kMoney[static_cast<size_t>(k)].picture);
  return names;
}

void Lvl_ShopView::CashView() {
  say(VEL_TEXT("move your Money According to your total amount to pay bill"), 0.5f);
  phase_ = Phase::Cash;
  holdingMoney_ = false;
  hintState_ = 1;
  hintAfter(0.5f);
  remaining_ = total_;

  auto layer = vel::Layer::create();
  layer->setName("cashView");
  vel::Layer& view = addChild(std::move(layer), kViewZ);
  createSprite(view, "SV_CashCounterBg.png", 1, 1, kDesignCentre);
  createSprite(view, "SV_TotelPayment.png", 1, 1, {375, 1290});
  cashLabel_ = &makeLabel(view, toPay(remaining_), kFont, 25, {375, 1290});
  cashLabel_->setName("cashTotal");
  cashLabel_->setFitArea({360, 0});  // the plate
  for (int k = 1; k <= kPieces; ++k) {
    const Piece& piece = kMoney[static_cast<size_t>(k)];
    const std::string picture(piece.picture);
    places_[k] = &createSprite(view, picture, kPlaceScale, kPlaceScale, piece.place);
    places_[k]->setOpacity(kPlaceOpacity);
    if (piece.note) places_[k]->setRotation(90);
    places_[k]->setName("place" + std::to_string(k));
    piles_[k] = &createSprite(view, picture, 1, 1, piece.pile);
    piles_[k]->setTag(piece.value);
    piles_[k]->setName("pile" + std::to_string(k));
  }
  money_ = &createSprite(view, "", 1, 1, kOffScreen);
  money_->setName("money");
  success_ = buildSuccessNodes(view);
}

void Lvl_ShopView::cashBegan(const LayerTouch& t) {
  if (holdingMoney_ || money_->numberOfRunningActions() != 0) return;
  for (int k = 1; k <= kPieces; ++k)
    if (BoBx(*piles_[k], t.point)) {
      hold(t.id);
      pickMoney(k);
      return;
    }
}

void Lvl_ShopView::pickMoney(int piece) {
  const Piece& p = kMoney[static_cast<size_t>(piece)];
  money_->setPosition(p.pile);
  money_->setTexture(p.picture);
  money_->setTag(p.value);
  money_->setRotation(p.note ? 90 : 0);
  hints().HideHandHint();
  setting_penal::PlaySound("button_tap_1.mp3");
  holdingMoney_ = true;
  heldPiece_ = piece;
}

void Lvl_ShopView::cashMoved(Vec2 p) {
  if (!holdingMoney_ || money_->numberOfRunningActions() != 0) return;
  money_->setLocalZOrder(kMoneyDraggedZ);
  // More than is left to pay stays on its pile.
  if (money_->tag() > remaining_) return;
  money_->setPosition(p);
  for (int k = 1; k <= kPieces; ++k)
    if (kMoney[static_cast<size_t>(k)].value == money_->tag() &&
        money_->boundingBox().intersectsRect(places_[k]->boundingBox())) {
      placeMoney(k);
      return;
    }
}

void Lvl_ShopView::placeMoney(int piece) {
  particles().showSingleParticle("Coin.plist", kDesignCentre, 1, 1);
  setting_penal::PlaySound("SVCoinsSound.mp3");
  holdingMoney_ = false;
  remaining_ -= money_->tag();
  money_->setTag(0);
  cashLabel_->setString(toPay(remaining_));
  vel::Sprite* money = money_;
  money_->runAction(vel::Sequence::create(
      vel::Spawn::create(vel::MoveTo::create(0.5f, places_[piece]->position()), vel::ScaleTo::create(0.5f, kPlaceScale)),
      vel::DelayTime::create(0.2f), vel::CallFunc::create([money] {
        money->setPosition(kOffScreen);
        money->setRotation(0);
        money->setScale(1);
      })));
  places_[piece]->setOpacity(255);
  if (remaining_ == 0) paid();
}

void Lvl_ShopView::cashEnded() {
  if (!holdingMoney_ || money_->numberOfRunningActions() != 0) return;
  money_->setRotation(0);
  holdingMoney_ = false;
  // A piece that never left its pile (too large to move) is ready again at once.
  const Vec2 pile = kMoney[static_cast<size_t>(heldPiece_)].pile;
  if (money_->position() != pile) money_->runAction(vel::MoveTo::create(0.5f, pile));
}
