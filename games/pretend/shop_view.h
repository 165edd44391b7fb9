#pragma once
// Level 5: a walk through seven pretend shops. Goods are dragged from the shelves into a basket
// (at most 21), the checkout puts each one on a conveyor to be scanned with a hand scanner, and
// the total is paid by card (swipe, any four-digit PIN, the exact amount) or with notes and
// coins dropped on their places. A paid order shows a success panel with replay and level list.
//
// Every price is drawn at construction and carried as the item sprite's tag (and the cart
// sprite's). One phase is active at a time and routes the touches. A drag belongs to the finger
// that started it; other fingers are ignored until it lifts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "furniture/level_scene.h"
#include "toolkit/one_based.h"

namespace vel {
class Label;
class Node;
class Sprite;
}  // namespace vel

class Lvl_ShopView : public LevelScene<Lvl_ShopView> {
 public:
  static constexpr LevelInfo kLevel{5, "Lvl_ShopView", "Shop"};

  static constexpr int kShops = 7;
  static constexpr int kItems = 15;  // per shop
  static constexpr int kCartCapacity = 21;
  static constexpr int kPieces = 7;  // notes 1-4, coins 5-7
  static constexpr int kKeys = 12;   // 1-9 digits, 10 clear, 11 zero, 12 Enter

  static constexpr int kDressShop = 4;
  static constexpr int kJewelleryShop = 5;

  // Shops in the order of the next-shop button (element 0 holds nothing).
  struct Shop {
    std::string_view itemPictures;  // "%s%d.png" with 1 to 15
    std::string_view background;
    int lowestPrice, highestPrice;   // inclusive
  };
  static constexpr std::array<Shop, kShops + 1> kShopTable{{
      {},
      {"SV_BakeryItem", "SV_BakeryBgBack.png", 10, 50},
      {"SV_CandyShopItem", "SV_CandyShopBg.png", 10, 50},
      {"SV_CosmeticShopItem", "SV-CosmeticBg.png", 50, 100},
      {"SV_DressShopItem", "SV_DressShopBackBg.png", 100, 200},
      {"SV_JewelleryShopItem", "SV_JewelleryShopBg.png", 150, 300},
      {"SV_FoodShopItem", "SV_FoodShopBg.png", 50, 100},
      {"SV_ToyShopItem", "SV_ToyShopBg.png", 50, 100},
  }};
  static std::string itemPicture(int shop, int k);

  // Notes and coins (element 0 holds nothing).
  struct Piece {
    std::string_view picture;
    int value;
    vel::Vec2 pile, place;
    bool note;
  };
  static constexpr std::array<Piece, kPieces + 1> kMoney{{
      {},
      {"SV_CashNote1.png", 10, {260, 1150}, {105, 310}, true},
      {"SV_CashNote2.png", 20, {260, 1020}, {290, 310}, true},
      {"SV_CashNote3.png", 50, {260, 890}, {480, 310}, true},
      {"SV_CashNote4.png", 100, {260, 760}, {660, 310}, true},
      {"SV_CashCoin1.png", 1, {570, 1160}, {200, 545}, false},
      {"SV_CashCoin2.png", 2, {570, 990}, {380, 545}, false},
      {"SV_CashCoin3.png", 5, {570, 820}, {560, 545}, false},
  }};
  // Three columns, four rows, filled row by row.
  static constexpr vel::Vec2 keyPlace(int key) {
    constexpr float xs[] = {150, 270, 390};
    constexpr float ys[] = {800, 715, 630, 545};
    return {xs[(key - 1) % 3], ys[(key - 1) / 3]};
  }

  static constexpr vel::Rect kBasketDrop{220, 150, 350, 300};
  static constexpr vel::Rect kConveyorDrop{250, 610, 500, 150};
  static constexpr vel::Rect kScanSpot{70, 660, 70, 60};
  static constexpr vel::Vec2 kBasketPlace{386, 324};
  static constexpr vel::Vec2 kCheckoutShown{385, 1600};
  static constexpr vel::Vec2 kCheckoutPress{400, 1296};
  static constexpr vel::Vec2 kNextPage{667, 202};
  static constexpr vel::Vec2 kPreviousPage{104, 202};
  static constexpr vel::Vec2 kCartAtCounter{530, 1009};
  static constexpr vel::Vec2 kScannerHome{163, 221};
  static constexpr vel::Vec2 kScanWait{108, 688};
  static constexpr vel::Vec2 kCardPlace{566, 328};
  static constexpr vel::Vec2 kCashButton{370, 774};
  static constexpr vel::Vec2 kCardButton{380, 598};
  static constexpr vel::Vec2 kReplayButton{480, 620};
  static constexpr vel::Vec2 kLevelListButton{290, 620};
  static constexpr uint8_t kDimmedButton = 155;

  // Shows the current shop (background, front, shelf layout) at page 1.
  void ChangeShop();
  // Shows the items of the current page and sets the page buttons.
  void ChangeItem();
  // The hand hint for the phase and hint state.
  void CallHint();
  // Leaves the shelves for the counter.
  void ScannerCounter();
  void CashOrCardPopUp();
  void CardView();
  void CashView();
  // The pictures each page loads when it opens, prepared during the wait before it.
  static std::vector<std::string> scanningPictures();
  static std::vector<std::string> payChoicePictures();
  static std::vector<std::string> cardViewPictures();
  static std::vector<std::string> cashViewPictures();

  void update(float dt) override;

 protected:
  bool build() override;
  void onTouchBegan(const std::vector<LayerTouch>& touches) override;
  void onTouchMoved(const std::vector<LayerTouch>& touches) override;
  void onTouchEnded(const std::vector<LayerTouch>& touches) override;

 private:
  enum class Phase { Shopping, Scanning, PayChoice, Card, Cash, Paid };
  // Where a cart item is: only one in the basket can be taken to the conveyor.
  enum class CartPlace { Basket, Belt, Bag };
  static constexpr int kNoFinger = -1000;

  struct ShelfItem {
    vel::Sprite* item = nullptr;
    vel::Sprite* priceTag = nullptr;
    vel::Label* price = nullptr;
    vel::Label* dollar = nullptr;
    vel::Sprite* hanger = nullptr;  // shop 4 only
  };
  // Hidden at scale 0 until the order is paid.
  struct SuccessNodes {
    vel::Sprite* dimmer = nullptr;
    vel::Sprite* panel = nullptr;
    vel::Sprite* text = nullptr;
    vel::Sprite* replay = nullptr;
    vel::Sprite* levelList = nullptr;
  };

  // --- construction ---
  void buildFixedNodes();
  void buildShelves();
  // Which page of the current shop shows item k.
  int pageOf(int k) const;
  void buildScannerSet();
  vel::Label& makeLabel(vel::Node& parent, const std::string& text, const std::string& font, float size,
                        vel::Vec2 at, int z = 0);
  SuccessNodes buildSuccessNodes(vel::Node& view);

  // --- touches, by phase ---
  void began(const LayerTouch& t);
  void moved(const LayerTouch& t);
  void ended(const LayerTouch& t);
  void shoppingBegan(const LayerTouch& t);
  void scanningBegan(const LayerTouch& t);
  void scanningMoved(vel::Vec2 p);
  void scanningEnded();
  void payChoiceBegan(vel::Vec2 p);
  void cardBegan(const LayerTouch& t);
  void cardMoved(vel::Vec2 p);
  void cashBegan(const LayerTouch& t);
  void cashMoved(vel::Vec2 p);
  void cashEnded();
  void paidBegan(vel::Vec2 p);

  // --- shopping ---
  void pick(int k, const LayerTouch& t);
  void drop();
  void putInCart();
  void sendCopyBack();
  vel::Sprite& shelfSprite(int k) const { return *shelves_[shop_][k].item; }

  // --- scanning ---
  int cartItemAt(vel::Vec2 p) const;
  void ontoConveyor(int k);
  void scan();

  // --- payment ---
  void choose(bool card);
  void swipe();
  void pressKey(int key);
  // Shows `text` on the card reader; with `then`, shows that `after` seconds later unless
  // another prompt has come meanwhile.
  void prompt(const std::string& text, const std::string& then = {}, float after = 0);
  void cardPaid();
  void pickMoney(int piece);
  void placeMoney(int piece);
  void paid();
  void leaveTo(bool replay);

  // The line spoken `delay` seconds from now (one slot: a newer line replaces it).
  void say(const std::string& text, float delay);
  void hintAfter(float delay);
  void hold(int finger) { holder_ = finger; }

  Phase phase_ = Phase::Shopping;
  bool scanningBegun_ = false;
  int shop_ = 1;
  int page_ = 1;
  OneBased<OneBased<int, kItems>, kShops> prices_{};
  OneBased<OneBased<ShelfItem, kItems>, kShops> shelves_{};
  // The finger of the drag, hold or pick in progress.
  int holder_ = kNoFinger;

  // shopping
  bool dragging_ = false;
  bool mayPick_ = true;
  int picked_ = 0;
  vel::Sprite* dragCopy_ = nullptr;
  OneBased<vel::Sprite*, kCartCapacity> cart_{};
  OneBased<CartPlace, kCartCapacity> cartPlace_{};
  int cartCount_ = 0;

  // scanning
  int current_ = 0;
  bool itemDragged_ = false;
  int waiting_ = 0;  // the cart item waiting at the scanner, 0 for none
  bool inProcess_ = false;
  bool scannerIdle_ = true;
  bool conveyorUsed_ = false;
  int scanned_ = 0;
  int total_ = 0;

  int hintState_ = 1;
  std::string message_;

  // payment
  bool choiceMade_ = false;
  bool cardSwiped_ = false;
  bool cardHeld_ = false;
  bool amountMode_ = false;
  int keyCount_ = 0;
  int remaining_ = 0;
  bool holdingMoney_ = false;
  int heldPiece_ = 0;
  bool leaving_ = false;
  vel::Rect swipeTarget_;

  // fixed nodes
  vel::Sprite* background_ = nullptr;
  vel::Sprite* nextShop_ = nullptr;
  vel::Sprite* checkout_ = nullptr;
  vel::Sprite* basket_ = nullptr;
  vel::Sprite* nextPage_ = nullptr;
  vel::Sprite* previousPage_ = nullptr;
  vel::Sprite* front_ = nullptr;
  vel::Sprite* gate_ = nullptr;

  // scanner set
  std::vector<vel::Node*> scannerSet_;
  vel::Sprite* light_ = nullptr;
  vel::Sprite* conveyor_ = nullptr;
  vel::Sprite* bag_ = nullptr;
  vel::Sprite* scanner_ = nullptr;
  vel::Sprite* flash_ = nullptr;
  vel::Sprite* stopPlace_ = nullptr;
  vel::Label* itemPrice_ = nullptr;
  vel::Label* totalLabel_ = nullptr;

  // pay choice
  vel::Sprite* cashButton_ = nullptr;
  vel::Sprite* cashIcon_ = nullptr;
  vel::Sprite* cardButton_ = nullptr;
  vel::Sprite* cardIcon_ = nullptr;

  // card payment
  vel::Sprite* card_ = nullptr;
  OneBased<vel::Sprite*, kKeys> keys_{};
  vel::Label* prompt_ = nullptr;
  vel::Label* entry_ = nullptr;
  vel::Label* cardTotal_ = nullptr;
  vel::Sprite* successStamp_ = nullptr;

  // cash payment
  OneBased<vel::Sprite*, kPieces> piles_{};
  OneBased<vel::Sprite*, kPieces> places_{};
  vel::Sprite* money_ = nullptr;
  vel::Label* cashLabel_ = nullptr;

  SuccessNodes success_;
};
