// The shop's checkout in Russian: prompts and totals drawn in the child's language and inside
// their places, while the game still reads its own English (the prompt, the amount typed).
#include <gtest/gtest.h>

#include <string>

#include "engine/base/translation.h"
#include "tests/games/pretend/shop_view_fixture.h"

namespace {

using namespace shoptest;

class ShopPaymentLanguageTest : public ShopViewTest {
 protected:
  void SetUp() override {
    ShopViewTest::SetUp();
    vel::Translation::instance().select("ru_RU.UTF-8");
  }
  void TearDown() override {
    vel::Translation::instance().reset();
    ShopViewTest::TearDown();
  }
  // Inside the reader's screen: the reader is 380 wide at x 282, its sides 24 thick.
  static ::testing::AssertionResult onTheReader(const vel::Label& l) {
    const vel::Rect box = l.boundingBox();
    if (box.minX() >= 282 - 190 + 24 && box.maxX() <= 282 + 190 - 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << l.shownText() << " spans " << box.minX() << " to " << box.maxX();
  }
};

TEST_F(ShopPaymentLanguageTest, CardPromptsAndTotalsAreRussianAndTheGameStillPays) {
  const int total = shopAndScan(3);
  EXPECT_EQ(label("scanTotal").shownText(), "Итого: " + std::to_string(total));
  chooseCard();
  wait(0.5);
  EXPECT_EQ(spoken().back(), "Проведи картой, введи 4 цифры и правильную сумму");
  vel::Label& prompt = label("prompt");
  EXPECT_EQ(prompt.text(), "Swipe Card");
  EXPECT_EQ(prompt.shownText(), "Проведи картой");
  EXPECT_TRUE(onTheReader(prompt));

  swipeCard();
  EXPECT_EQ(prompt.shownText(), "Введи ПИН") << "the prompt moved on: the game compared its English";
  enter();  // no PIN yet
  EXPECT_EQ(prompt.shownText(), "Неверный ПИН");
  EXPECT_TRUE(onTheReader(prompt));
  wait(1.1);
  typeNumber("1234");
  enter();
  EXPECT_EQ(prompt.shownText(), "Введи сумму");
  EXPECT_TRUE(onTheReader(prompt));
  typeNumber(std::to_string(total));
  enter();
  wait(2);
  EXPECT_TRUE(successShown()) << "the amount typed is read as it always was";
}

TEST_F(ShopPaymentLanguageTest, TheCashTotalIsRussianOnItsPlate) {
  const int total = shopAndScan(2);
  chooseCash();
  wait(0.6);
  vel::Label& cash = label("cashTotal");
  EXPECT_EQ(cash.text(), "Total Pay-" + std::to_string(total) + "$");
  EXPECT_EQ(cash.shownText(), "К оплате: " + std::to_string(total) + "$");
  // The plate is 380 wide at x 375.
  EXPECT_GE(cash.boundingBox().minX(), 375 - 190);
  EXPECT_LE(cash.boundingBox().maxX(), 375 + 190);
}

}  // namespace
