#include "games/pretend/shop_view.h"

#include <algorithm>
#include <utility>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/base/log.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/text_to_speech_controller.h"
#include "toolkit/action_helpers.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"
#include "toolkit/motion.h"

using vel::Vec2;

namespace {

// The fixed nodes, as the scene lays them out (the next-shop button is placed at the corner).
constexpr SpriteRow kFixedNodes[] = {
    {"SV_BakeryBgBack.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "shopBackground"},
    {"SV_NextShop.png", {0, 0}, 20, 1, NodeAnchor::Center, -1, "nextShop"},
    {"SV_CheckOut.png", {385, 2100}, 8, 1, NodeAnchor::Center, -1, "checkout"},
    {"SV_Basket.png", Lvl_ShopView::kBasketPlace, 8, 1, NodeAnchor::Center, -1, "basket"},
    {"SV_NextBtn.png", Lvl_ShopView::kNextPage, 0, 1, NodeAnchor::Center, -1, "nextPage"},
    {"SV_PreviousBtn.png", Lvl_ShopView::kPreviousPage, 0, 1, NodeAnchor::Center, -1, "previousPage"},
    {"SV_BakeryFront.png", kDesignCentre, 0, 1, NodeAnchor::Center, -1, "shopFront"},
    {"SV_BakeryGateOpen1.png", kDesignCentre, 2, 1, NodeAnchor::Center, -1, "gate"},
};

// The counter, all transparent until the checkout.
constexpr SpriteRow kScannerSet[] = {
    {"SV_ScannerLight.png", {300, 500}, -1, 0.2f, NodeAnchor::Center, -1, "scannerLight"},
    {"SV_ScanningFrontBg.png", kDesignCentre, 11, 1, NodeAnchor::Center, -1, "counterFront"},
    {"SV_ScannerMachineAnimation1.png", kDesignCentre, 11, 1, NodeAnchor::Center, -1, "conveyor"},
    {"SV_Bag.png", {580, 420}, 12, 1, NodeAnchor::Center, -1, "bag"},
    {"SV_ScanningMachine.png", {200, 420}, 11, 1, NodeAnchor::Center, -1, "machine"},
    {"SV_ScannerOnTable.png", Lvl_ShopView::kScannerHome, 11, 1, NodeAnchor::Center, 1, "scanner"},
    {"SV_ScannerLight.png", {300, 500}, 11, 1, NodeAnchor::Center, -1, "scanFlash"},
    {"SV_ScanningItemStopPlace.png", {300, 680}, 11, 1, NodeAnchor::Center, -1, "stopPlace"},
};

constexpr char kScanFont[] = "SV_Sanning.TTF";

}  // namespace

bool Lvl_ShopView::build() {
  buildFixedNodes();
  buildShelves();
  shop_ = 1;
  page_ = 1;
  ChangeShop();
  buildScannerSet();

  hintState_ = 1;
  CallHint();
  say(VEL_TEXT("Welcome To My Shop"), 0.5f);
  return true;
}

void Lvl_ShopView::buildFixedNodes() {
  const std::vector<vel::Sprite*> nodes = placeSprites(*this, kFixedNodes);
  background_ = nodes[0];
  nextShop_ = nodes[1];
  checkout_ = nodes[2];
  basket_ = nodes[3];
  nextPage_ = nodes[4];
  previousPage_ = nodes[5];
  front_ = nodes[6];
  gate_ = nodes[7];

  const vel::Size button = nextShop_->contentSize();
  nextShop_->setPosition(
      {XSpaceToPadding + 768 - button.width / 2 - 5, YSpaceToPadding + 1366 - button.height / 2 - 5});
  front_->setOpacity(0);
  gate_->runAction(rActionAnimate("SV_BakeryGateOpen", 3, 0.2f, 1));
}

vel::Label& Lvl_ShopView::makeLabel(vel::Node& parent, const std::string& text, const std::string& font, float size,
                                    Vec2 at, int z) {
  auto label = vel::Label::create(text, font, size);
  // Every shop label is the shop's own text (numbers and "$" stay as they are).
  label->setTranslated(true);
  label->setColor({0, 0, 0});
  label->setPosition(at);
  return parent.addChild(std::move(label), z);
}

void Lvl_ShopView::buildScannerSet() {
  const std::vector<vel::Sprite*> nodes = placeSprites(*this, kScannerSet);
  light_ = nodes[0];
  conveyor_ = nodes[2];
  bag_ = nodes[3];
  scanner_ = nodes[5];
  flash_ = nodes[6];
  stopPlace_ = nodes[7];
  flash_->setVisible(false);
  scannerSet_.assign(nodes.begin(), nodes.end());

  itemPrice_ = &makeLabel(*this, "0", kScanFont, 70, {139, 478}, 12);
  itemPrice_->setName("itemPrice");
  totalLabel_ = &makeLabel(*this, vel::log::format(VEL_TEXT("Total- %d"), 0), kScanFont, 40, {380, 1250}, 12);
  totalLabel_->setName("scanTotal");
  totalLabel_->setFitArea({236, 0});  // clear of the "$" beside it
  vel::Label& dollar = makeLabel(*this, "$", kScanFont, 40, {499, 1250}, 12);
  vel::Sprite& plate = createSprite(*this, "SV_TotelPayment.png", 1, 1, {375, 1250}, 11);
  plate.setName("scanTotalPlate");
  scannerSet_.insert(scannerSet_.end(), {itemPrice_, totalLabel_, &dollar, &plate});
  for (vel::Node* n : scannerSet_) n->setOpacity(0);
}

void Lvl_ShopView::update(float) {
  const uint8_t opacity = scanningBegun_ ? 0 : 255;
  checkout_->setOpacity(opacity);
  gate_->setOpacity(opacity);
}

void Lvl_ShopView::say(const std::string& text, float delay) {
  message_ = text;
  scheduleOnce([this](float) { TextToSpeechController::text_To_Speech(message_); }, delay, "message");
}

void Lvl_ShopView::hintAfter(float delay) {
  scheduleOnce([this](float) { CallHint(); }, delay, "CallHint");
}

void Lvl_ShopView::CallHint() {
  Hint& hint = hints();
  switch (phase_) {
    case Phase::Shopping:
      if (hintState_ == 1) {
        hint.OneWayHint(1, shelves_[1][1].item->position(), basket_->position());
      } else if (hintState_ == 2) {
        hint.pressHint(0.5f, nextShop_->position());
      } else if (hintState_ == 3) {
        hint.pressHint(0.5f, kCheckoutPress);
        hintState_ = 1;
      }
      break;
    case Phase::Scanning:
      if (hintState_ == 1 && cartCount_ >= 1) hint.OneWayHint(1, cart_[1]->position(), {720, 694});
      if (hintState_ == 2) hint.OneWayHint(1, scanner_->position(), stopPlace_->position());
      break;
    case Phase::Card:
      if (hintState_ == 1) hint.OneWayHint(1, card_->position(), {460, 894});
      if (hintState_ == 2) hint.pressHint(0.5f, keys_[12]->position());
      break;
    case Phase::Cash:
      if (hintState_ == 1) hint.OneWayHint(1, piles_[1]->position(), {384, 439});
      break;
    case Phase::PayChoice:
    case Phase::Paid:
      break;
  }
}

// A drag, hold or pick belongs to its finger: other fingers wait until it lifts. A finger that
// comes down again while it still holds lost its lift (the exit pop-up swallows touches), so
// its hold ends first.
void Lvl_ShopView::onTouchBegan(const std::vector<LayerTouch>& touches) {
  if (holder_ == kNoFinger) {
    began(touches.front());
    return;
  }
  for (const LayerTouch& t : touches) {
    if (t.id != holder_) continue;
    ended(t);
    began(t);
    return;
  }
}

void Lvl_ShopView::onTouchMoved(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches)
    if (t.id == holder_) {
      moved(t);
      return;
    }
}

void Lvl_ShopView::onTouchEnded(const std::vector<LayerTouch>& touches) {
  for (const LayerTouch& t : touches)
    if (t.id == holder_) {
      ended(t);
      return;
    }
}

void Lvl_ShopView::began(const LayerTouch& t) {
  switch (phase_) {
    case Phase::Shopping: shoppingBegan(t); break;
    case Phase::Scanning: scanningBegan(t); break;
    case Phase::PayChoice: payChoiceBegan(t.point); break;
    case Phase::Card: cardBegan(t); break;
    case Phase::Cash: cashBegan(t); break;
    case Phase::Paid: paidBegan(t.point); break;
  }
}

void Lvl_ShopView::moved(const LayerTouch& t) {
  const Vec2 p = t.point;
  switch (phase_) {
    case Phase::Shopping:
      if (dragging_ && dragCopy_) {
        dragCopy_->setLocalZOrder(5);
        dragCopy_->setPosition(p);
      }
      break;
    case Phase::Scanning: scanningMoved(p); break;
    case Phase::Card: cardMoved(p); break;
    case Phase::Cash: cashMoved(p); break;
    case Phase::PayChoice:
    case Phase::Paid:
      break;
  }
}

void Lvl_ShopView::ended(const LayerTouch&) {
  holder_ = kNoFinger;
  switch (phase_) {
    case Phase::Shopping:
      if (dragging_) drop();
      break;
    case Phase::Scanning: scanningEnded(); break;
    case Phase::Card: cardHeld_ = false; break;
    case Phase::Cash: cashEnded(); break;
    case Phase::PayChoice:
    case Phase::Paid:
      break;
  }
}
