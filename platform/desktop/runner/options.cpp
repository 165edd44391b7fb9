#include "platform/desktop/runner/options.h"

#include <charconv>
#include <string>
#include <string_view>

#ifdef VELMIRA_HAVE_GAMES
#include "games/level_table.h"
#endif
#include "engine/base/utf8.h"

namespace vel::runner {
namespace {

#ifdef VELMIRA_HAVE_GAMES
constexpr int kLevels = kGameLevelCount;
#else
constexpr int kLevels = 0;  // a build without the games has no level to start in
#endif

// An argument in an error line: its start only when long, control characters as '?', so the
// reason stays one short line whatever was typed or passed.
std::string shown(std::string_view arg) {
  constexpr size_t kShown = 40;
  const std::string_view start = utf8::truncate(arg, kShown);
  std::string out;
  for (const char c : start) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return start.size() < arg.size() ? out + "..." : out;
}

template <class T>
bool parseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool parseWindow(std::string_view text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

}  // namespace

std::string usageText() {
  return "usage: velmira [options]\n"
         "  --window WxH      window size in pixels (default 540x960)\n"
         "  --headless        no window, no sound device; frames of 1/60 s as fast as possible\n"
         "  --data-dir DIR    writable folder (the key-value store, saved pictures)\n"
         "  --resources DIR   resource root holding the search folders\n"
         "  --seed N          seed of the random engine\n"
         "  --mute            no sound device\n"
         "  --level N         go straight into level N after start-up\n"
         "  --script FILE     run an automation script (implies --headless)\n"
         "  --log FILE        write the automation log (JSON Lines; - for standard output)\n"
         "  --lang CODE       the child's language: es, fr, de, pt, ru or en (default: LC_ALL, LC_MESSAGES, LANG)\n"
         "  --demo            start on the engine demo scene instead of the game\n"
         "  --tour DIR        visit every screen, one screenshot each and DIR/index.html (implies --headless)\n"
         "  --art-report DIR  per game, a contact sheet of every resource its scenes load (implies --headless)\n"
         "  --verbose         name each resource that is a placeholder (else one line per scene)\n"
         "  --help            this text\n"
         "\n"
         "In the window (it can be resized; the picture keeps its shape, with bars):\n"
         "  mouse             one finger: click to tap, drag to drag\n"
         "  Ctrl + drag       two fingers, the second mirrored round the window's centre (pinch, turn)\n"
         "  wheel, touchpad   scrolls the list under the pointer\n"
         "  Esc, Backspace    the back key (Backspace deletes while a name is being typed)\n"
         "\n"
         "Without a display (no X11 or Wayland) there is no window: use --tour DIR or\n"
         "--headless --script FILE (docs/automation.md).\n"
         "\n"
         "Saved pictures go to $XDG_PICTURES_DIR/Velmira (else ~/Pictures/Velmira). The store\n"
         "(velmira-store.json) and the game's own files are in --data-dir, else\n"
         "$XDG_DATA_HOME/velmira (else ~/.local/share/velmira); scripts and tours use a scratch\n"
         "folder that is removed at the end.\n";
}

OptionsResult parseOptions(const std::vector<std::string>& args, std::string defaultResources) {
  OptionsResult r;
  Options& o = r.options;
  o.resourcesDir = std::move(defaultResources);
  auto fail = [&r](std::string reason) {
    r.error = std::move(reason);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    bool takesValue = flag == "--window" || flag == "--data-dir" || flag == "--resources" || flag == "--seed" ||
                      flag == "--level" || flag == "--script" || flag == "--log" || flag == "--tour" ||
                      flag == "--lang" || flag == "--art-report";
    std::string value;
    if (takesValue) {
      if (i + 1 >= args.size()) return fail(shown(flag) + " needs a value");
      value = args[++i];
      if (value.empty()) return fail(shown(flag) + " needs a non-empty value");
    }
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--mute") {
      o.mute = true;
    } else if (flag == "--demo") {
      o.demo = true;
    } else if (flag == "--verbose") {
      o.verbose = true;
    } else if (flag == "--art-report") {
      o.artReportDir = value;
    } else if (flag == "--window") {
      if (!parseWindow(value, o.width, o.height)) return fail("--window wants WxH, 16 to 8192 each: " + shown(value));
    } else if (flag == "--data-dir") {
      o.dataDir = value;
    } else if (flag == "--resources") {
      o.resourcesDir = value;
    } else if (flag == "--seed") {
      uint32_t seed = 0;
      if (!parseNumber(value, seed)) return fail("--seed wants a whole number from 0 to 4294967295: " + shown(value));
      o.seed = seed;
    } else if (flag == "--level") {
      int level = 0;
      if (!parseNumber(value, level) || level < 1 || level > kLevels)
        return fail("--level wants 1 to " + std::to_string(kLevels) + ": " + shown(value));
      o.level = level;
    } else if (flag == "--script") {
      o.scriptFile = value;
    } else if (flag == "--log") {
      o.logFile = value;
    } else if (flag == "--lang") {
      o.language = value;
    } else if (flag == "--tour") {
      o.tourDir = value;
    } else {
      return fail("unknown option: " + shown(flag));
    }
  }
  if (!o.scriptFile.empty() && !o.tourDir.empty()) return fail("--script and --tour do not go together");
  if (!o.artReportDir.empty() && (!o.scriptFile.empty() || !o.tourDir.empty()))
    return fail("--art-report goes with neither --script nor --tour");
  // Automation is reproducible only without a window's real-time clock.
  if (!o.scriptFile.empty() || !o.tourDir.empty() || !o.artReportDir.empty()) o.headless = true;
  return r;
}

}  // namespace vel::runner
