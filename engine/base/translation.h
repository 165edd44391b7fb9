#pragma once
// The child's language. Every text the child hears or sees is written in English in the code and
// looked up, as it is said or drawn, in the chosen language's table "languages/<code>.json" (keyed
// by that English text). English itself needs no table: its texts pass through untouched.
//
// A table is a JSON object: {"language": "es", "voice": "es", "texts": {"English": "...", ...}}.
// Keys holding "%d" (and "%%" for a percent sign) match texts with numbers in those places, so
// "Total- 12" is said through "Total- %d".
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Marks a text the child hears or sees. It is the text itself; the test of the tables finds every
// marked text in the code and asks each table for it.
#define VEL_TEXT(english) english

namespace vel {

// The language of a locale name ("es_ES.UTF-8", "pt-BR", "de"): its two or three lower-case
// letters; "en" for English, for "C" and "POSIX" (with or without a code set) and for nothing.
// Anything that is no language code comes back as it is, to be refused by select().
std::string languageOfLocale(std::string_view locale);

// The locale the desktop speaks: the --lang value, else the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty (null: unset). Empty when none is.
std::string desktopLocale(std::string_view flag, const char* lcAll, const char* lcMessages, const char* lang);

class Translation {
 public:
  static Translation& instance();
  static constexpr const char* kFolder = "languages/";

  struct Table {
    std::string language;  // the file's own code
    std::string voice;     // the desktop synthesizer's voice for it
    std::unordered_map<std::string, std::string> texts;
  };
  // A table from a file's text; nullopt with a one-line reason for anything else.
  static std::optional<Table> parse(std::string_view json, std::string& error);

  // Chooses the language of `locale` (see languageOfLocale). Its table is read through the
  // search folders the first time a text is asked for; a language without a usable table means
  // English, with one warning.
  void select(std::string_view locale);
  // Uses `table` at once (tests, tools).
  void use(Table table);
  // English again.
  void reset();

  // "en", or the code of the table in use.
  const std::string& language();
  // The synthesizer voice: "en" for English.
  const std::string& voice();
  bool isEnglish() { return language() == "en"; }

  // `english` in the chosen language. English, texts without letters (numbers, "$", "&") and
  // the empty text come back unchanged; a text the table lacks stays English, with one warning.
  std::string translate(std::string_view english);

 private:
  struct Pattern {
    std::vector<std::string> pieces;  // the literal text around each number
    std::string translated;           // printf-style, "%d" and "%%"
  };
  void load();
  std::optional<std::string> matchPattern(std::string_view text) const;

  std::string wanted_ = "en";
  bool loaded_ = true;
  Table table_{"en", "en", {}};
  std::vector<Pattern> patterns_;
};

}  // namespace vel
