#pragma once
// Plays the shop through real touches: shelf to basket, basket to conveyor, the scanner over
// the scan spot, then the pay choice. Nodes are found by name through the scene's tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "games/pretend/shop_view.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace shoptest {

using vel::Vec2;
using SV = Lvl_ShopView;

// What the child sees at the shop: the shops' price ranges, the places of the buttons, the
// counter and the payment, the money and the keypad.
inline constexpr int kShops = 7;
inline constexpr int kItems = 15;
inline constexpr int kCartCapacity = 21;
struct PriceRange {
  int lowestPrice, highestPrice;
};
inline constexpr PriceRange kShopTable[kShops + 1] = {{},         {10, 50},  {10, 50},  {50, 100},
                                                      {100, 200}, {150, 300}, {50, 100}, {50, 100}};
inline constexpr Vec2 kCheckoutShown{385, 1600};
inline constexpr Vec2 kCheckoutPress{400, 1296};
inline constexpr Vec2 kNextPage{667, 202};
inline constexpr Vec2 kPreviousPage{104, 202};
inline constexpr Vec2 kBasket{386, 324};
inline constexpr Vec2 kCartAtCounter{530, 1009};
inline constexpr Vec2 kScannerHome{163, 221};
inline constexpr Vec2 kScanWait{108, 688};
inline constexpr Vec2 kCardPlace{566, 328};
inline constexpr Vec2 kCashButton{370, 774};
inline constexpr Vec2 kCardButton{380, 598};
inline constexpr Vec2 kReplayButton{480, 620};
inline constexpr Vec2 kLevelListButton{290, 620};
inline constexpr Vec2 kMiddle{384, 683};
inline constexpr uint8_t kDimmedButton = 155;
struct Money {
  int value;
  Vec2 pile, place;
};
// Notes 1 to 4, coins 5 to 7.
inline constexpr Money kMoney[8] = {{},
                                    {10, {260, 1150}, {105, 310}},
                                    {20, {260, 1020}, {290, 310}},
                                    {50, {260, 890}, {480, 310}},
                                    {100, {260, 760}, {660, 310}},
                                    {1, {570, 1160}, {200, 545}},
                                    {2, {570, 990}, {380, 545}},
                                    {5, {570, 820}, {560, 545}}};
// Keys 1 to 12, row by row in three columns.
constexpr Vec2 keyPlace(int key) {
  constexpr float xs[] = {150, 270, 390};
  constexpr float ys[] = {800, 715, 630, 545};
  return {xs[(key - 1) % 3], ys[(key - 1) / 3]};
}

inline vel::Node* findIn(const vel::Node& root, const std::string& name) {
  for (const auto& child : root.children()) {
    if (child->name() == name) return child.get();
    if (vel::Node* n = findIn(*child, name)) return n;
  }
  return nullptr;
}

class ShopViewTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 5;
    director().runWithScene(SV::createScene());
    frames(1);
  }
  static SV* game() { return layer<SV>(); }
  // The running game for a test that needs it: none fails the test.
  static SV& playing() { return running<SV>(); }
  static vel::Node* find(const std::string& name) { return game() ? findIn(playing(), name) : nullptr; }
  static vel::Sprite& sprite(const std::string& name) { return scenetest::named<vel::Sprite>(game(), name); }
  static vel::Label& label(const std::string& name) { return scenetest::named<vel::Label>(game(), name); }
  static std::string id(int shop, int k) { return std::to_string(shop) + "_" + std::to_string(k); }
  static vel::Sprite& item(int shop, int k) { return sprite("item" + id(shop, k)); }
  static int cartCount() {
    int n = 0;
    while (find("cart" + std::to_string(n + 1))) ++n;
    return n;
  }

  // A finger down at `from`, moved there in `steps` frames, and up.
  void drag(Vec2 from, Vec2 to, int steps = 8, int finger = 0) {
    touch(finger, from, Phase::Down);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      touch(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), Phase::Move);
      frames(1);
    }
    touch(finger, to, Phase::Up);
    frames(1);
  }
  enum class Phase { Down, Move, Up };
  static void touch(int finger, Vec2 p, Phase phase) {
    const vel::TouchPoint point{finger, p};
    if (phase == Phase::Down) director().touchesBegan({&point, 1});
    if (phase == Phase::Move) director().touchesMoved({&point, 1});
    if (phase == Phase::Up) director().touchesEnded({&point, 1});
  }

  // Drags shelf item k of the shop shown into the basket; returns its price.
  int buy(int shop, int k) {
    const int price = item(shop, k).tag();
    drag(item(shop, k).position(), {390, 300});
    wait(0.3);
    return price;
  }
  // The sign comes down within 0.5 s of the first item.
  void checkout() {
    wait(0.5);
    tap(kCheckoutPress);
    wait(0.1);
  }
  // One cart item onto the conveyor and through the scanner into the bag.
  void scanOne() {
    drag(kCartAtCounter, {500, 690});
    wait(1.3);
    drag(kScannerHome, {205, 650}, 10);
    wait(1.4);
  }
  void scanAll(int n) {
    for (int i = 0; i < n; ++i) scanOne();
    wait(1.6);
  }
  // From the first shelf: items 1 to n of the bakery, through the counter to the pay choice.
  int shopAndScan(int n) {
    start();
    wait(1);
    int total = 0;
    for (int k = 1; k <= n; ++k) total += buy(1, k);
    checkout();
    scanAll(n);
    return total;
  }
  void chooseCard() {
    tap(kCardButton);
    wait(0.6);
  }
  void chooseCash() {
    tap(kCashButton);
    wait(0.6);
  }
  void swipeCard() {
    drag(kCardPlace, {300, 800}, 10);
    wait(1.1);
  }
  void key(int k) { tap(keyPlace(k)); }
  void typeNumber(const std::string& digits) {
    for (char c : digits) key(c == '0' ? 11 : c - '0');
  }
  void enter() { key(12); }
  void payCash(int amount) {
    for (int piece : {4, 3, 2, 1, 7, 6, 5}) {
      const auto& p = kMoney[piece];
      while (amount >= p.value) {
        drag(p.pile, p.place, 10);
        wait(0.8);
        amount -= p.value;
      }
    }
  }
  std::vector<std::string> spoken() const {
    std::vector<std::string> out;
    for (const auto& call : hostCalls("PlayTextToSpeech")) out.push_back(call.args.at(0));
    return out;
  }
  bool said(const std::string& line) const {
    const auto lines = spoken();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static bool successShown() {
    return find("successPanel") && find("replay") && find("levelList") && find("successPanel")->scale() == 1 &&
           find("replay")->scale() == 1 && find("levelList")->scale() == 1;
  }
};

}  // namespace shoptest
