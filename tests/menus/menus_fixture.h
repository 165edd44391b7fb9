#pragma once
// The game as a fresh process starts it: default globals, a scratch store holding the host's
// package name, a recording host, a muted audio engine whose effects are recorded with their
// game time, the shipped placeholder sizes (pictures need the shared GL context for them) and a
// 768 x 1366 window, so window pixels are design units. The menus are installed; input goes in
// through the director's queue and time passes in frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "app/local_clock.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/texture_cache.h"
#include "furniture/level_router.h"
#include "furniture/menu_scenes.h"
#include "menus/install_menus.h"
#include "tests/engine/base/test_support.h"
#include "tests/engine/render/gl_test_env.h"

namespace menus_test {

inline constexpr vel::Vec2 kPlay{392, 1008};
inline constexpr vel::Vec2 kYes{247, 214};
inline constexpr vel::Vec2 kNo{518, 214};

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGlobals();
    vel::Files::instance().setResourceRoot(std::string(VELMIRA_SOURCE_DIR) + "/resources");
    vel::Files::instance().setWritablePath(dir.path() + "/");
    store().reopen(dir.file("store.json"));
    store().setString("PackageNameEngora", "com.velmira.kids");
    AndroidJniPackage = "com.velmira.kids/AppActivity";
    auto h = std::make_unique<vel::RecordingHost>();
    host = h.get();
    vel::HostBridge::setHost(std::move(h));
    vel::Random::seed(11);
    setLocalTimeSource([] {
      std::tm t{};
      t.tm_year = 124;
      t.tm_yday = 100;
      return t;
    });

    vel::Director::resetInstance();
    director().setWindowSize({768, 1366});
    director().setDesignResolution({768, 1366});
    vel::installDrawableDefaults(nullptr);
    auto text = vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json");
    auto parsed = vel::PlaceholderManifest::parse(text.value_or(""));
    ASSERT_TRUE(parsed.manifest);
    vel::PlaceholderManifest manifest = *parsed.manifest;
    vel::PlaceholderImages::mergeManifestFolder(manifest);
    vel::PlaceholderImages::instance().setManifest(std::move(manifest));

    vel::AudioEngine::resetInstance();
    vel::AudioEngine::instance().init(true);
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      if (e.kind == vel::AudioEvent::Kind::EffectStarted) sounds.push_back({e.file, director().totalTime()});
      if (e.kind == vel::AudioEvent::Kind::EffectStopped) stopped.push_back(e.id);
    });

    LevelRouter::install({}, 28);  // the game's 28 levels, none with a scene unless a test sets one
    installMenus();
  }

  void TearDown() override {
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::HostBridge::setHost(nullptr);
    vel::TextureCache::instance().setMissingImageProvider(nullptr);
    vel::TextureCache::instance().removeAllTextures();
    setFirstSceneFactory({});
    MenuScenes::setLevelScreenFactory({});
    MenuScenes::setMainScreenFactory({});
    LevelRouter::reset();
    setLocalTimeSource({});
    vel::Files::instance().setSearchPaths({});
    vel::Files::instance().setResourceRoot({});
    resetGlobals();
  }

  static vel::Director& director() { return vel::Director::instance(); }
  static vel::KeyValueStore& store() { return vel::KeyValueStore::instance(); }

  // The platform's launch: the first scene is whatever the menus installed.
  void launch() {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
  }
  void start(std::unique_ptr<vel::Scene> scene) {
    ASSERT_TRUE(scene);
    director().runWithScene(std::move(scene));
  }

  // The scene being shown (not the fade around it).
  std::string sceneName() const {
    vel::Scene* s = director().runningScene();
    return s ? s->name() : std::string();
  }
  template <class T>
  T& layer() const {
    return dynamic_cast<T&>(*director().runningScene()->children().front());
  }

  void step(int frames = 1, float dt = 1.f / 60) {
    for (int i = 0; i < frames; ++i) director().mainLoopStep(dt);
  }
  // Frames until the game clock reaches `seconds` (a frame that would pass it is not run).
  void runTo(double seconds, float dt = 1.f / 60) {
    while (director().totalTime() + dt <= seconds + 1e-6) director().mainLoopStep(dt);
  }
  void run(double seconds) { runTo(director().totalTime() + seconds); }

  void tap(vel::Vec2 p) {
    vel::TouchPoint t{0, p};
    director().touchesBegan({&t, 1});
    step();
    director().touchesEnded({&t, 1});
    step();
  }
  void backKey() {
    director().keyPressed(vel::KeyCode::Back);
    director().keyReleased(vel::KeyCode::Back);
    step();
  }

  int hostCalls(const std::string& method, const std::string& arg = {}) const {
    int n = 0;
    for (const auto& c : host->calls())
      if (c.method == method && (arg.empty() || (!c.args.empty() && c.args[0] == arg))) ++n;
    return n;
  }
  int soundCount(const std::string& file) const {
    int n = 0;
    for (const auto& s : sounds) n += s.file == file;
    return n;
  }

  struct PlayedSound {
    std::string file;
    double time;
  };
  vel::test::TempDir dir;
  vel::RecordingHost* host = nullptr;
  std::vector<PlayedSound> sounds;
  std::vector<int> stopped;
};

}  // namespace menus_test
