#include "platform/desktop/automation/script.h"

#include <charconv>
#include <cmath>

#include "engine/base/utf8.h"
#include "engine/host/host_methods.h"

namespace vel::script {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// A word of the script in an error line: quoted, and only its start when it is long, so a
// hostile script cannot make the error line as long as itself.
std::string quote(std::string_view word) {
  constexpr size_t kShown = 40;
  std::string_view shown = utf8::truncate(word, kShown);
  std::string out(1, '\'');
  out.append(shown);
  out.append(shown.size() < word.size() ? "...'" : "'");
  return out;
}

// Splits a line into words and quoted strings; '#' outside quotes ends the line.
std::optional<std::string> tokenize(std::string_view line, std::vector<Token>& out) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (isSpace(c)) {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token tok;
    if (c == '"') {
      tok.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          if (i >= line.size()) break;
          char e = line[i++];
          if (e != '"' && e != '\\') return std::string("unknown escape \\") + e + " (only \\\" and \\\\)";
          tok.text += e;
          continue;
        }
        tok.text += d;
      }
      if (!closed) return std::string("unterminated quoted string");
      if (i < line.size() && !isSpace(line[i]) && line[i] != '#') return std::string("text right after a closing quote");
    } else {
      while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
        if (line[i] == '"') return std::string("quote inside a word");
        tok.text += line[i++];
      }
    }
    out.push_back(std::move(tok));
  }
  return std::nullopt;
}

struct Args {
  std::string_view name;
  const std::vector<Token>& tokens;  // tokens[0] is the command

  size_t count() const { return tokens.size() - 1; }
  const Token& at(size_t i) const { return tokens[i + 1]; }
};

std::string expectCount(const Args& a, size_t n, std::string_view usage) {
  if (a.count() == n) return {};
  return std::string(a.name) + (a.count() < n ? ": missing arguments" : ": too many arguments") + " (usage: " +
         std::string(usage) + ")";
}

// A finite number written as a bare word.
std::optional<double> number(const Token& t) {
  if (t.quoted || t.text.empty()) return std::nullopt;
  double v = 0;
  const char* end = t.text.data() + t.text.size();
  auto res = std::from_chars(t.text.data(), end, v);
  if (res.ec != std::errc{} || res.ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Reads numbers at argument positions [from, from + n); sets err on the first bad one.
bool numbers(const Args& a, size_t from, size_t n, double* out, std::string& err) {
  for (size_t k = 0; k < n; ++k) {
    auto v = number(a.at(from + k));
    if (!v) {
      err = std::string(a.name) + ": " + quote(a.at(from + k).text) + " is not a finite number";
      return false;
    }
    out[k] = *v;
  }
  return true;
}

// Longer than this is a typo (or an attack on the frame counter), not a wait anyone means.
constexpr double kMaxDurationSeconds = 24 * 60 * 60;

std::string checkDuration(std::string_view name, double seconds) {
  if (seconds < 0) return std::string(name) + ": the duration must not be negative";
  if (seconds > kMaxDurationSeconds) return std::string(name) + ": the duration must not be longer than a day (86400 s)";
  return {};
}

template <class Finger>
LineResult finger(const Args& a) {
  LineResult r;
  if (std::string e = expectCount(a, 3, std::string(a.name) + " ID X Y"); !e.empty()) return {std::nullopt, e};
  const std::string& id = a.at(0).text;
  if (a.at(0).quoted || id.size() != 1 || id[0] < '0' || id[0] > '9')
    return {std::nullopt, std::string(a.name) + ": finger id " + quote(id) + " is not 0 to 9"};
  double xy[2];
  std::string err;
  if (!numbers(a, 1, 2, xy, err)) return {std::nullopt, err};
  r.command = Finger{id[0] - '0', xy[0], xy[1]};
  return r;
}

LineResult hostMethods(const Args& a) {
  if (a.count() == 0) return {std::nullopt, "host-methods: missing arguments (usage: host-methods all|none|NAME,NAME)"};
  HostMethods hm;
  const std::string& first = a.at(0).text;
  if (first == "all" || first == "none") {
    if (a.count() != 1) return {std::nullopt, "host-methods: too many arguments"};
    hm.mode = first == "all" ? HostMethods::Mode::All : HostMethods::Mode::None;
    return {hm, std::nullopt};
  }
  // "a, b" reads as well as "a,b".
  std::string list;
  for (size_t i = 0; i < a.count(); ++i) list += a.at(i).text;
  hm.mode = HostMethods::Mode::Listed;
  std::string_view rest(list);
  while (true) {
    size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    if (name.empty()) return {std::nullopt, "host-methods: empty method name in " + quote(list)};
    if (!host::signatureOf(name)) return {std::nullopt, "host-methods: unknown host method " + quote(name)};
    hm.names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return {hm, std::nullopt};
}

LineResult fileArgument(const Args& a, bool png) {
  std::string usage = std::string(a.name) + (png ? " FILE.png" : " FILE|-");
  if (std::string e = expectCount(a, 1, usage); !e.empty()) return {std::nullopt, e};
  const std::string& file = a.at(0).text;
  if (file.empty()) return {std::nullopt, std::string(a.name) + ": empty file name"};
  if (png) {
    if (file.size() <= 4 || !file.ends_with(".png"))
      return {std::nullopt, "screenshot: " + quote(file) + " does not end in .png"};
    return {Screenshot{file}, std::nullopt};
  }
  return {Dump{file}, std::nullopt};
}

}  // namespace

std::string ParseError::message() const { return "line " + std::to_string(line) + ": " + reason; }

LineResult parseLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  // Reported here: every message below goes through C strings, which would end at the NUL.
  if (size_t nul = line.find('\0'); nul != std::string_view::npos)
    return {std::nullopt, "a NUL byte at column " + std::to_string(nul + 1)};
  std::vector<Token> tokens;
  if (auto err = tokenize(line, tokens)) return {std::nullopt, *err};
  if (tokens.empty()) return {};
  if (tokens[0].quoted) return {std::nullopt, "a line starts with a command, not a quoted string"};

  const std::string& cmd = tokens[0].text;
  Args a{cmd, tokens};
  std::string err;
  double v[5];

  if (cmd == "wait") {
    if (err = expectCount(a, 1, "wait S"); !err.empty()) return {std::nullopt, err};
    if (!numbers(a, 0, 1, v, err)) return {std::nullopt, err};
    if (err = checkDuration(cmd, v[0]); !err.empty()) return {std::nullopt, err};
    return {Wait{v[0]}, std::nullopt};
  }
  if (cmd == "tap") {
    if (err = expectCount(a, 2, "tap X Y"); !err.empty()) return {std::nullopt, err};
    if (!numbers(a, 0, 2, v, err)) return {std::nullopt, err};
    return {Tap{v[0], v[1]}, std::nullopt};
  }
  if (cmd == "down") return finger<Down>(a);
  if (cmd == "move") return finger<Move>(a);
  if (cmd == "up") return finger<Up>(a);
  if (cmd == "drag") {
    if (err = expectCount(a, 5, "drag X1 Y1 X2 Y2 S"); !err.empty()) return {std::nullopt, err};
    if (!numbers(a, 0, 5, v, err)) return {std::nullopt, err};
    if (err = checkDuration(cmd, v[4]); !err.empty()) return {std::nullopt, err};
    return {Drag{v[0], v[1], v[2], v[3], v[4]}, std::nullopt};
  }
  if (cmd == "key") {
    if (err = expectCount(a, 1, "key back"); !err.empty()) return {std::nullopt, err};
    if (a.at(0).text != "back") return {std::nullopt, "key: unknown key " + quote(a.at(0).text) + " (only back)"};
    return {KeyBack{}, std::nullopt};
  }
  if (cmd == "text") {
    if (err = expectCount(a, 1, "text \"STRING\""); !err.empty()) return {std::nullopt, err};
    if (!a.at(0).quoted) return {std::nullopt, "text: the string must be in double quotes"};
    if (!utf8::isValid(a.at(0).text)) return {std::nullopt, "text: the string is not valid UTF-8"};
    return {Text{a.at(0).text}, std::nullopt};
  }
  if (cmd == "permission") {
    if (err = expectCount(a, 1, "permission grant|deny"); !err.empty()) return {std::nullopt, err};
    const std::string& p = a.at(0).text;
    if (p != "grant" && p != "deny") return {std::nullopt, "permission: " + quote(p) + " is neither grant nor deny"};
    return {Permission{p == "grant"}, std::nullopt};
  }
  if (cmd == "host-methods") return hostMethods(a);
  if (cmd == "screenshot") return fileArgument(a, true);
  if (cmd == "dump") return fileArgument(a, false);
  if (cmd == "quit") {
    if (err = expectCount(a, 0, "quit"); !err.empty()) return {std::nullopt, err};
    return {Quit{}, std::nullopt};
  }
  return {std::nullopt, "unknown command " + quote(cmd)};
}

ParseResult parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  ParseResult result;
  int number = 0;
  while (!text.empty()) {
    ++number;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    LineResult r = parseLine(line);
    if (r.error) {
      result.steps.clear();
      result.error = ParseError{number, *r.error};
      return result;
    }
    if (r.command) result.steps.push_back({number, std::move(*r.command)});
  }
  return result;
}

}  // namespace vel::script
