#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "furniture/exit_pop_up.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "engine/widgets/button.h"
#include "tests/games/pretend/shop_view_fixture.h"

namespace {

using namespace shoptest;

TEST_F(ShopViewTest, OpensOnTheBakeryWithPricesDrawnFromEachShopsRange) {
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"Shop"});
  for (int s = 1; s <= kShops; ++s) {
    const auto& shop = kShopTable[s];
    for (int k = 1; k <= kItems; ++k) {
      const int price = item(s, k).tag();
      EXPECT_GE(price, shop.lowestPrice) << id(s, k);
      EXPECT_LE(price, shop.highestPrice) << id(s, k);
      EXPECT_EQ(label("price" + id(s, k)).text(), std::to_string(price));
    }
  }
  wait(0.5);
  EXPECT_EQ(spoken(), std::vector<std::string>{"Welcome To My Shop"});
  EXPECT_EQ(sprite("shopBackground").fileName(), "SV_BakeryBgBack.png");
  EXPECT_EQ(sprite("shopFront").opacity(), 255);
  EXPECT_EQ(sprite("gate").fileName(), "SV_BakeryGateOpen3.png");
  // The dragging hand from the first bakery item to the basket.
  wait(0.6);
  EXPECT_EQ(playing().hints().hand().position(), Vec2(160, 1090));
}

// The shelf grids: page 1 and page 2 of the bakery, with the wide step after item 13.
TEST_F(ShopViewTest, ShelvesFollowTheirShopsGridAndPages) {
  start();
  wait(0.3);
  const struct {
    int k;
    Vec2 at;
  } bakery[] = {{1, {160, 1090}}, {3, {560, 1090}}, {4, {160, 840}}, {9, {560, 590}},
                {10, {160, 1090}}, {12, {560, 1090}}, {13, {160, 840}}, {14, {460, 840}}, {15, {160, 590}}};
  for (const auto& c : bakery) {
    EXPECT_EQ(item(1, c.k).position(), c.at) << c.k;
    EXPECT_EQ(sprite("tag" + id(1, c.k)).position(), Vec2(c.at.x, c.at.y - 30)) << c.k;
    EXPECT_EQ(item(1, c.k).scale(), c.k <= 9 ? 1 : 0) << c.k;
  }
  EXPECT_EQ(sprite("previousPage").opacity(), kDimmedButton);
  tap(kPreviousPage);  // dimmed: nothing
  wait(0.3);
  EXPECT_EQ(item(1, 1).scale(), 1);

  tap(kNextPage);
  wait(0.3);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(item(1, k).scale(), k >= 10 ? 1 : 0) << k;
  EXPECT_EQ(sprite("nextPage").opacity(), kDimmedButton);
  EXPECT_EQ(sprite("previousPage").opacity(), 255);

  // Dress shop: hangers, no prices in sight, three pages of six.
  for (int i = 0; i < 3; ++i) {
    tap(sprite("nextShop").position());
    wait(0.7);
  }
  EXPECT_EQ(sprite("shopBackground").fileName(), "SV_DressShopBackBg.png");
  EXPECT_EQ(sprite("shopFront").fileName(), "SV_DressShopFrontBg.png");
  EXPECT_EQ(sprite("shopFront").opacity(), 225);
  EXPECT_EQ(item(4, 1).position(), Vec2(170, 1120));
  EXPECT_EQ(sprite("hanger" + id(4, 1)).position(), Vec2(170, 1160));
  EXPECT_EQ(sprite("tag" + id(4, 1)).position().x, -500);
  EXPECT_EQ(item(4, 4).position(), Vec2(170, 790));
  EXPECT_EQ(item(4, 7).position(), Vec2(170, 1120));
  for (int page = 1; page <= 3; ++page) {
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(item(4, k).scale(), (k - 1) / 6 + 1 == page ? 1 : 0) << page << "/" << k;
    EXPECT_EQ(sprite("nextPage").opacity(), page < 3 ? 255 : kDimmedButton);
    tap(kNextPage);
    wait(0.3);
  }
  // Jewellery: items 60 below their grid point, the dress front kept.
  tap(sprite("nextShop").position());
  wait(0.7);
  EXPECT_EQ(item(5, 1).position(), Vec2(160, 980));
  EXPECT_EQ(sprite("tag" + id(5, 1)).position(), Vec2(160, 950));
  EXPECT_EQ(sprite("shopFront").fileName(), "SV_DressShopFrontBg.png");
  for (int i = 0; i < 3; ++i) {
    tap(sprite("nextShop").position());
    wait(0.7);
  }
  EXPECT_EQ(sprite("shopBackground").fileName(), "SV_BakeryBgBack.png") << "7 wraps to 1";
  EXPECT_EQ(sprite("shopFront").fileName(), "SV_BakeryFront.png");
}

// Turning pages faster than they grow in leaves one page on the shelf.
TEST_F(ShopViewTest, AQuickPageTurnLeavesOnlyTheNewPage) {
  start();
  tap(kNextPage);
  tap(kPreviousPage);
  tap(kNextPage);
  wait(0.5);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(item(1, k).scale(), k >= 10 ? 1 : 0) << k;
}

TEST_F(ShopViewTest, AnEmptyCartCannotCheckOutAndTheFirstItemBringsTheSignDown) {
  start();
  wait(1);
  EXPECT_EQ(sprite("checkout").position(), Vec2(385, 2100));
  tap(kCheckoutPress);
  tap({385, 1340});
  wait(0.6);
  EXPECT_EQ(sprite("scanner").opacity(), 0);
  EXPECT_TRUE(item(1, 1).isVisible());

  const int price = buy(1, 2);
  EXPECT_EQ(cartCount(), 1);
  // The basket sparkles for the item, 0.2 s after the drop.
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_TRUE(bursts()[0].small());
  EXPECT_EQ(bursts()[0].at, kBasket);
  EXPECT_EQ(sprite("cart1").tag(), price);
  EXPECT_EQ(sprite("cart1").scale(), 0.7f);
  EXPECT_EQ(sprite("cart1").opacity(), 255);
  // In the basket: x from 300 to 470, y from 210 to 300.
  const Vec2 inCart = sprite("cart1").position();
  EXPECT_TRUE(inCart.x >= 300 && inCart.x <= 470 && inCart.y >= 210 && inCart.y <= 300) << inCart.x << "," << inCart.y;
  wait(0.3);
  EXPECT_EQ(sprite("checkout").position(), kCheckoutShown);
  // The hand moves on to the next-shop button.
  wait(0.5);
  EXPECT_EQ(playing().hints().hand().position(), sprite("nextShop").position());

  checkout();
  EXPECT_EQ(sprite("scanner").opacity(), 255);
  EXPECT_FALSE(item(1, 1).isVisible());
  EXPECT_EQ(sprite("basket").position(), Vec2(526, 910));
  EXPECT_EQ(sprite("cart1").position(), kCartAtCounter);
  EXPECT_EQ(sprite("checkout").opacity(), 0);
  EXPECT_EQ(sprite("gate").opacity(), 0);
  wait(0.5);
  EXPECT_TRUE(said("put your items on Machine"));
}

TEST_F(ShopViewTest, ADropOutsideTheBasketGoesBackToTheShelf) {
  start();
  wait(0.5);
  drag(item(1, 5).position(), {600, 700});
  EXPECT_NE(find("dragCopy"), nullptr);
  wait(0.3);
  EXPECT_EQ(find("dragCopy"), nullptr);
  EXPECT_EQ(cartCount(), 0);
  // A new pick is allowed again, and the same item may go in many times.
  buy(1, 5);
  buy(1, 5);
  EXPECT_EQ(cartCount(), 2);
  EXPECT_EQ(sprite("cart2").tag(), item(1, 5).tag());
}

// The 22nd drop is refused, in the basket or outside it, and every further try says so.
TEST_F(ShopViewTest, TheTwentySecondItemIsRefused) {
  start();
  wait(0.5);
  for (int i = 1; i <= kCartCapacity; ++i) buy(1, 1 + i % 9);
  ASSERT_EQ(cartCount(), 21);

  buy(1, 1);
  EXPECT_EQ(cartCount(), 21);
  wait(0.2);
  EXPECT_EQ(spoken().back(), "Your cart is full please CheckOut");
  EXPECT_EQ(playing().hints().hand().position(), kCheckoutPress);
  EXPECT_EQ(find("dragCopy"), nullptr);

  const size_t before = hostCalls("PlayTextToSpeech").size();
  drag(item(1, 3).position(), {600, 700});
  wait(0.5);
  EXPECT_EQ(cartCount(), 21);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), before + 1);
}

// A second finger cannot take over the drag of the first.
TEST_F(ShopViewTest, ADragBelongsToItsFinger) {
  start();
  wait(0.5);
  touch(0, item(1, 1).position(), Phase::Down);
  frames(1);
  touch(1, item(1, 2).position(), Phase::Down);
  frames(1);
  touch(1, {390, 300}, Phase::Move);
  frames(1);
  touch(1, {390, 300}, Phase::Up);
  frames(1);
  touch(0, {600, 800}, Phase::Move);
  frames(1);
  ASSERT_NE(find("dragCopy"), nullptr);
  EXPECT_EQ(find("dragCopy")->position(), Vec2(600, 800));
  touch(0, {600, 800}, Phase::Up);
  wait(0.3);
  EXPECT_EQ(cartCount(), 0);
}

TEST_F(ShopViewTest, ScanningAddsEachPriceOnceAndTheBagItemsStayInTheBag) {
  start();
  wait(0.5);
  const int first = buy(1, 1);
  const int second = buy(1, 2);
  checkout();
  wait(1.5);
  EXPECT_EQ(playing().hints().hand().position(), kCartAtCounter);
  wait(2.6);  // pressed for 0.5 s, then 2 s on the way to the conveyor
  EXPECT_EQ(playing().hints().hand().position(), Vec2(720, 694));

  // Onto the conveyor: it runs, the item rides to the scan spot and waits.
  drag(kCartAtCounter, {500, 690});
  vel::Sprite& belt = sprite("conveyor");
  wait(0.5);
  EXPECT_NE(belt.numberOfRunningActions(), 0u);
  wait(0.8);
  EXPECT_EQ(belt.numberOfRunningActions(), 0u);
  const std::string onBelt = sprite("cart2").position() == kScanWait ? "cart2" : "cart1";
  EXPECT_EQ(sprite(onBelt).position(), kScanWait);
  // While one waits, the other stays in the basket.
  drag(kCartAtCounter, {500, 690});
  wait(0.3);
  EXPECT_EQ(sprite(onBelt == "cart1" ? "cart2" : "cart1").position(), kCartAtCounter);
  // The hand shows the scanner the way, 2 s after the item met the conveyor.
  wait(0.3);
  EXPECT_EQ(playing().hints().hand().position(), kScannerHome);
  wait(2.65);
  EXPECT_EQ(playing().hints().hand().position(), Vec2(300, 680)) << "the scanner's way to the stop place";

  const size_t sparkles = bursts().size();
  // The scan happens mid-move, when the light meets the spot: time it from that frame.
  touch(0, kScannerHome, Phase::Down);
  frames(1);
  double scanned = 0;
  for (int i = 1; i <= 10; ++i) {
    touch(0, kScannerHome + (Vec2{205, 650} - kScannerHome) * (static_cast<float>(i) / 10), Phase::Move);
    frames(1);
    if (scanned == 0 && count("SV_ScanSound.mp3") == 1) scanned = now();
  }
  touch(0, {205, 650}, Phase::Up);
  frames(1);
  EXPECT_EQ(count("SV_ScanSound.mp3"), 1u);
  wait(0.6);
  const int firstPrice = sprite(onBelt).tag();
  EXPECT_EQ(label("itemPrice").text(), std::to_string(firstPrice) + " $");
  EXPECT_EQ(label("scanTotal").text(), "Total- " + std::to_string(firstPrice));
  EXPECT_EQ(bursts().size(), sparkles) << "the bag's sparkle waits 1.2 s";
  wait(1.2);
  EXPECT_EQ(label("itemPrice").text(), "0 $");
  // The bag sparkles once the item is in.
  ASSERT_EQ(bursts().size(), sparkles + 1);
  EXPECT_TRUE(bursts().back().small());
  EXPECT_EQ(bursts().back().at, Vec2(551, 328));
  EXPECT_NEAR(bursts().back().time - scanned, 1.2, 2.0 / 60);
  EXPECT_EQ(sprite("scanner").position(), kScannerHome);
  EXPECT_EQ(sprite("scanner").fileName(), "SV_ScannerOnTable.png");
  EXPECT_EQ(sprite(onBelt).position(), Vec2(553, 299));

  // The scanned item in the bag cannot go round again.
  drag({553, 299}, {500, 690});
  wait(1.3);
  EXPECT_EQ(sprite(onBelt).position(), Vec2(553, 299));
  drag(kScannerHome, {205, 650}, 10);
  EXPECT_EQ(count("SV_ScanSound.mp3"), 1u);
  wait(0.8);

  scanOne();
  EXPECT_EQ(count("SV_ScanSound.mp3"), 2u);
  EXPECT_EQ(label("scanTotal").text(), "Total- " + std::to_string(first + second));
  EXPECT_EQ(find("payChoice"), nullptr);
  wait(1.6);
  EXPECT_NE(find("payChoice"), nullptr);
  wait(0.5);
  EXPECT_EQ(spoken().back(), "Payment Method Cash Or Card Select one");
}

// A scanner picked up with nothing waiting stays on the table; picked up while an item waits and
// put down unused, it goes back and can be picked again.
TEST_F(ShopViewTest, TheScannerWorksOnlyWhileAnItemWaits) {
  start();
  wait(0.5);
  buy(1, 1);
  checkout();
  drag(kScannerHome, {205, 650}, 10);
  EXPECT_EQ(sprite("scanner").position(), kScannerHome);
  EXPECT_EQ(count("SV_ScanSound.mp3"), 0u);

  drag(kCartAtCounter, {500, 690});
  wait(1.3);
  drag(kScannerHome, {400, 400}, 4);
  EXPECT_EQ(sprite("scanner").fileName(), "SV_ScannerOnTable.png");
  wait(0.2);  // on its way home
  drag(sprite("scanner").position(), {205, 650}, 10);
  EXPECT_EQ(count("SV_ScanSound.mp3"), 1u);
}

// A cart item let go before the conveyor goes back to the basket.
TEST_F(ShopViewTest, ACartItemLetGoBeforeTheConveyorGoesBack) {
  start();
  wait(0.5);
  buy(1, 1);
  checkout();
  drag(kCartAtCounter, {300, 950});
  wait(0.6);
  EXPECT_EQ(sprite("cart1").position(), kCartAtCounter);
  EXPECT_EQ(sprite("cart1").localZOrder(), 7);
}

// The exit pop-up opened during a drag swallows its lift: the drag ends when it opens, and after
// No the other fingers shop on.
TEST_F(ShopViewTest, TheExitPopUpInterruptsADragCleanly) {
  start();
  wait(0.5);
  touch(1, item(1, 1).position(), Phase::Down);
  frames(1);
  tap(playing().panel().backButton().position());
  ASSERT_TRUE(isExitShow);
  touch(1, {390, 300}, Phase::Up);  // lost to the pop-up
  frames(1);
  ExitPopUp* popUp = playing().panel().exitPopUp();
  ASSERT_NE(popUp, nullptr);
  wait(1);
  tap(popUp->convertToWorldSpace(popUp->noButton().position()));
  wait(0.5);
  ASSERT_FALSE(isExitShow);
  EXPECT_EQ(find("dragCopy"), nullptr);
  // Another finger than the lost one shops on.
  buy(1, 2);
  EXPECT_EQ(cartCount(), 1);
}

// Over many draws every price stays in its shop's range, and each range is used from end to end.
TEST_F(ShopViewTest, EveryDrawPricesEachShopWithinItsRange) {
  int lowest[kShops + 1], highest[kShops + 1];
  for (int shop = 1; shop <= kShops; ++shop) {
    lowest[shop] = 1000;
    highest[shop] = 0;
  }
  for (unsigned seed = 1; seed <= 12; ++seed) {
    vel::Random::seed(seed);
    const auto scene = SV::createScene();
    for (int shop = 1; shop <= kShops; ++shop)
      for (int k = 1; k <= kItems; ++k) {
        const int price = scenetest::named<vel::Sprite>(*scene, "item" + id(shop, k)).tag();
        ASSERT_TRUE(price >= kShopTable[shop].lowestPrice && price <= kShopTable[shop].highestPrice)
            << "seed " << seed << " item " << id(shop, k) << " costs " << price;
        lowest[shop] = std::min(lowest[shop], price);
        highest[shop] = std::max(highest[shop], price);
      }
  }
  // 180 draws a shop: the ends of a range of at most 151 values come up.
  for (int shop = 1; shop <= kShops; ++shop) {
    EXPECT_LE(lowest[shop], kShopTable[shop].lowestPrice + 5) << shop;
    EXPECT_GE(highest[shop], kShopTable[shop].highestPrice - 5) << shop;
  }
}

}  // namespace
