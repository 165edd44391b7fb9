// Automation scripts: the whole-script parser and what its commands promise.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "engine/base/utf8.h"
#include "platform/desktop/automation/script.h"
#include "tests/fuzz/fuzz_support.h"

// Parses the input as a whole automation script and checks either the error or every step. A
// failed parse must return no steps at all, and a good one is visited command by command for the
// promises of its type.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  script::ParseResult r = script::parse(fuzz::textOf(data, size));
  if (!r.ok()) {
    fuzz::check(r.steps.empty() && r.error->line >= 1 && !r.error->reason.empty(), "an error names a line and why");
    return 0;
  }
  int last = 0;
  for (const script::Step& step : r.steps) {
    // Strictly greater, so two steps can't share a line; starting from 0 makes the first line at
    // least 1.
    fuzz::check(step.line > last, "steps keep their line order");
    last = step.line;
    std::visit(
        [](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          // The checks use if constexpr because the lambda is compiled for each command type, and
          // not all have these members.
          if constexpr (std::is_same_v<T, script::Wait>) fuzz::check(c.seconds >= 0, "waits are not negative");
          if constexpr (std::is_same_v<T, script::Drag>) fuzz::check(c.seconds >= 0, "drags take no negative time");
          if constexpr (std::is_same_v<T, script::Down> || std::is_same_v<T, script::Move> ||
                        std::is_same_v<T, script::Up>)
            fuzz::check(c.id >= 0 && c.id <= 9, "finger ids are 0 to 9");
          if constexpr (std::is_same_v<T, script::Text>) fuzz::check(utf8::isValid(c.text), "text is valid UTF-8");
          if constexpr (std::is_same_v<T, script::Screenshot>)
            fuzz::check(c.file.size() > 4 && c.file.ends_with(".png"), "screenshots are .png files");
          if constexpr (std::is_same_v<T, script::HostMethods>)
            fuzz::check((c.mode == script::HostMethods::Mode::Listed) == !c.names.empty(), "a list names methods");
        },
        step.command);
  }
  return 0;
}
