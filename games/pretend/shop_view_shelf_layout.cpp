// The shelves: every item of every shop built once at construction, laid out on its shop's
// grid, and shown a page at a time.
#include <array>
#include <initializer_list>
#include <string>

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "games/pretend/shop_view.h"
#include "toolkit/drawable_helpers.h"
#include "toolkit/layout.h"

using vel::Vec2;

namespace {

constexpr char kShelfFont[] = "SV_CashCounterTTF.otf";
constexpr int kScaleInTag = 51;
constexpr float kRowStartX = 160;

// Items fill their shop's grid in order from the start point, a column step to the right each;
// after an item of "new row after" x returns to 160 and y drops by the row drop; after an item
// of "new page after" x returns to 160 and y to the start. Zeros end the lists.
struct ShelfLayout {
  Vec2 start;
  float step;
  std::array<int, 4> newRowAfter;
  float rowDrop;
  std::array<int, 2> newPageAfter;
};
constexpr std::array<ShelfLayout, Lvl_ShopView::kShops + 1> kShelfLayouts{{
    {},
    {{160, 1090}, 200, {3, 6, 12, 14}, 250, {9}},  // after item 13 the step is 300
    {{160, 1080}, 220, {3, 6, 12}, 250, {9}},
    {{160, 1070}, 200, {3, 6, 12}, 190, {9}},
    {{160, 1120}, 200, {3, 9}, 330, {6, 12}},
    {{160, 1040}, 210, {3, 9, 15}, 340, {6, 12}},
    {{160, 1080}, 200, {3, 6, 12}, 220, {9}},
    {{160, 1080}, 200, {3, 6, 12}, 235, {9}},
}};
constexpr int kBakery = 1;
constexpr int kWideStepAfter = 13;
constexpr float kWideStep = 300;

template <size_t N>
bool listed(const std::array<int, N>& list, int k) {
  for (int v : list)
    if (v == k) return true;
  return false;
}

// Grid points of items 1 to 15 (element 0 unused).
std::array<Vec2, Lvl_ShopView::kItems + 1> shelfPoints(int shop) {
  const ShelfLayout& l = kShelfLayouts[static_cast<size_t>(shop)];
  std::array<Vec2, Lvl_ShopView::kItems + 1> points{};
  Vec2 at = l.start;
  for (int k = 1; k <= Lvl_ShopView::kItems; ++k) {
    points[static_cast<size_t>(k)] = at;
    if (listed(l.newRowAfter, k)) {
      at = {kRowStartX, at.y - l.rowDrop};
    } else if (listed(l.newPageAfter, k)) {
      at = {kRowStartX, l.start.y};
    } else {
      at.x += shop == kBakery && k == kWideStepAfter ? kWideStep : l.step;
    }
  }
  return points;
}

}  // namespace

std::string Lvl_ShopView::itemPicture(int shop, int k) {
  return std::string(kShopTable[static_cast<size_t>(shop)].itemPictures) + std::to_string(k) + ".png";
}

void Lvl_ShopView::buildShelves() {
  for (int s = 1; s <= kShops; ++s) {
    const Shop& info = kShopTable[static_cast<size_t>(s)];
    for (int k = 1; k <= kItems; ++k) prices_[s][k] = vel::randomInt(info.lowestPrice, info.highestPrice);
  }

  for (int s = 1; s <= kShops; ++s) {
    const auto points = shelfPoints(s);
    for (int k = 1; k <= kItems; ++k) {
      const Vec2 at = points[static_cast<size_t>(k)];
      const std::string id = std::to_string(s) + "_" + std::to_string(k);
      Vec2 itemAt = at;
      Vec2 priceAt{at.x, at.y - 30};
      int itemZ = 0;
      if (s == kDressShop) {
        // Dresses hang without a price in sight.
        itemAt = {at.x + 10, at.y};
        priceAt.x = -500;
        itemZ = 1;
      } else if (s == kJewelleryShop) {
        itemAt = {at.x, at.y - 60};
        priceAt = {at.x, at.y - 90};
      }
      ShelfItem& n = shelves_[s][k];
      n.item = &createSprite(*this, itemPicture(s, k), 0, 0, itemAt, itemZ);
      n.item->setTag(prices_[s][k]);
      n.item->setName("item" + id);
      if (s == kDressShop) {
        n.hanger = &createSprite(*this, "SV_DressShopHanger.png", 0, 0, {at.x + 10, at.y + 40});
        n.hanger->setName("hanger" + id);
      }
      n.priceTag = &createSprite(*this, "SV_PrizeTag.png", 0, 0, priceAt);
      n.priceTag->setName("tag" + id);
      n.price = &makeLabel(*this, std::to_string(prices_[s][k]), kShelfFont, 25, priceAt);
      n.price->setName("price" + id);
      n.dollar = &makeLabel(*this, "$", kShelfFont, 25, {priceAt.x + 30, priceAt.y});
      n.price->setScale(0);
      n.dollar->setScale(0);
    }
  }
}

void Lvl_ShopView::ChangeShop() {
  background_->setTexture(kShopTable[static_cast<size_t>(shop_)].background);
  front_->setOpacity(0);
  if (shop_ == 1) {
    front_->setTexture("SV_BakeryFront.png");
    front_->setOpacity(255);
  } else if (shop_ == kDressShop) {
    front_->setTexture("SV_DressShopFrontBg.png");
    front_->setOpacity(225);
  } else if (shop_ == kJewelleryShop) {
    front_->setOpacity(225);  // keeps the picture it has
  }
  page_ = 1;
  ChangeItem();
}

int Lvl_ShopView::pageOf(int k) const {
  if (shop_ == kDressShop || shop_ == kJewelleryShop) return (k - 1) / 6 + 1;
  return k <= 9 ? 1 : 2;
}

void Lvl_ShopView::ChangeItem() {
  for (int s = 1; s <= kShops; ++s) {
    for (int k = 1; k <= kItems; ++k) {
      const ShelfItem& n = shelves_[s][k];
      const bool shown = s == shop_ && pageOf(k) == page_;
      for (vel::Node* node : {static_cast<vel::Node*>(n.item), static_cast<vel::Node*>(n.priceTag),
                              static_cast<vel::Node*>(n.price), static_cast<vel::Node*>(n.dollar),
                              static_cast<vel::Node*>(n.hanger)}) {
        if (!node) continue;
        // A page turned while the last one grows in must not let it grow back.
        node->stopAllActionsByTag(kScaleInTag);
        if (shown) {
          node->runAction(vel::ScaleTo::create(0.2f, 1))->setTag(kScaleInTag);
        } else {
          node->setScale(0);
        }
      }
    }
  }

  const bool moreShelves = shop_ == kDressShop || shop_ == kJewelleryShop;
  nextPage_->setOpacity(page_ == 1 || (page_ == 2 && moreShelves) ? 255 : kDimmedButton);
  previousPage_->setOpacity(page_ == 1 ? kDimmedButton : 255);
}
