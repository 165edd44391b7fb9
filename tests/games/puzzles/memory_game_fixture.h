#pragma once
// A 768 x 1366 headless game for the memory game's tests: window pixels are design units, the
// placeholder pictures come from the project's manifest (so cards have their real sizes), a
// recording host on "com.velmira.kids", a muted audio engine whose effects are recorded, and
// frames of 1/60 s. Input goes in through the director's queue only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/button.h"
#include "furniture/hint.h"
#include "furniture/level_router.h"
#include "furniture/particle.h"
#include "furniture/setting_penal.h"
#include "games/puzzles/MemoryGame.h"
#include "tests/engine/base/test_support.h"

namespace memtest {

inline constexpr int kWidth = 768;
inline constexpr int kHeight = 1366;

// One GL context for the whole binary: without one, textures (and so sprite sizes) do not exist.
class GLEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // SDL unloads the GL libraries with the context; pinned, their leaks stay attributable to
    // them (the shared test main suppresses those) instead of showing as unknown modules.
    for (const char* lib : {"libEGL.so.1", "libGLESv2.so.2", "libGL.so.1", "libEGL_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    vel::GLContextOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.headless = true;
    context_ = vel::GLContext::create(o);
    ASSERT_TRUE(context_) << "no headless GL context";
    renderer_ = vel::Renderer::create(*context_);
    ASSERT_TRUE(renderer_);
  }
  void TearDown() override {
    vel::TextureCache::instance().removeAllTextures();
    renderer_.reset();
    context_.reset();
  }
  static vel::Renderer* renderer() { return renderer_.get(); }

 private:
  std::unique_ptr<vel::GLContext> context_;
  static inline std::unique_ptr<vel::Renderer> renderer_;
};
inline ::testing::Environment* const gGLEnvironment = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GLEnvironment::renderer(), nullptr);
    resetGlobals();
    vel::Files::instance().setResourceRoot(std::string(VELMIRA_SOURCE_DIR) + "/resources");
    vel::Files::instance().setWritablePath(dir.path() + "/");
    vel::KeyValueStore::instance().reopen(dir.file("store.json"));
    vel::KeyValueStore::instance().setString("PackageNameEngora", "com.velmira.kids");
    loadHostClassPath();
    auto h = std::make_unique<vel::RecordingHost>();
    host = h.get();
    vel::HostBridge::setHost(std::move(h));
    vel::Director::resetInstance();
    vel::Director& d = vel::Director::instance();
    d.setWindowSize({kWidth, kHeight});
    d.setDesignResolution({kWidth, kHeight});
    // No render hook: frames are drawn only for screenshots.
    vel::installDrawableDefaults();
    vel::AudioEngine::resetInstance();
    vel::AudioEngine::instance().init(true);
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      if (e.kind == vel::AudioEvent::Kind::EffectStarted) sounds.push_back(e.file);
    });
    LevelRouter::reset();
    vel::Random::seed(1234);
    whichVelmiraLevelSelected = 17;  // as the level router leaves it
  }
  void TearDown() override {
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::HostBridge::setHost(nullptr);
    vel::setDefaultRenderer(nullptr);
    resetGlobals();
  }

  // --- time and input ---
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      vel::Director::instance().mainLoopStep(1.f / 60);
      ++frameNo;
    }
  }
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }
  // Down in one frame, up in the next.
  void tap(vel::Vec2 p) {
    const vel::TouchPoint point{0, p};
    vel::Director::instance().touchesBegan({&point, 1});
    frames(1);
    vel::Director::instance().touchesEnded({&point, 1});
    frames(1);
  }

  // --- the scene as a player sees it ---
  static vel::Scene* scene() { return vel::Director::instance().runningScene(); }
  // The running memory game, or null (another scene, or a fade in between).
  static MemoryGame* game() {
    vel::Scene* s = scene();
    if (!s) return nullptr;
    for (const auto& child : s->children())
      if (auto* g = dynamic_cast<MemoryGame*>(child.get())) return g;
    return nullptr;
  }
  static bool isCard(const vel::Node& n) {
    auto* s = dynamic_cast<const vel::Sprite*>(&n);
    return s && s->fileName() == "MemoryGame_Card.png";
  }
  // Card sprites in draw order: backs carry nothing, faces carry their sticker.
  static std::vector<vel::Sprite*> cards(bool faces) {
    std::vector<vel::Sprite*> out;
    if (!game()) return out;
    for (const auto& child : game()->children())
      if (isCard(*child) && (child->childCount() > 0) == faces) out.push_back(static_cast<vel::Sprite*>(child.get()));
    return out;
  }
  static std::vector<vel::Sprite*> backs() { return cards(false); }
  static std::vector<vel::Sprite*> faces() { return cards(true); }
  // The back card resting on grid place k; null when none is there.
  static vel::Sprite* backAt(int k) {
    for (vel::Sprite* b : backs())
      if (b->position() == MemoryGame::kCardPositions[static_cast<size_t>(k)]) return b;
    return nullptr;
  }
  static vel::Sprite* faceAt(int k) {
    for (vel::Sprite* f : faces())
      if (f->position() == MemoryGame::kCardPositions[static_cast<size_t>(k)]) return f;
    return nullptr;
  }
  // Sticker numbers by grid place, read from the back cards' tags.
  static std::vector<int> deal() {
    std::vector<int> out;
    for (int k = 0; k < 12; ++k) out.push_back(backAt(k) ? backAt(k)->tag() : -1);
    return out;
  }
  // Grid places of the pairs, in the order of first appearance.
  static std::vector<std::pair<int, int>> pairs() {
    const std::vector<int> d = deal();
    std::vector<std::pair<int, int>> out;
    for (int a = 0; a < 12; ++a)
      for (int b = a + 1; b < 12; ++b)
        if (d[static_cast<size_t>(a)] == d[static_cast<size_t>(b)]) out.emplace_back(a, b);
    return out;
  }
  static vel::Vec2 place(int k) { return MemoryGame::kCardPositions[static_cast<size_t>(k)]; }
  static bool faceUp(int k) { return faceAt(k)->scaleY() == 1 && backAt(k)->scaleY() == 0; }
  static bool faceDown(int k) { return faceAt(k)->scaleY() == 0 && backAt(k)->scaleY() == 1; }
  static float progress() { return game()->panel().getProgressValue(); }
  static bool inputOn() { return vel::Director::instance().isInputEnabled(); }
  // Particle systems of the running game's celebration layer.
  static std::vector<vel::ParticleSystem*> bursts() {
    std::vector<vel::ParticleSystem*> out;
    for (const auto& child : game()->particles().children())
      if (auto* p = dynamic_cast<vel::ParticleSystem*>(child.get())) out.push_back(p);
    return out;
  }
  size_t count(const std::string& sound) const { return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), sound)); }
  size_t countPrefix(const std::string& prefix) const {
    return static_cast<size_t>(
        std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  std::vector<vel::RecordingHost::Call> hostCalls(const std::string& method) const {
    std::vector<vel::RecordingHost::Call> out;
    for (const auto& c : host->calls())
      if (c.method == method) out.push_back(c);
    return out;
  }

  // The show's clock starts with the next frame.
  void startGame() { vel::Director::instance().runWithScene(MemoryGame::createScene()); }
  // Through the opening show: input is back.
  void startAndPlayShow() {
    startGame();
    wait(MemoryGame::kOpeningSeconds + 0.1);
  }

  vel::test::TempDir dir;
  vel::RecordingHost* host = nullptr;
  int frameNo = 0;
  std::vector<std::string> sounds;
};

}  // namespace memtest
