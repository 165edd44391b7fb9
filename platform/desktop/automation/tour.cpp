#include "platform/desktop/automation/tour.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/director.h"
#include "platform/desktop/automation/event_log.h"
#include "platform/desktop/automation/html_text.h"
#include "platform/desktop/runner/game_hooks.h"
#include "platform/desktop/runner/runner.h"

namespace vel::automation {
namespace {

struct Shot {
  std::string title;
  std::string scene;
  std::string file;
};

bool writeSheet(const std::string& dir, const std::vector<Shot>& shots) {
  std::ofstream html(std::filesystem::path(dir) / "index.html");
  html << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Velmira tour</title>\n"
          "<style>body{font-family:sans-serif;background:#222;color:#eee;margin:16px}"
          "main{display:flex;flex-wrap:wrap;gap:16px}figure{margin:0;width:200px}"
          "img{width:200px;border:1px solid #555;background:#000}"
          "figcaption{font-size:13px;margin-top:4px}</style></head>\n<body>\n<h1>Velmira tour</h1>\n<main>\n";
  for (size_t i = 0; i < shots.size(); ++i) {
    const Shot& s = shots[i];
    html << "<figure><a href=\"" << htmlEscape(s.file) << "\"><img src=\"" << htmlEscape(s.file) << "\" alt=\""
         << htmlEscape(s.scene) << "\"></a><figcaption>" << (i + 1) << ". " << htmlEscape(s.title);
    if (s.scene != s.title) html << " &mdash; " << htmlEscape(s.scene);
    html << "</figcaption></figure>\n";
  }
  html << "</main>\n</body></html>\n";
  return static_cast<bool>(html.flush());
}

}  // namespace

std::string currentSceneName() {
  const Director& d = Director::instance();
  const Scene* s = d.transition() && d.transition()->incoming() ? d.transition()->incoming() : d.runningScene();
  return s ? EventLog::sceneName(*s) : std::string();
}

bool walkTour(runner::Runner& runner, TourSettings settings, const std::function<void(int level)>& starting,
              const std::function<bool(const std::string& title, int level)>& reached) {
  auto settleFor = [&](int n) {
    for (int i = 0; i < n && !Director::instance().shouldQuit(); ++i) runner.step();
  };
  auto framesOf = [](double seconds) { return static_cast<int>(std::llround(seconds / runner::Runner::kFrameSeconds)); };

  starting(0);
  settleFor(framesOf(settings.secondsPerStop));
  if (!reached("Start", 0)) return false;
  for (const runner::TourStop& stop : runner::tourStops()) {
    if (Director::instance().shouldQuit()) break;
    starting(stop.level);
    if (!stop.start()) continue;
    settleFor(framesOf(stop.seconds > 0 ? stop.seconds : settings.secondsPerStop));
    if (stop.then) {
      stop.then();
      settleFor(framesOf(stop.thenSeconds));
    }
    if (!reached(stop.title, stop.level)) return false;
  }
  return true;
}

int runTour(runner::Runner& runner, const std::string& dir, TourSettings settings) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<Shot> shots;
  auto shoot = [&](const std::string& title, int) {
    Shot shot{title, currentSceneName(), {}};
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02zu-", shots.size() + 1);
    shot.file = prefix + fileSafe(shot.scene) + ".png";
    if (!runner.saveScreenshot((std::filesystem::path(dir) / shot.file).string())) {
      std::fprintf(stderr, "velmira: cannot write %s in %s\n", shot.file.c_str(), dir.c_str());
      return false;
    }
    shots.push_back(std::move(shot));
    return true;
  };
  if (!walkTour(runner, settings, [](int) {}, shoot)) return 1;
  if (!writeSheet(dir, shots)) {
    std::fprintf(stderr, "velmira: cannot write %s/index.html\n", dir.c_str());
    return 1;
  }
  std::printf("tour: %zu screens, open %s\n", shots.size(),
              (std::filesystem::path(dir) / "index.html").string().c_str());
  return 0;
}

}  // namespace vel::automation
