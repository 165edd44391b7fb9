#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "furniture/hint.h"
#include "menus/install_menus.h"
#include "furniture/menu_scenes.h"
#include "menus/level_screen.h"
#include "tests/games/pretend/shop_view_fixture.h"

namespace {

using namespace shoptest;

class ShopPaymentTest : public ShopViewTest {
 protected:
  // Card chosen, swiped and through the reader's flight.
  int toCard(int items) {
    const int total = shopAndScan(items);
    chooseCard();
    swipeCard();
    return total;
  }
  static std::string promptText() { return label("prompt").text(); }
  static std::string entryText() { return label("entry").text(); }
};

TEST_F(ShopPaymentTest, AFullPurchaseByCardEndsOnTheSuccessPanelAndReplays) {
  const int total = shopAndScan(3);
  EXPECT_EQ(label("scanTotal").text(), "Total- " + std::to_string(total));
  chooseCard();
  ASSERT_NE(find("cardView"), nullptr);
  EXPECT_EQ(label("cardTotal").text(), std::to_string(total));
  EXPECT_EQ(promptText(), "Swipe Card");
  wait(0.5);
  EXPECT_EQ(spoken().back(), "Swipe Your Card And Enter 4 Digit Password And Correct Amount");
  wait(1);
  EXPECT_EQ(playing().hints().hand().position(), kCardPlace);
  wait(2.6);  // pressed for 0.5 s, then 2 s on the way to the reader
  EXPECT_EQ(playing().hints().hand().position(), Vec2(460, 894));

  // Keys before the swipe do nothing.
  key(1);
  EXPECT_EQ(entryText(), "");
  swipeCard();
  EXPECT_EQ(count("CardSwipeSound.mp3"), 1u);
  EXPECT_EQ(promptText(), "Enter Pin");
  EXPECT_EQ(label("prompt").position(), Vec2(263, 1000));
  EXPECT_EQ(sprite("card").position(), Vec2(544, 684));

  typeNumber("9021");
  EXPECT_EQ(entryText(), " * * * *");
  EXPECT_EQ(label("entry").scale(), 2);
  wait(1.1);
  EXPECT_EQ(playing().hints().hand().position(), keyPlace(12));
  enter();
  EXPECT_EQ(promptText(), "Enter Amount");
  EXPECT_EQ(entryText(), "");

  typeNumber(std::to_string(total));
  EXPECT_EQ(entryText(), std::to_string(total));
  EXPECT_EQ(label("entry").scale(), 1);
  EXPECT_EQ(count("SwipeMachineKeySound.mp3"), 5u + std::to_string(total).size());
  enter();
  EXPECT_FALSE(successShown());
  wait(0.5);
  EXPECT_EQ(sprite("paymentSuccess").scale(), 1);
  wait(0.6);
  EXPECT_TRUE(successShown());
  EXPECT_EQ(spoken().back(), "Payment Complete. Thankyou Visit again");
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u) << "the paid order's celebration";
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);

  // Keys are done with.
  key(12);
  EXPECT_EQ(count("SV_WrongPin.mp3"), 0u);

  SV* const first = game();
  tap(kReplayButton);
  tap(kLevelListButton);  // one way out only
  wait(0.8);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_EQ(cartCount(), 0);
}

TEST_F(ShopPaymentTest, AFullPurchaseInCashEndsOnTheSuccessPanel) {
  const int total = shopAndScan(2);
  chooseCash();
  ASSERT_NE(find("cashView"), nullptr);
  EXPECT_EQ(label("cashTotal").text(), "Total Pay-" + std::to_string(total) + "$");
  wait(1.5);
  EXPECT_EQ(playing().hints().hand().position(), kMoney[1].pile);
  wait(2.6);
  EXPECT_EQ(playing().hints().hand().position(), Vec2(384, 439)) << "the note's way to the places";

  payCash(total);
  wait(0.3);
  EXPECT_EQ(label("cashTotal").text(), "Total Pay-0$");
  // The places paid onto are filled in; the others stay faint.
  int left = total;
  size_t pieces = 0;
  for (int piece : {4, 3, 2, 1, 7, 6, 5}) {
    const int value = kMoney[piece].value;
    EXPECT_EQ(sprite("place" + std::to_string(piece)).opacity(), left >= value ? 255 : 60) << piece;
    pieces += static_cast<size_t>(left / value);
    left %= value;
  }
  EXPECT_EQ(count("SVCoinsSound.mp3"), pieces) << "one for each piece laid down";
  // Each piece's coins over the middle, and the paid order's celebration there too.
  size_t coins = 0;
  for (const auto& b : bursts()) coins += b.is("Coin.plist") && b.at == kMiddle ? 1 : 0;
  EXPECT_EQ(coins, pieces);
  const auto big = burstsOf("LevelCompleteParticle.plist");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].at, kMiddle);
  EXPECT_TRUE(successShown());
  EXPECT_EQ(spoken().back(), "Payment Complete. Thankyou Visit again");
}

TEST_F(ShopPaymentTest, TheLevelListButtonLeadsToTheLevelScreen) {
  installMenus();
  const int total = shopAndScan(1);
  chooseCash();
  payCash(total);
  wait(0.3);
  ASSERT_TRUE(successShown());
  tap(kLevelListButton);
  wait(0.8);
  EXPECT_EQ(game(), nullptr);
  EXPECT_NE(layer<LevelScreen>(), nullptr);
  MenuScenes::setLevelScreenFactory({});
  MenuScenes::setMainScreenFactory({});
}

TEST_F(ShopPaymentTest, ANoteTooLargeForTheRemainderStaysPut) {
  const int total = shopAndScan(1);  // a bakery price: 10 to 50
  chooseCash();
  const auto& hundred = kMoney[4];
  drag(hundred.pile, hundred.place, 10);
  EXPECT_EQ(sprite("money").position(), hundred.pile);
  EXPECT_EQ(label("cashTotal").text(), "Total Pay-" + std::to_string(total) + "$");
  EXPECT_EQ(sprite("place4").opacity(), 60);

  // Ready at once for the next piece. Dropped on another piece's place, it is not taken and
  // flies back to its pile.
  const auto& ten = kMoney[1];
  drag(ten.pile, kMoney[2].place, 10);
  EXPECT_EQ(sprite("money").fileName(), "SV_CashNote1.png");
  EXPECT_EQ(label("cashTotal").text(), "Total Pay-" + std::to_string(total) + "$");
  EXPECT_EQ(sprite("money").rotation(), 0);
  wait(0.6);
  EXPECT_EQ(sprite("money").position(), ten.pile);

  // Paying it off never goes below zero: pieces too large for what is left stay put.
  payCash(total);
  drag(kMoney[5].pile, kMoney[5].place, 10);
  EXPECT_EQ(label("cashTotal").text(), "Total Pay-0$");
}

TEST_F(ShopPaymentTest, ThreeDigitsAreAWrongPinAndTheCountStartsAgain) {
  toCard(1);
  typeNumber("123");
  enter();
  EXPECT_EQ(promptText(), "Wrong Pin");
  EXPECT_EQ(entryText(), "");
  // Typed at once, four digits are a whole new PIN.
  typeNumber("4567");
  EXPECT_EQ(entryText(), " * * * *");
  wait(1);
  EXPECT_EQ(promptText(), "Enter Pin");
  enter();
  EXPECT_EQ(promptText(), "Enter Amount");
  wait(1.2);
  EXPECT_EQ(promptText(), "Enter Amount") << "no late Enter Pin";

  // Clear empties the entry.
  typeNumber("12");
  key(10);
  EXPECT_EQ(entryText(), "");
}

TEST_F(ShopPaymentTest, AWrongAmountIsRefusedAndTheAmountTakesFourDigits) {
  const int total = toCard(2);
  typeNumber("0000");
  enter();
  for (const std::string& wrong : {std::to_string(total + 1), "0" + std::to_string(total)}) {
    typeNumber(wrong);
    enter();
    EXPECT_EQ(promptText(), "Wrong Amount") << wrong;
    EXPECT_EQ(entryText(), "");
    wait(1.1);
    EXPECT_EQ(promptText(), "Enter Amount");
  }
  EXPECT_EQ(count("SV_WrongPin.mp3"), 2u);
  EXPECT_FALSE(successShown());

  typeNumber("98765");
  EXPECT_EQ(entryText(), "9876");
  key(10);
  typeNumber(std::to_string(total));
  enter();
  wait(1.1);
  EXPECT_TRUE(successShown());
}

// The first tap on the pay choice decides: a second one builds no second payment.
TEST_F(ShopPaymentTest, ThePayChoiceEndsOnItsFirstTap) {
  shopAndScan(1);
  tap(kCardButton);
  tap(kCashButton);
  tap(kCardButton);
  wait(1);
  ASSERT_NE(find("cardView"), nullptr);
  EXPECT_EQ(find("cashView"), nullptr);
  int views = 0;
  for (const auto& child : playing().children()) views += child->name() == "cardView";
  EXPECT_EQ(views, 1);
  EXPECT_EQ(sprite("cardButton").fileName(), "SV_CashCardSelectedRedBtn.png");
  EXPECT_EQ(sprite("cashButton").fileName(), "SV_CashCardUnSelectedYellowBTn.png");
}

// The card in its flight through the reader cannot be picked and swiped again.
TEST_F(ShopPaymentTest, ACardInItsFlightCountsAsSwiped) {
  shopAndScan(1);
  chooseCard();
  drag(kCardPlace, {300, 800}, 10);
  wait(0.2);
  drag(sprite("card").position(), {300, 800}, 6);
  wait(1.1);
  EXPECT_EQ(count("CardSwipeSound.mp3"), 1u);
  EXPECT_EQ(sprite("card").position(), Vec2(544, 684));
  EXPECT_EQ(promptText(), "Enter Pin");
}

}  // namespace
