// The runner's command line: arguments are the input split at NUL bytes. Every list of words is
// either a set of options within their ranges, which reads back the same from its own flags, or
// one short line saying why not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/runner/options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using vel::runner::Options;

std::vector<std::string> argsOf(std::string_view text) {
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const size_t end = std::min(text.find('\0', start), text.size());
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// The flags that give `o` back (the default resources folder is the parser's own).
std::vector<std::string> flagsOf(const Options& o) {
  std::vector<std::string> a{"--window", std::to_string(o.width) + "x" + std::to_string(o.height)};
  auto value = [&a](const char* flag, const std::string& v) {
    if (!v.empty()) a.insert(a.end(), {flag, v});
  };
  if (o.headless) a.push_back("--headless");
  if (o.mute) a.push_back("--mute");
  if (o.demo) a.push_back("--demo");
  if (o.help) a.push_back("--help");
  value("--data-dir", o.dataDir);
  value("--resources", o.resourcesDir);
  value("--script", o.scriptFile);
  value("--log", o.logFile);
  value("--tour", o.tourDir);
  if (o.seed) value("--seed", std::to_string(*o.seed));
  if (o.level) value("--level", std::to_string(*o.level));
  return a;
}

bool same(const Options& a, const Options& b) {
  return a.width == b.width && a.height == b.height && a.headless == b.headless && a.dataDir == b.dataDir &&
         a.resourcesDir == b.resourcesDir && a.seed == b.seed && a.mute == b.mute && a.level == b.level &&
         a.scriptFile == b.scriptFile && a.logFile == b.logFile && a.tourDir == b.tourDir && a.demo == b.demo &&
         a.help == b.help;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  const std::vector<std::string> args = argsOf(fuzz::textOf(data, size));
  const runner::OptionsResult r = runner::parseOptions(args, "resources");
  if (!r.ok()) {
    fuzz::check(!r.error->empty(), "a refusal says why");
    fuzz::check(r.error->find('\n') == std::string::npos, "in one line");
    fuzz::check(r.error->size() <= 200, "a short one, whatever the arguments");
    return 0;
  }
  const Options& o = r.options;
  fuzz::check(o.width >= 16 && o.width <= 8192 && o.height >= 16 && o.height <= 8192, "the window is within range");
  fuzz::check(!o.level || (*o.level >= 1 && *o.level <= 28), "a level is 1 to 28");
  fuzz::check(o.scriptFile.empty() || o.tourDir.empty(), "a script and a tour never go together");
  fuzz::check((o.scriptFile.empty() && o.tourDir.empty()) || o.headless, "automation runs headless");
  fuzz::check(!o.resourcesDir.empty(), "there is always a resources folder");
  const runner::OptionsResult again = runner::parseOptions(flagsOf(o), "resources");
  fuzz::check(again.ok() && same(again.options, o), "the options read back the same from their own flags");
  return 0;
}
