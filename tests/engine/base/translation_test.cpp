#include "engine/base/translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/files.h"
#include "tests/engine/base/test_support.h"

namespace vel {
namespace {

TEST(LanguageOfLocale, ReadsTheLanguageOfEveryLocaleForm) {
  struct Case {
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"es_ES.UTF-8", "es"}, {"pt-BR", "pt"},   {"pt_BR", "pt"},       {"de", "de"},       {"FR_fr", "fr"},
      {"ru_RU.KOI8-R", "ru"}, {"sr@latin", "sr"}, {"en_GB.UTF-8", "en"}, {"C", "en"},        {"POSIX", "en"},
      {"C.UTF-8", "en"},      {"", "en"},         {"/x", "/x"},      {"es/../../etc", "es/"},
  };
  for (const Case& c : cases) EXPECT_EQ(languageOfLocale(c.locale), c.language) << c.locale;
}

TEST(DesktopLocale, FlagThenLcAllThenLcMessagesThenLang) {
  struct Case {
    const char* flag;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* chosen;
  };
  const Case cases[] = {
      {"fr", "de_DE", "es_ES", "ru_RU", "fr"},
      {"", "de_DE", "es_ES", "ru_RU", "de_DE"},
      {"", nullptr, "es_ES", "ru_RU", "es_ES"},
      {"", "", "es_ES", "ru_RU", "es_ES"},  // set but empty counts as unset
      {"", nullptr, nullptr, "ru_RU", "ru_RU"},
      {"", "", "", "pt_BR", "pt_BR"},
      {"", nullptr, nullptr, nullptr, ""},
      {"", "C", "es_ES", "ru_RU", "C"},  // C in LC_ALL wins and means English
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktopLocale(c.flag, c.lcAll, c.lcMessages, c.lang), c.chosen)
        << c.flag << " " << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-");
}

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Translation::instance().reset();
    Files::instance().setResourceRoot(dir.path() + "/");
    std::filesystem::create_directories(dir.file("languages"));
  }
  void TearDown() override {
    Translation::instance().reset();
    Files::instance().setResourceRoot({});
  }
  void writeTable(const std::string& code, const std::string& json) {
    std::ofstream(dir.file("languages/" + code + ".json")) << json;
  }
  static std::string tr(std::string_view s) { return Translation::instance().translate(s); }

  test::TempDir dir;
  test::LogRecorder log;
};

constexpr char kSpanish[] = R"({"language": "es", "voice": "es", "texts": {
  "Welcome To My Shop": "¡Bienvenido a mi tienda!",
  "Total- %d": "Total: %d",
  "Total Pay-%d$": "A pagar: %d$",
  "%d%%": "%d %%",
  "Empty": "",
  "Wrong Pin": 7,
  "Swipe Card": "Pasa %d tarjetas"
}})";

TEST_F(TranslationTest, TextsNumbersAndPercentSignsInTheChosenLanguage) {
  writeTable("es", kSpanish);
  Translation::instance().select("es_ES.UTF-8");
  EXPECT_EQ(Translation::instance().language(), "es");
  log.warnings.clear();  // the table's own unusable entries
  EXPECT_EQ(Translation::instance().voice(), "es");
  EXPECT_EQ(tr("Welcome To My Shop"), "¡Bienvenido a mi tienda!");
  EXPECT_EQ(tr("Total- 0"), "Total: 0");
  EXPECT_EQ(tr("Total- 1250"), "Total: 1250");
  EXPECT_EQ(tr("Total Pay-37$"), "A pagar: 37$");
  EXPECT_EQ(tr("75%"), "75 %");
  // Numbers, signs and nothing at all are no language: as they are, without a word.
  for (const char* plain : {"", "$", "&", "12", " * * *", "0 $"}) EXPECT_EQ(tr(plain), plain);
  // Near misses of a numbered key are not it.
  for (const char* near : {"Total- ", "Total- x", "Total- 12 more"}) EXPECT_EQ(tr(near), near);
  EXPECT_EQ(log.warnings.size(), 3u);  // one for each near miss
}

TEST_F(TranslationTest, AMissingOrUnusableEntryStaysEnglishWithOneWarningEach) {
  writeTable("es", kSpanish);
  Translation::instance().select("es");
  Translation::instance().language();
  ASSERT_EQ(log.warnings.size(), 1u) << "one line for the table's unusable entries";
  EXPECT_NE(log.warnings[0].find("3 entries"), std::string::npos) << log.warnings[0];
  log.warnings.clear();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tr("Tap on tile"), "Tap on tile");
    EXPECT_EQ(tr("Empty"), "Empty");
    EXPECT_EQ(tr("Wrong Pin"), "Wrong Pin");
    EXPECT_EQ(tr("Swipe Card"), "Swipe Card");  // its translation lost the number
  }
  ASSERT_EQ(log.warnings.size(), 4u);
  EXPECT_NE(log.warnings[0].find("\"Tap on tile\""), std::string::npos) << log.warnings[0];
}

TEST_F(TranslationTest, EnglishAndTheCLocaleSpeakEnglishSilently) {
  writeTable("es", kSpanish);
  for (const char* locale : {"", "C", "POSIX", "C.UTF-8", "en", "en_US.UTF-8"}) {
    Translation::instance().select(locale);
    EXPECT_TRUE(Translation::instance().isEnglish()) << locale;
    EXPECT_EQ(Translation::instance().voice(), "en");
    EXPECT_EQ(tr("Welcome To My Shop"), "Welcome To My Shop");
    EXPECT_EQ(tr("Total- 3"), "Total- 3");
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(TranslationTest, AnUnknownOrBrokenLanguageIsEnglishWithOneWarning) {
  writeTable("fr", "{\"language\": \"fr\", \"texts\": {}}");  // no voice
  writeTable("de", "not json");
  std::filesystem::create_directories(dir.file("languages/it.json"));  // a folder, not a file
  for (const char* locale : {"xx_XX.UTF-8", "fr_FR", "de_DE", "it_IT", "x/../etc/passwd", "esperanto"}) {
    log.warnings.clear();
    Translation::instance().select(locale);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tr("Welcome To My Shop"), "Welcome To My Shop") << locale;
    EXPECT_TRUE(Translation::instance().isEnglish()) << locale;
    EXPECT_EQ(log.warnings.size(), 1u) << locale;
  }
}

}  // namespace
}  // namespace vel
