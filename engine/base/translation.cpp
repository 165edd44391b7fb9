#include "engine/base/translation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"

namespace vel {
namespace {

constexpr size_t kMaxTableBytes = 1 << 20;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Any letter at all: ASCII ones, or any character beyond ASCII (every script's letters are).
bool hasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80; });
}

// Splits a printf-style key at its "%d"s; "%%" is a literal percent sign. Nullopt for a key
// with no number.
std::optional<std::vector<std::string>> piecesOf(std::string_view key) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '%' && i + 1 < key.size() && key[i + 1] == 'd') {
      pieces.emplace_back();
      ++i;
    } else if (key[i] == '%' && i + 1 < key.size() && key[i + 1] == '%') {
      pieces.back() += '%';
      ++i;
    } else {
      pieces.back() += key[i];
    }
  }
  if (pieces.size() < 2) return std::nullopt;
  return pieces;
}

size_t numberCount(std::string_view format) {
  std::optional<std::vector<std::string>> p = piecesOf(format);
  return p ? p->size() - 1 : 0;
}

// The format with its "%d"s replaced by `numbers` in order and "%%" by "%".
std::string fill(std::string_view format, const std::vector<std::string>& numbers) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      if (next < numbers.size()) out += numbers[next++];
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

std::string languageOfLocale(std::string_view locale) {
  // "language[_territory][.codeset][@modifier]", or a BCP 47 tag "language-Region".
  const size_t end = locale.find_first_of("_-.@");
  const std::string_view code = locale.substr(0, end);
  if (code.empty() || code == "C" || code == "POSIX") return "en";
  std::string out;
  for (char c : code) out += lower(c);
  return out;
}

std::string desktopLocale(std::string_view flag, const char* lcAll, const char* lcMessages, const char* lang) {
  if (!flag.empty()) return std::string(flag);
  for (const char* v : {lcAll, lcMessages, lang})
    if (v && *v) return v;
  return {};
}

Translation& Translation::instance() {
  static Translation t;
  return t;
}

std::optional<Translation::Table> Translation::parse(std::string_view text, std::string& error) {
  using nlohmann::json;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "is not a JSON object";
    return std::nullopt;
  }
  Table t;
  const auto language = doc.find("language");
  const auto voice = doc.find("voice");
  const auto texts = doc.find("texts");
  if (language == doc.end() || !language->is_string() || voice == doc.end() || !voice->is_string() ||
      texts == doc.end() || !texts->is_object()) {
    error = "needs \"language\", \"voice\" and \"texts\"";
    return std::nullopt;
  }
  t.language = language->get<std::string>();
  t.voice = voice->get<std::string>();
  size_t refused = 0;
  for (const auto& [english, shown] : texts->items()) {
    // An empty, non-text or malformed entry is as good as missing: the text stays English.
    if (!shown.is_string() || shown.get_ref<const std::string&>().empty() ||
        !utf8::isValid(shown.get_ref<const std::string&>()) ||
        numberCount(english) != numberCount(shown.get_ref<const std::string&>())) {
      ++refused;
      continue;
    }
    t.texts.emplace(english, shown.get<std::string>());
  }
  if (refused > 0) error = std::to_string(refused) + " entries are empty or do not match their English";
  return t;
}

void Translation::select(std::string_view locale) {
  reset();
  wanted_ = languageOfLocale(locale);
  loaded_ = wanted_ == "en";
}

void Translation::use(Table table) {
  reset();
  wanted_ = table.language;
  table_ = std::move(table);
  for (const auto& [english, shown] : table_.texts)
    if (std::optional<std::vector<std::string>> pieces = piecesOf(english)) patterns_.push_back({*pieces, shown});
  // Longer literals first, so "Total Pay-%d$" is tried before a shorter key it contains.
  std::sort(patterns_.begin(), patterns_.end(), [](const Pattern& a, const Pattern& b) {
    size_t la = 0, lb = 0;
    for (const std::string& p : a.pieces) la += p.size();
    for (const std::string& p : b.pieces) lb += p.size();
    return la > lb;
  });
}

void Translation::reset() {
  wanted_ = "en";
  loaded_ = true;
  table_ = Table{"en", "en", {}};
  patterns_.clear();
}

void Translation::load() {
  loaded_ = true;
  const std::string code = wanted_;
  const bool wellFormed = code.size() >= 2 && code.size() <= 3 && std::all_of(code.begin(), code.end(), isAsciiLetter);
  // Only letters reach the file name, so no locale can name another file.
  const std::string file = wellFormed ? kFolder + code + ".json" : std::string();
  const std::string path = wellFormed ? Files::instance().fullPathForFilename(file) : std::string();
  if (path.empty()) {
    reset();
    log::warnOnce("language:" + code,
                  "language: no table for \"" + code.substr(0, 16) + "\"; the game speaks English");
    return;
  }
  Files::Read read = Files::readRegularFile(path, kMaxTableBytes);
  std::string error;
  std::optional<Table> table = read.ok() ? parse(read.text, error) : std::nullopt;
  if (!read.ok()) error = read.reason;
  if (!table) {
    reset();
    log::warnOnce("language:" + code, "language: " + file + " " + error + "; the game speaks English");
    return;
  }
  if (!error.empty()) log::warnOnce("language-entries:" + code, "language: " + file + ": " + error);
  table->language = code;
  use(std::move(*table));
}

const std::string& Translation::language() {
  if (!loaded_) load();
  return table_.language;
}

const std::string& Translation::voice() {
  if (!loaded_) load();
  return table_.voice;
}

std::optional<std::string> Translation::matchPattern(std::string_view text) const {
  for (const Pattern& p : patterns_) {
    std::string_view rest = text;
    if (rest.substr(0, p.pieces[0].size()) != p.pieces[0]) continue;
    rest.remove_prefix(p.pieces[0].size());
    std::vector<std::string> numbers;
    bool ok = true;
    for (size_t i = 1; i < p.pieces.size() && ok; ++i) {
      size_t n = rest.size() > 0 && rest[0] == '-' ? 1 : 0;
      const size_t start = n;
      while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
      ok = n > start && rest.substr(n, p.pieces[i].size()) == p.pieces[i];
      if (!ok) break;
      numbers.emplace_back(rest.substr(0, n));
      rest.remove_prefix(n + p.pieces[i].size());
    }
    if (ok && rest.empty()) return fill(p.translated, numbers);
  }
  return std::nullopt;
}

std::string Translation::translate(std::string_view english) {
  if (!loaded_) load();
  if (table_.language == "en") return std::string(english);
  if (const auto it = table_.texts.find(std::string(english)); it != table_.texts.end()) return it->second;
  if (std::optional<std::string> filled = matchPattern(english)) return *filled;
  if (!hasLetter(english)) return std::string(english);
  log::warnOnce("text:" + table_.language + ":" + std::string(english),
                "language: the " + table_.language + " table has no \"" + std::string(english) + "\"; it stays English");
  return std::string(english);
}

}  // namespace vel
