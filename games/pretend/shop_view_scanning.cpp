// Scanning: the counter comes in, cart items go one at a time onto the conveyor, each waits at
// the scan spot for the hand scanner and then drops into the bag. The last one opens the pay
// choice.
#include <string>

#include "engine/base/log.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/scene_pictures.h"
#include "furniture/settings_panel.h"
#include "games/pretend/shop_view.h"
#include "toolkit/action_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/motion.h"

using vel::Vec2;

namespace {

constexpr char kTap[] = "button_tap_1.mp3";
constexpr char kScannerOnTable[] = "SV_ScannerOnTable.png";
constexpr int kConveyorTag = 61;
constexpr int kDraggedZ = 15;
constexpr int kReturnedZ = 7;
constexpr int kScannerZ = 16;
constexpr int kFlashZ = 17;
constexpr int kInBagZ = 11;
constexpr Vec2 kBeltStart{737, 689};
constexpr Vec2 kIntoBag{576, 590};
constexpr Vec2 kBagBottom{553, 299};
constexpr Vec2 kBagCelebration{551, 328};

}  // namespace

std::vector<std::string> Lvl_ShopView::scanningPictures() {
  return {"SV_ScanningBg.png", "SV_ScannerInHand.png", kScannerOnTable};
}

void Lvl_ShopView::ScannerCounter() {
  say(VEL_TEXT("put your items on Machine"), 0.5f);
  phase_ = Phase::Scanning;
  hintState_ = 1;
  hintAfter(0.5f);

  background_->setTexture("SV_ScanningBg.png");
  for (int s = 1; s <= kShops; ++s)
    for (const ShelfItem& n : shelves_[s])
      for (vel::Node* node : {static_cast<vel::Node*>(n.item), static_cast<vel::Node*>(n.priceTag),
                              static_cast<vel::Node*>(n.price), static_cast<vel::Node*>(n.dollar),
                              static_cast<vel::Node*>(n.hanger)})
        if (node) node->setVisible(false);
  nextShop_->setVisible(false);
  front_->setVisible(false);
  // They do nothing at the counter.
  nextPage_->setVisible(false);
  previousPage_->setVisible(false);
  basket_->setPosition({526, 910});
  for (vel::Node* n : scannerSet_) n->setOpacity(255);
  for (int k = 1; k <= cartCount_; ++k) {
    cart_[k]->setPosition(kCartAtCounter);
    cart_[k]->setScale(0.8f);
  }
}

// The cart item in the basket drawn on top under the finger, 0 for none.
int Lvl_ShopView::cartItemAt(Vec2 p) const {
  int best = 0;
  for (int k = 1; k <= cartCount_; ++k) {
    if (cartPlace_[k] != CartPlace::Basket || !BoBx(*cart_[k], p)) continue;
    if (best == 0 || cart_[k]->localZOrder() >= cart_[best]->localZOrder()) best = k;
  }
  return best;
}

void Lvl_ShopView::scanningBegan(const LayerTouch& t) {
  const Vec2 p = t.point;
  const bool currentStill = current_ == 0 || cart_[current_]->numberOfRunningActions() == 0;
  // One item at a time: the next waits until the last is in the bag.
  if (waiting_ == 0 && !inProcess_ && currentStill) {
    if (const int k = cartItemAt(p); k != 0) {
      hints().HideHandHint();
      setting_penal::PlaySound(kTap);
      current_ = k;
      itemDragged_ = true;
      hold(t.id);
      return;
    }
  }
  if (waiting_ != 0 && BoBx(*scanner_, p)) {
    hints().HideHandHint();
    setting_penal::PlaySound(kTap);
    scanner_->stopAllActions();
    scanner_->setTexture("SV_ScannerInHand.png");
    scanner_->setTag(0);
    scannerIdle_ = false;
    hold(t.id);
  }
}

void Lvl_ShopView::scanningMoved(Vec2 p) {
  if (!scannerIdle_) {
    scanner_->setPosition({p.x - 30, p.y});
    scanner_->setLocalZOrder(kScannerZ);
    flash_->setPosition({p.x - 60, p.y});
    flash_->setLocalZOrder(kFlashZ);
    light_->setPosition({p.x - 100, p.y + 40});
    light_->setScale(0.2f);
    if (waiting_ != 0 && light_->boundingBox().intersectsRect(kScanSpot)) scan();
    return;
  }
  if (!itemDragged_ || current_ == 0) return;
  vel::Sprite& item = *cart_[current_];
  if (item.opacity() != 255 || item.numberOfRunningActions() != 0) return;
  item.setLocalZOrder(kDraggedZ);
  item.setPosition(p);
  if (item.boundingBox().intersectsRect(kConveyorDrop)) ontoConveyor(current_);
}

void Lvl_ShopView::ontoConveyor(int k) {
  conveyor_->runAction(rActionAnimate("SV_ScannerMachineAnimation", 4, 0.1f, -1))->setTag(kConveyorTag);
  itemDragged_ = false;
  inProcess_ = true;
  cartPlace_[k] = CartPlace::Belt;
  vel::Sprite& item = *cart_[k];
  item.setLocalZOrder(bag_->localZOrder() - 1);
  item.runAction(vel::Sequence::create(vel::JumpTo::create(0.2f, kBeltStart, 50, 1),
                                       vel::MoveTo::create(1, kScanWait), vel::CallFunc::create([this, k] {
                                         conveyor_->stopAllActionsByTag(kConveyorTag);
                                         waiting_ = k;
                                       })));
  if (!conveyorUsed_) {
    conveyorUsed_ = true;
    ++hintState_;
    hintAfter(1);
  }
}

void Lvl_ShopView::scan() {
  setting_penal::PlaySound("SV_ScanSound.mp3");
  scannerIdle_ = true;
  const int k = waiting_;
  waiting_ = 0;
  cartPlace_[k] = CartPlace::Bag;
  ++scanned_;
  const int price = cart_[k]->tag();
  total_ += price;
  const int total = total_;

  flash_->setVisible(true);
  after(*this, 0.5f, [this, price, total] {
    itemPrice_->setString(vel::log::format(VEL_TEXT("%d $"), price));
    totalLabel_->setString(vel::log::format(VEL_TEXT("Total- %d"), total));
    flash_->setVisible(false);
    after(*this, 1, [this] { itemPrice_->setString(vel::log::format(VEL_TEXT("%d $"), 0)); });
  });
  // Back on the table it lies as a table scanner again, ready for the next item.
  vel::Sprite* scanner = scanner_;
  scanner_->runAction(vel::Sequence::create(vel::DelayTime::create(0.5f), vel::MoveTo::create(0.2f, kScannerHome),
                                            vel::CallFunc::create([scanner] {
                                              scanner->setTexture(kScannerOnTable);
                                              scanner->setTag(1);
                                            })));
  vel::Sprite* item = cart_[k];
  item->runAction(vel::Sequence::create(vel::DelayTime::create(0.6f), vel::MoveTo::create(0.5f, kIntoBag),
                                        vel::CallFunc::create([this, item] {
                                          item->setLocalZOrder(kInBagZ);
                                          inProcess_ = false;
                                        }),
                                        vel::MoveTo::create(0.2f, kBagBottom)));
  particles().showParticle(kBagCelebration, false, 1.2f, true);
  if (scanned_ == cartCount_) {
    preparePicturesAlso(payChoicePictures());
    scheduleOnce([this](float) { CashOrCardPopUp(); }, 1.5f, "CashOrCardPopUp");
  }
}

void Lvl_ShopView::scanningEnded() {
  if (!scannerIdle_) {
    scanner_->setTexture(kScannerOnTable);
    scanner_->runAction(vel::MoveTo::create(0.5f, kScannerHome));
    scanner_->setTag(1);
    scannerIdle_ = true;
    return;
  }
  if (!itemDragged_ || current_ == 0) return;
  itemDragged_ = false;
  vel::Sprite& item = *cart_[current_];
  if (inProcess_ || item.opacity() != 255 || item.numberOfRunningActions() != 0) return;
  vel::Sprite* back = &item;
  item.runAction(vel::Sequence::create(vel::MoveTo::create(0.5f, kCartAtCounter),
                                       vel::CallFunc::create([back] { back->setLocalZOrder(kReturnedZ); })));
}
