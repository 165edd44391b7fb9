// Shopping touches and dropping: paging, the next shop, the checkout sign and goods dragged
// from the shelf into the basket.
#include "engine/base/random.h"
#include "engine/base/translation.h"
#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/scene_pictures.h"
#include "furniture/settings_panel.h"
#include "games/pretend/shop_view.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/node_helpers.h"
#include "toolkit/motion.h"

using vel::Vec2;

namespace {

constexpr char kTap[] = "button_tap_1.mp3";
constexpr char kCartFull[] = VEL_TEXT("Your cart is full please CheckOut");

Vec2 randomInBasket() {
  const int x = vel::randomInt(300, 470);
  const int y = vel::randomInt(210, 300);
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

void Lvl_ShopView::shoppingBegan(const LayerTouch& t) {
  const Vec2 p = t.point;
  if (BoBx(*nextPage_, p) && nextPage_->opacity() == 255) {
    setting_penal::PlaySound(kTap);
    ++page_;
    ChangeItem();
    return;
  }
  if (BoBx(*previousPage_, p) && previousPage_->opacity() == 255) {
    setting_penal::PlaySound(kTap);
    --page_;
    ChangeItem();
    return;
  }
  if (BoBx(*nextShop_, p) && nextShop_->opacity() == 255 && nextShop_->numberOfRunningActions() == 0) {
    nextShop_->runAction(vel::Sequence::create(vel::ScaleTo::create(0.3f, 0.8f), vel::ScaleTo::create(0.3f, 1)));
    hints().HideHandHint();
    setting_penal::PlaySound(kTap);
    shop_ = shop_ == kShops ? 1 : shop_ + 1;
    ChangeShop();
    return;
  }
  if (BoBx(*checkout_, p)) {
    if (cartCount_ < 1) return;
    hints().HideHandHint();
    setting_penal::PlaySound(kTap);
    scanningBegun_ = true;
    ScannerCounter();
    return;
  }
  if (!mayPick_) return;
  for (int k = kItems; k >= 1; --k)
    if (BoBx(shelfSprite(k), p)) {
      pick(k, t);
      return;
    }
}

void Lvl_ShopView::pick(int k, const LayerTouch& t) {
  hints().HideHandHint();
  picked_ = k;
  mayPick_ = false;
  dragging_ = true;
  hold(t.id);
  setting_penal::PlaySound(kTap);
  const vel::Sprite& item = shelfSprite(k);
  dragCopy_ = &createSprite(*this, item.fileName(), 1, 1, item.position());
  dragCopy_->setName("dragCopy");
}

void Lvl_ShopView::drop() {
  dragging_ = false;
  if (cartCount_ >= kCartCapacity) {
    say(kCartFull, 0.2f);
    hints().pressHint(0.3f, kCheckoutPress);
    sendCopyBack();
    return;
  }
  if (dragCopy_->boundingBox().intersectsRect(kBasketDrop)) {
    putInCart();
    return;
  }
  sendCopyBack();
}

void Lvl_ShopView::putInCart() {
  ++cartCount_;
  if (cartCount_ == 1) {
    checkout_->runAction(vel::MoveTo::create(0.5f, kCheckoutShown));
    preparePicturesAlso(scanningPictures());  // the checkout can open the counter from now on
  }

  vel::Sprite& copy = *dragCopy_;
  dragCopy_ = nullptr;
  copy.runAction(vel::Sequence::create(vel::JumpTo::create(0.2f, randomInBasket(), 200, 1), vel::RemoveSelf::create()));
  after(*this, 0.2f, [this] { mayPick_ = true; });

  vel::Sprite& item = createSprite(*this, copy.fileName(), 0.7f, 0.7f, randomInBasket());
  item.setTag(shelfSprite(picked_).tag());
  item.setName("cart" + std::to_string(cartCount_));
  item.setOpacity(0);
  vel::Sprite* shown = &item;
  after(item, 0.2f, [shown] { shown->setOpacity(255); });
  cart_[cartCount_] = &item;
  cartPlace_[cartCount_] = CartPlace::Basket;

  particles().showParticle(basket_->position(), false, 0.2f, true);
  if (cartCount_ <= 2) {
    ++hintState_;
    hintAfter(0.5f);
  }
}

// Back onto its shelf place; a new pick may start once it is there. A full cart lets the next
// pick start too, so that every try says again that the cart is full.
void Lvl_ShopView::sendCopyBack() {
  vel::Sprite& copy = *dragCopy_;
  dragCopy_ = nullptr;
  copy.runAction(
      vel::Sequence::create(vel::MoveTo::create(0.2f, shelfSprite(picked_).position()), vel::RemoveSelf::create()));
  after(*this, 0.2f, [this] { mayPick_ = true; });
}
