#pragma once
// A fresh process for each test: default globals, a scratch store, a recording host on a
// package, a muted audio engine whose effects are recorded with their game time, the shipped
// placeholder sizes (so pictures have their touch rectangles), and a director whose window
// pixels are design units. Input goes in through the director's queue; time is 1/60 s frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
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
#include "tests/engine/base/test_support.h"
#include "tests/engine/render/gl_test_env.h"  // the shared GL context: pictures need it for their sizes
#include "tests/furniture/test_level.h"

namespace furniture_test {

struct PlayedSound {
  std::string file;
  double time;
  int id;
};

class FurnitureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGlobals();
    AndroidJniPackage = "com.velmira.kids/AppActivity";
    vel::Files::instance().setWritablePath(dir.path() + "/");
    vel::KeyValueStore::instance().reopen(dir.file("store.json"));
    auto h = std::make_unique<vel::RecordingHost>();
    host = h.get();
    vel::HostBridge::setHost(std::move(h));
    vel::Random::seed(7);

    vel::Director::resetInstance();
    director().setWindowSize({768, 1366});
    director().setDesignResolution({768, 1366});
    vel::installDrawableDefaults(nullptr);
    auto text = vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json");
    auto parsed = vel::PlaceholderManifest::parse(text.value_or(""));
    ASSERT_TRUE(parsed.manifest);
    ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    vel::PlaceholderImages::instance().setManifest(*parsed.manifest);

    vel::AudioEngine::resetInstance();
    vel::AudioEngine::instance().init(true);
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      if (e.kind == vel::AudioEvent::Kind::EffectStarted) sounds.push_back({e.file, director().totalTime(), e.id});
      if (e.kind == vel::AudioEvent::Kind::EffectStopped) stopped.push_back(e.id);
    });

    LevelRouter::reset();
    MenuScenes::setLevelScreenFactory([] { return namedScene("LevelScreen"); });
    MenuScenes::setMainScreenFactory([] { return namedScene("MainScreen"); });
  }

  void TearDown() override {
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::HostBridge::setHost(nullptr);
    vel::TextureCache::instance().setMissingImageProvider(nullptr);
    vel::TextureCache::instance().removeAllTextures();
    MenuScenes::setLevelScreenFactory({});
    MenuScenes::setMainScreenFactory({});
    LevelRouter::reset();
    resetGlobals();
  }

  static vel::Director& director() { return vel::Director::instance(); }
  static std::unique_ptr<vel::Scene> namedScene(const std::string& name) {
    auto s = vel::Scene::create();
    s->setName(name);
    return s;
  }

  // Runs a test level and its first frame; returns its layer.
  TestLevel& startLevel(TestLevel::Setup setup = {}) {
    director().runWithScene(TestLevel::createScene(std::move(setup)));
    step();
    return level();
  }
  TestLevel& level() const {
    return dynamic_cast<TestLevel&>(*director().runningScene()->childByName("TestLevel"));
  }
  std::string sceneName() const {
    vel::Scene* s = director().runningScene();
    return s ? s->name() : std::string();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) director().mainLoopStep(1.f / 60);
  }
  void run(double seconds) { step(static_cast<int>(seconds * 60 + 0.5)); }

  // Window pixels, which are design units here.
  void down(vel::Vec2 p, int id = 0) {
    vel::TouchPoint t{id, p};
    director().touchesBegan({&t, 1});
    step();
  }
  void up(vel::Vec2 p, int id = 0) {
    vel::TouchPoint t{id, p};
    director().touchesEnded({&t, 1});
    step();
  }
  void tap(vel::Vec2 p) {
    down(p);
    up(p);
  }
  void backKey() {
    director().keyPressed(vel::KeyCode::Back);
    director().keyReleased(vel::KeyCode::Back);
    step();
  }

  std::vector<std::string> hostMethods() const { return host->calledMethods(); }
  int hostCalls(const std::string& method, const std::string& arg) const {
    int n = 0;
    for (const auto& c : host->calls())
      if (c.method == method && !c.args.empty() && c.args[0] == arg) ++n;
    return n;
  }
  int soundCount(const std::string& file) const {
    int n = 0;
    for (const auto& s : sounds) n += s.file == file;
    return n;
  }
  // What the host would read from disk now.
  bool rectadsOnDisk() const { return vel::KeyValueStore(dir.file("store.json")).getBool("rectads", false); }

  // The back button's centre: 5 units in from the top-left corner of the 100 x 100 picture.
  static constexpr vel::Vec2 kBack{55, 1311};
  static constexpr vel::Vec2 kYes{247, 214};
  static constexpr vel::Vec2 kNo{518, 214};

  vel::test::TempDir dir;
  vel::RecordingHost* host = nullptr;
  std::vector<PlayedSound> sounds;
  std::vector<int> stopped;
};

}  // namespace furniture_test
