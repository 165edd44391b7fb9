// The games played in another language: what the host is asked to say, what is drawn, and what
// does not change with the language (store, host keys, screen names, typed names).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/files.h"
#include "engine/base/store.h"
#include "engine/base/translation.h"
#include "engine/nodes/label.h"
#include "engine/widgets/text_field.h"
#include "furniture/level_router.h"
#include "games/decoration/diary_decoration.h"
#include "games/level_table.h"
#include "games/pretend/love_calculator.h"
#include "games/pretend/shop_view.h"
#include "games/puzzles/tic_tac_toe.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;

class LanguagePlayTest : public scenetest::SceneFixture {
 protected:
  void TearDown() override {
    vel::Translation::instance().reset();
    SceneFixture::TearDown();
  }
  // The language a child's phone is set to, its table read from the project's resources.
  static void speak(const char* locale) {
    vel::Translation::instance().select(locale);
    ASSERT_EQ(vel::Translation::instance().language(), vel::languageOfLocale(locale));
  }
  void startLevel(int level) {
    const std::vector<LevelRow> rows = gameLevels();
    const auto row = std::find_if(rows.begin(), rows.end(), [level](const LevelRow& r) { return r.level == level; });
    ASSERT_NE(row, rows.end()) << level;
    whichVelmiraLevelSelected = level;
    director().runWithScene(row->create());
    frames(1);
  }
  std::vector<std::string> languageWarnings() const {
    std::vector<std::string> out;
    for (const std::string& w : logs.warnings)
      if (w.rfind("language:", 0) == 0) out.push_back(w);
    return out;
  }
  template <class T = vel::Label>
  static T& node(const std::string& name) { return scenetest::named<T>(director().runningScene(), name); }
};

TEST_F(LanguagePlayTest, EveryGameSpeaksTheChildsLanguage) {
  // Russian: an English text left over would stand out among the Cyrillic ones.
  for (const char* code : {"ru"}) {
    std::string error;
    const std::optional<vel::Translation::Table> table = vel::Translation::parse(
        vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/languages/" + code + ".json")
            .value_or(""),
        error);
    ASSERT_TRUE(table) << error;
    std::set<std::string> translations;
    for (const auto& [english, shown] : table->texts) translations.insert(shown);
    speak(code);
    size_t heard = 0;
    for (int level = 1; level <= 28; ++level) {
      resetGlobals();  // every first-visit instruction is due
      loadHostClassPath();
      host->clearCalls();
      startLevel(level);
      // The instructions come half a second in; the rest speak later or only when played.
      for (int frame = 0; frame < 45 && spoken().empty(); ++frame) frames(1);
      for (const std::string& said : spoken()) {
        ++heard;
        EXPECT_TRUE(translations.count(said)) << code << ", level " << level << ": \"" << said << "\"";
      }
    }
    EXPECT_GE(heard, 16u) << code;
    EXPECT_TRUE(languageWarnings().empty()) << languageWarnings().front();
  }
}

TEST_F(LanguagePlayTest, TheShopSpeaksAndDrawsSpanishAndKeepsItsKeys) {
  speak("es_ES.UTF-8");
  startLevel(Lvl_ShopView::kLevel.level);
  wait(0.4);
  EXPECT_TRUE(spoken().empty()) << "nothing before half a second";
  wait(0.2);
  ASSERT_EQ(spoken().size(), 1u);
  EXPECT_EQ(spoken().front(), "¡Bienvenido a mi tienda!");
  const std::vector<vel::RecordingHost::Call> screens = hostCalls("storeScreenName");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().args, std::vector<std::string>{"Shop"});
  EXPECT_EQ(vel::KeyValueStore::instance().getString("CLASSNAME"), "Shop");
  EXPECT_FALSE(vel::KeyValueStore::instance().getBool("rectads", true));

  vel::Label& total = node("scanTotal");
  EXPECT_EQ(total.text(), "Total- 0");
  EXPECT_EQ(total.shownText(), "Total: 0");
  EXPECT_LE(total.contentSize().width, 236);
}

TEST_F(LanguagePlayTest, TheLoveCalculatorDrawsGermanLabelsAndTheNamesAsTyped) {
  speak("de_DE.UTF-8");
  startLevel(Lvl_LoveCalculator::kLevel.level);
  auto& field = node<vel::TextField>("first_field");
  EXPECT_EQ(field.label().shownText(), "Name eingeben");
  EXPECT_EQ(field.placeholder(), "Enter Name");

  tap(Lvl_LoveCalculator::kFirstFieldPlace);
  director().textInput("wwwwwwwwwwwwwww");
  frames(1);
  EXPECT_EQ(field.string(), "WWWWWWWWWWWWWWW");
  EXPECT_EQ(field.label().shownText(), "WWWWWWWWWWWWWWW");
  // In the field's 400 x 50 text area, clear of the Boy button beside it.
  const vel::Rect drawn = field.label().boundingBox();
  EXPECT_GE(drawn.minX(), 0);
  EXPECT_LE(drawn.maxX(), 400);
  EXPECT_LT(field.convertToWorldSpace({drawn.maxX(), 0}).x, 590 - 95 / 2.f);

  // Every label the game drew itself is German, inside the screen's 768 units.
  std::set<std::string> shown;
  for (const auto& child : layer<Lvl_LoveCalculator>()->children())
    if (auto* l = dynamic_cast<vel::Label*>(child.get()); l && l->position().x < 768) {
      shown.insert(l->shownText());
      const vel::Rect box = l->boundingBox();
      EXPECT_GE(box.minX(), 0) << l->shownText();
      EXPECT_LE(box.maxX(), 768) << l->shownText();
    }
  EXPECT_TRUE(shown.count("Erster Name"));
  EXPECT_TRUE(shown.count("Zweiter Name"));
}

TEST_F(LanguagePlayTest, TicTacToeAnnouncesTheWinnerInFrenchInsideTheScreen) {
  speak("fr_FR.UTF-8");
  is1v1 = true;  // two players: the test plays both
  startLevel(TicTacToe::kLevel.level);
  // Cross takes the top row; circle the two cells below its first two.
  const Vec2 cells[] = {{118, 826}, {106, 581}, {349, 824}, {359, 588}, {618, 830}};
  for (Vec2 cell : cells) {
    tap(cell);
    wait(0.3);
  }
  vel::Label& result = node("result");
  EXPECT_EQ(result.text(), "Player 1 wins - cross");
  EXPECT_EQ(result.shownText(), "Le joueur 1 gagne - croix !");
  EXPECT_EQ(logCount("Win Horizontal"), 1u) << "the log stays English";
  // Its widest moment, grown to 1.1, still inside the 768 units of the screen.
  const float widest = result.contentSize().width * 1.1f;
  EXPECT_LE(384 + widest / 2, 768);
  EXPECT_GE(384 - widest / 2, 0);
}

TEST_F(LanguagePlayTest, TheDiaryNameFitsItsAreaInEveryLanguage) {
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    speak(locale);
    startLevel(Lvl_DiaryDecoration::kLevel.level);
    auto& field = node<vel::TextField>("nameField");
    tap(Lvl_DiaryDecoration::kNamePlace);
    director().textInput("wwwwwwww");
    frames(1);
    EXPECT_EQ(field.string(), "WWWWWWWW");
    const vel::Rect drawn = field.label().boundingBox();
    EXPECT_GE(drawn.minX(), 0) << locale;
    EXPECT_LE(drawn.maxX(), 320) << locale;
  }
}

}  // namespace
