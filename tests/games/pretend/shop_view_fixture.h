#pragma once
// Plays the shop through real touches: shelf to basket, basket to conveyor, the scanner over
// the scan spot, then the pay choice. Nodes are found by name through the scene's tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "games/pretend/shop_view.h"
#include "tests/games/game_scene_fixture.h"

namespace shoptest {

using vel::Vec2;
using SV = Lvl_ShopView;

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
  static vel::Node* find(const std::string& name) { return game() ? findIn(*game(), name) : nullptr; }
  static vel::Sprite& sprite(const std::string& name) {
    auto* s = dynamic_cast<vel::Sprite*>(find(name));
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }
  static vel::Label& label(const std::string& name) {
    auto* l = dynamic_cast<vel::Label*>(find(name));
    EXPECT_NE(l, nullptr) << name;
    return *l;
  }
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
    tap(SV::kCheckoutPress);
    wait(0.1);
  }
  // One cart item onto the conveyor and through the scanner into the bag.
  void scanOne() {
    drag(SV::kCartAtCounter, {500, 690});
    wait(1.3);
    drag(SV::kScannerHome, {205, 650}, 10);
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
    tap(SV::kCardButton);
    wait(0.6);
  }
  void chooseCash() {
    tap(SV::kCashButton);
    wait(0.6);
  }
  void swipeCard() {
    drag(SV::kCardPlace, {300, 800}, 10);
    wait(1.1);
  }
  void key(int k) { tap(SV::keyPlace(k)); }
  void typeNumber(const std::string& digits) {
    for (char c : digits) key(c == '0' ? 11 : c - '0');
  }
  void enter() { key(12); }
  void payCash(int amount) {
    for (int piece : {4, 3, 2, 1, 7, 6, 5}) {
      const auto& p = SV::kMoney[static_cast<size_t>(piece)];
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
    return find("successPanel") && find("successPanel")->scale() == 1 && find("replay")->scale() == 1 &&
           find("levelList")->scale() == 1;
  }
};

}  // namespace shoptest
