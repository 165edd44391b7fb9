#pragma once
// A 768 x 1366 headless game for scene tests: window pixels are design units, placeholder
// pictures come from the project's manifests (so sprites have their real sizes), a recording
// host on "com.velmira.kids", a muted audio engine whose effects are recorded, the engine log
// recorded, and frames of 1/60 s. Input goes in through the director's queue only.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <source_location>
#include <string>
#include <string_view>
#include <typeinfo>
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
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/particles/particle_library.h"
#include "furniture/exit_pop_up.h"
#include "furniture/level_router.h"
#include "furniture/particle.h"
#include "games/level_table.h"
#include "named_nodes.h"
#include "tests/engine/base/test_support.h"

namespace scenetest {

// A celebration burst as the child saw it: which effect, where (in the window) and when (game
// seconds since the fixture started, to the frame).
struct Burst {
  const vel::ParticleDescription* description = nullptr;
  vel::Vec2 at;
  double time = 0;
  bool is(std::string_view file) const { return description == vel::ParticleLibrary::instance().load(file).get(); }
  bool levelComplete() const { return is("LevelCompleteParticle.plist"); }
  bool small() const { return is("EventCompleteParticle.plist"); }
};

// A text the host was asked to say, and when.
struct Utterance {
  std::string text;
  double time = 0;
};

inline constexpr int kWidth = 768;
inline constexpr int kHeight = 1366;

// Textures (and so sprite sizes) need a current GL context; one is made unless another test
// file of the binary has made one already.
class SceneGLEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // SDL unloads the GL libraries with the context; pinned, their leaks at exit stay
    // attributable to them and fall under the shared suppressions.
    for (const char* lib : {"libEGL.so.1", "libGLESv2.so.2", "libGL.so.1", "libEGL_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    if (SDL_GL_GetCurrentContext()) return;
    vel::GLContextOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.headless = true;
    context_ = vel::GLContext::create(o);
    ASSERT_TRUE(context_) << "no headless GL context";
    renderer_ = vel::Renderer::create(*context_);
    ASSERT_TRUE(renderer_);
    current_ = renderer_.get();
  }
  void TearDown() override {
    if (!context_) return;
    vel::TextureCache::instance().removeAllTextures();
    current_ = nullptr;
    renderer_.reset();
    context_.reset();
  }

  // For scenes that draw into render textures (picture saving): install it with
  // vel::setDefaultRenderer. Null when another file's environment made the context.
  static vel::Renderer* renderer() { return current_; }

 private:
  std::unique_ptr<vel::GLContext> context_;
  std::unique_ptr<vel::Renderer> renderer_;
  static inline vel::Renderer* current_ = nullptr;
};
inline ::testing::Environment* const gSceneGLEnvironment =
    ::testing::AddGlobalTestEnvironment(new SceneGLEnvironment);

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SDL_GL_GetCurrentContext(), nullptr);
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
    vel::installDrawableDefaults();
    vel::AudioEngine::resetInstance();
    vel::AudioEngine::instance().init(true);
    vel::AudioEngine::instance().setObserver([this](const vel::AudioEvent& e) {
      if (e.kind == vel::AudioEvent::Kind::EffectStarted) sounds.push_back(e.file);
    });
    installGames();
    vel::Random::seed(1234);
  }
  void TearDown() override {
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::HostBridge::setHost(nullptr);
    resetGlobals();
  }

  static vel::Director& director() { return vel::Director::instance(); }
  // Each frame also notes the bursts and utterances that came up in it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      director().mainLoopStep(1.f / 60);
      ++frameCount_;
      noteFrame();
    }
  }
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }
  // Game seconds since the fixture started, counted in frames.
  double now() const { return frameCount_ / 60.0; }
  static void down(vel::Vec2 p) {
    const vel::TouchPoint point{0, p};
    director().touchesBegan({&point, 1});
  }
  static void move(vel::Vec2 p) {
    const vel::TouchPoint point{0, p};
    director().touchesMoved({&point, 1});
  }
  static void up(vel::Vec2 p) {
    const vel::TouchPoint point{0, p};
    director().touchesEnded({&point, 1});
  }
  // Down in one frame, up in the next.
  void tap(vel::Vec2 p) {
    down(p);
    frames(1);
    up(p);
    frames(1);
  }

  // From `from` to `to` in `steps` moves, a frame each, then up at `to`.
  void drag(vel::Vec2 from, vel::Vec2 to, int steps = 10) {
    down(from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      frames(1);
    }
    up(to);
    frames(1);
  }
  // The back key, pressed and released, and a frame for it to act.
  void pressBack() {
    director().keyPressed(vel::KeyCode::Back);
    director().keyReleased(vel::KeyCode::Back);
    frames(1);
  }

  // The open exit pop-up of the running scene, or null.
  static ExitPopUp* exitPopUp() { return findAs<ExitPopUp>(director().runningScene(), "ExitPopUp"); }
  // Taps the pop-up's yes or no button where it shows (found by its picture in the tree), once
  // it has popped in. Fails, with the reason, when there is no pop-up or no such button.
  ::testing::AssertionResult answerExit(bool yes) {
    ExitPopUp* popUp = exitPopUp();
    if (!popUp) return ::testing::AssertionFailure() << "no exit pop-up is open";
    const auto buttons = spritesShowing(*popUp, yes ? "EPU_Yes.png" : "EPU_No.png");
    if (buttons.size() != 1)
      return ::testing::AssertionFailure() << buttons.size() << " \"" << (yes ? "EPU_Yes.png" : "EPU_No.png")
                                           << "\" buttons in the pop-up";
    vel::Sprite& button = *buttons.front();
    for (int i = 0; i < 120 && button.scale() < 0.9f; ++i) frames(1);
    if (button.scale() < 0.9f) return ::testing::AssertionFailure() << "the button never popped in";
    tap(worldCentre(button));
    return ::testing::AssertionSuccess();
  }

  // Bursts shown so far, oldest first: those of the particle layer and the effects the scene
  // adds to itself; or only those of one kind, or of one effect file (a game's own).
  const std::vector<Burst>& bursts() const { return bursts_; }
  // Only the level-complete (true) or only the small (false) ones.
  std::vector<Burst> bursts(bool levelComplete) const {
    std::vector<Burst> out;
    for (const Burst& b : bursts_)
      if (levelComplete ? b.levelComplete() : b.small()) out.push_back(b);
    return out;
  }
  // A file name would turn into a bool above: burstsOf is the one for files.
  std::vector<Burst> bursts(const char*) const = delete;
  std::vector<Burst> burstsOf(std::string_view file) const {
    std::vector<Burst> out;
    for (const Burst& b : bursts_)
      if (b.is(file)) out.push_back(b);
    return out;
  }
  // Texts given to the host's speech, in order; with their times.
  std::vector<std::string> spoken() const {
    std::vector<std::string> out;
    for (const auto& c : hostCalls("PlayTextToSpeech")) out.push_back(c.args.empty() ? "" : c.args.front());
    return out;
  }
  const std::vector<Utterance>& utterances() const { return utterances_; }

  // The running layer of type T, or null (another scene, or a fade in between).
  template <class T>
  static T* layer() {
    vel::Scene* s = director().runningScene();
    if (!s) return nullptr;
    for (const auto& child : s->children())
      if (auto* l = dynamic_cast<T*>(child.get())) return l;
    return nullptr;
  }

  // The running layer of type T for a test that needs it: none fails the test (and only it).
  template <class T>
  static T& running(std::source_location at = std::source_location::current()) {
    if (T* l = layer<T>()) return *l;
    ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
        << "the running scene has no " << typeid(T).name() << " layer";
    throw MissingNode(typeid(T).name());
  }

  size_t count(const std::string& sound) const {
    return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), sound));
  }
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
  size_t logCount(const std::string& text) const {
    return static_cast<size_t>(std::count(logs.lines.begin(), logs.lines.end(), text));
  }

  vel::test::TempDir dir;
  vel::test::LogRecorder logs;
  vel::RecordingHost* host = nullptr;
  std::vector<std::string> sounds;

 private:
  // New bursts are the particle systems, of a Particle layer or of the scene's layer itself,
  // that were not there last frame.
  void noteFrame() {
    std::set<const vel::Node*> current;
    const auto note = [&](const vel::Node& node) {
      auto* system = dynamic_cast<const vel::ParticleSystem*>(&node);
      if (!system) return;
      current.insert(system);
      if (!seenSystems_.contains(system)) bursts_.push_back({&system->description(), worldPosition(*system), now()});
    };
    if (vel::Scene* s = director().runningScene())
      for (const auto& layer : s->children())
        for (const auto& child : layer->children()) {
          note(*child);
          if (dynamic_cast<const Particle*>(child.get()))
            for (const auto& node : child->children()) note(*node);
        }
    seenSystems_ = std::move(current);
    const auto& calls = host->calls();
    if (calls.size() < callsSeen_) callsSeen_ = 0;  // a test cleared them
    for (; callsSeen_ < calls.size(); ++callsSeen_)
      if (calls[callsSeen_].method == "PlayTextToSpeech")
        utterances_.push_back({calls[callsSeen_].args.empty() ? "" : calls[callsSeen_].args.front(), now()});
  }

  long frameCount_ = 0;
  std::set<const vel::Node*> seenSystems_;
  std::vector<Burst> bursts_;
  size_t callsSeen_ = 0;
  std::vector<Utterance> utterances_;
};

}  // namespace scenetest
