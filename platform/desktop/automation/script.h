#pragma once
// Automation scripts: one command per line, '#' starts a comment outside quotes.
// Parsing is pure; the driver runs the commands.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vel::script {

// operator== lets tests and tools compare parsed scripts.
struct Wait {
  double seconds = 0;
  bool operator==(const Wait&) const = default;
};
struct Tap {
  double x = 0, y = 0;
  bool operator==(const Tap&) const = default;
};
struct Down {
  int id = 0;
  double x = 0, y = 0;
  bool operator==(const Down&) const = default;
};
struct Move {
  int id = 0;
  double x = 0, y = 0;
  bool operator==(const Move&) const = default;
};
struct Up {
  int id = 0;
  double x = 0, y = 0;
  bool operator==(const Up&) const = default;
};
struct Drag {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, seconds = 0;
  bool operator==(const Drag&) const = default;
};
struct KeyBack {
  bool operator==(const KeyBack&) const = default;
};
struct Text {
  std::string text;  // valid UTF-8
  bool operator==(const Text&) const = default;
};
struct Permission {
  bool grant = true;
  bool operator==(const Permission&) const = default;
};
struct HostMethods {
  enum class Mode { All, None, Listed };
  Mode mode = Mode::All;
  std::vector<std::string> names;  // Listed only
  bool operator==(const HostMethods&) const = default;
};
struct Screenshot {
  std::string file;  // ends in ".png"
  bool operator==(const Screenshot&) const = default;
};
struct Dump {
  std::string file;  // "-" is standard output
  bool operator==(const Dump&) const = default;
};
struct Quit {
  bool operator==(const Quit&) const = default;
};

using Command =
    std::variant<Wait, Tap, Down, Move, Up, Drag, KeyBack, Text, Permission, HostMethods, Screenshot, Dump, Quit>;

struct Step {
  int line = 0;
  Command command;
  bool operator==(const Step&) const = default;
};

struct ParseError {
  int line = 0;
  std::string reason;
  std::string message() const;  // "line 3: <reason>"
};

struct ParseResult {
  std::vector<Step> steps;  // empty when error is set
  std::optional<ParseError> error;
  bool ok() const { return !error; }
};

// Whole script; stops at the first malformed line.
ParseResult parse(std::string_view text);

// One line (without its newline). nullopt command with no error: blank or comment.
struct LineResult {
  std::optional<Command> command;
  std::optional<std::string> error;
};
LineResult parseLine(std::string_view line);

}  // namespace vel::script
