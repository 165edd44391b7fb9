#include "bench/scene_suite/journey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <span>
#include <thread>

#include "bench/scene_suite/scene_measure.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "furniture/exit_pop_up.h"
#include "app/globals.h"
#include "furniture/level_router.h"
#include "furniture/menu_scenes.h"
#include "menus/level_screen.h"
#include "menus/main_screen.h"
#include "platform/desktop/runner/runner.h"

namespace vel::bench {
namespace {

constexpr int kSecond = 60;
constexpr double kFrameMs = 1000.0 / kSecond;
constexpr bool kPaced = true;

template <class T>
T* findNode(Node& root) {
  if (auto* t = dynamic_cast<T*>(&root)) return t;
  for (const auto& c : root.children()) {
    if (T* t = findNode<T>(*c)) return t;
  }
  return nullptr;
}

std::string runningName() {
  const Scene* s = Director::instance().runningScene();
  return s ? s->name() : std::string();
}

Vec2 centreOf(const Node& n) {
  const Size s = n.contentSize();
  return n.convertToWorldSpace({s.width / 2, s.height / 2});
}

class Walk {
 public:
  Walk(runner::Runner& r, JourneyResult& out) : runner_(r), out_(out) {}

  void begin(std::string label) {
    end();
    label_ = std::move(label);
  }
  void note(const std::string& text) { note_ += (note_.empty() ? "" : "; ") + text; }
  void end() {
    if (!label_.empty() && !wall_.empty()) {
      ChangeResult c;
      c.label = label_;
      c.frames = static_cast<int>(wall_.size());
      std::vector<double> v = wall_;
      std::sort(v.begin(), v.end());
      c.worstMs = v.back();
      c.medianMs = v[v.size() / 2];
      c.note = note_;
      c.peakMb = peakMb_;
      out_.changes.push_back(std::move(c));
    }
    wall_.clear();
    peakMb_ = 0;
    note_.clear();
    label_.clear();
  }

  void frame() {
    const double w = wallMs();
    runner_.step();
    runner_.drawFrame();
    finishGl();
    const double spent = wallMs() - w;
    if (!label_.empty()) wall_.push_back(spent);
    peakMb_ = std::max(peakMb_, peakResidentMb());
    // A phone shows a frame each 1/60 s and the main thread waits for it: the rest of the interval
    // is the workers' (and the game's 0.25 s waits last a quarter of a second, as a child sees them).
    if (kPaced && spent < kFrameMs) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameMs - spent));
  }
  void frames(int n) {
    for (int i = 0; i < n && !Director::instance().shouldQuit(); ++i) frame();
  }
  // Frames until `done` holds (checked before each), at most `limit`; whether it held.
  template <class Pred>
  bool until(Pred done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  void tap(Vec2 world) {
    TouchPoint p{0, world};
    Director::instance().touchesBegan(std::span(&p, 1));
    frame();
    Director::instance().touchesEnded(std::span(&p, 1));
  }

 private:
  runner::Runner& runner_;
  JourneyResult& out_;
  std::string label_, note_;
  std::vector<double> wall_;
  double peakMb_ = 0;  // the process's peak so far, as of this stretch's last frame
};

// The level screen is running and settled; taps level n's button, scrolled into view first.
bool tapLevel(Walk& walk, int level) {
  Scene* scene = Director::instance().runningScene();
  LevelScreen* screen = scene ? findNode<LevelScreen>(*scene) : nullptr;
  if (!screen) return false;
  for (int entry = 1; vel::Button* b = screen->button(entry); ++entry) {
    if (b->tag() != level) continue;
    const float y = LevelScreen::buttonPosition(entry).y;
    screen->scrollView().jumpToPercentVertical(std::clamp(100 - y / LevelScreen::kInnerHeight * 100, 0.0f, 100.0f));
    walk.frame();
    walk.tap(centreOf(*b));
    return true;
  }
  return false;
}

void leaveLevel(Walk& walk) {
  // Some games keep input off through an opening show: the back key waits for it.
  ExitPopUp* popUp = nullptr;
  for (int tries = 0; tries < 40 && !popUp; ++tries) {
    Director::instance().keyPressed(KeyCode::Back);
    Director::instance().keyReleased(KeyCode::Back);
    walk.frames(kSecond / 2);
    if (Scene* s = Director::instance().runningScene()) popUp = findNode<ExitPopUp>(*s);
  }
  if (!popUp) {
    walk.note("no exit pop-up opened; went to the level screen directly");
    whichVelmiraLevelSelected = 0;
    MenuScenes::showLevelScreen();
    return;
  }
  walk.tap(centreOf(popUp->yesButton()));
}

}  // namespace

JourneyResult runJourney(runner::Runner& runner) {
  JourneyResult out;
  std::set<std::string> pictures;
  log::setSink([&pictures](log::Level, std::string_view text) {
    // "texture: missing NAME; using a W x H placeholder"
    constexpr std::string_view kMissing = "texture: missing ";
    if (text.starts_with(kMissing)) {
      const std::string_view rest = text.substr(kMissing.size());
      pictures.emplace(rest.substr(0, rest.find(';')));
    }
  });
  Walk walk(runner, out);
  auto running = [](const std::string& name) { return [name] { return runningName() == name; }; };

  walk.begin("LoadingScreen");  // from its first frame on; it hands over after 5 s
  walk.frames(kSecond * 9 / 2);
  walk.begin("LoadingScreen -> MainScreen");
  walk.until(running("MainScreen"), 4 * kSecond);
  walk.frames(kSecond);
  walk.begin("MainScreen");
  walk.frames(5 * kSecond);  // the play button glides in after 3 s

  walk.begin("MainScreen -> LevelScreen");
  if (Scene* s = Director::instance().runningScene()) {
    if (MainScreen* m = findNode<MainScreen>(*s)) walk.tap(centreOf(m->playButton()));
  }
  if (!walk.until(running("LevelScreen"), 3 * kSecond)) walk.note("the play button did not lead on");
  walk.frames(kSecond);

  for (const LevelRow* row : LevelRouter::rows()) {
    walk.begin("LevelScreen");
    walk.frames(3 * kSecond);  // the list's glide
    walk.begin("LevelScreen -> " + row->name);
    if (!tapLevel(walk, row->level)) walk.note("no button for this level");
    if (!walk.until(running(row->name), 3 * kSecond)) walk.note("the level did not open");
    walk.frames(kSecond);
    walk.begin(row->name);
    walk.frames(kSecond);
    walk.begin(row->name + " -> LevelScreen");
    leaveLevel(walk);
    if (!walk.until(running("LevelScreen"), 3 * kSecond)) walk.note("the level screen did not come back");
    walk.frames(kSecond);
  }
  walk.end();
  log::setSink({});
  out.peakMb = peakResidentMb();
  out.pictures.assign(pictures.begin(), pictures.end());
  return out;
}

std::string journeyText(const JourneyResult& r) {
  std::ostringstream out;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", r.peakMb);
  out << "peak\t" << buf << "\n";
  for (const ChangeResult& c : r.changes) {
    std::snprintf(buf, sizeof buf, "%.2f\t%.2f\t%.1f", c.worstMs, c.medianMs, c.peakMb);
    out << "change\t" << c.label << "\t" << c.frames << "\t" << buf << "\t" << c.note << "\n";
  }
  for (const std::string& p : r.pictures) out << "picture\t" << p << "\n";
  return out.str();
}

JourneyResult parseJourney(const std::string& text) {
  JourneyResult r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    if (f.size() >= 2 && f[0] == "peak") r.peakMb = std::atof(f[1].c_str());
    if (f.size() >= 5 && f[0] == "change") {
      ChangeResult c;
      c.label = f[1];
      c.frames = std::atoi(f[2].c_str());
      c.worstMs = std::atof(f[3].c_str());
      c.medianMs = std::atof(f[4].c_str());
      if (f.size() >= 6) c.peakMb = std::atof(f[5].c_str());
      if (f.size() >= 7) c.note = f[6];
      r.changes.push_back(std::move(c));
    }
    if (f.size() >= 2 && f[0] == "picture") r.pictures.push_back(f[1]);
  }
  return r;
}

}  // namespace vel::bench
