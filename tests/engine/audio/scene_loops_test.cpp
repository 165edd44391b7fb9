// Looping effects end with the scene that started them; one-shots and music play on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "tests/engine/audio/audio_fixture.h"

namespace vel {
namespace {

// Time is simulated: 30 steps of this length make half a second, however fast the test runs.
constexpr float kFrame = 1.f / 60;

// Every finger that goes down starts a looping shower, as the bath does; it stops when that
// finger lifts, unless the scene is gone first.
struct ShowerScene : Scene {
  // Effect ids in the order they were started. They go away with the scene, so a test that needs
  // them later has to copy them.
  std::vector<int> loops;
  ShowerScene() {
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [this](std::span<const Touch> ts, Event&) {
      // One event can carry several new fingers, and each gets a loop of its own.
      for (size_t i = 0; i < ts.size(); ++i) loops.push_back(AudioEngine::instance().playEffect("shower.mp3", true));
    };
    addEventListener(std::move(l));
  }
};

// Starts its own loop as it enters (ambience), which must outlive the fade that brings it in.
struct AmbientScene : Scene {
  int ambience = 0;
  void onEnter() override {
    Scene::onEnter();
    ambience = AudioEngine::instance().playEffect("wind.mp3", true);
  }
};

// The bool goes to the engine's init, so every test here runs once with the dummy device and once
// muted.
class SceneLoopsTest : public test::AudioFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The base class goes first because it chooses the SDL driver and the search folder before the
    // engine starts. The resets after it drop whatever an earlier test left in the two singletons.
    AudioFixture::SetUp();
    Director::resetInstance();
    AudioEngine::resetInstance();
    AudioEngine::instance().init(GetParam());
    AudioEngine::instance().setObserver([this](const AudioEvent& e) {
      if (e.kind == AudioEvent::Kind::EffectStopped) stopped.push_back(e.id);
    });
  }
  void TearDown() override {
    // The director is reset first, so any scene teardown this causes still finds the audio engine
    // and the observer in place. The observer captures this and is detached before the fixture
    // goes.
    Director::resetInstance();
    AudioEngine::instance().setObserver({});
    AudioEngine::resetInstance();
    AudioFixture::TearDown();
  }
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::instance().mainLoopStep(kFrame);
  }
  static void fingersDown(std::initializer_list<TouchPoint> points) {
    Director::instance().touchesBegan({points.begin(), points.size()});
    // A frame runs before returning, so the loops exist whether touches are delivered at once or
    // with the next step.
    step();
  }
  // Exactly one stop is required; an effect stopped twice fails as well.
  bool wasStopped(int id) const { return std::count(stopped.begin(), stopped.end(), id) == 1; }

  std::vector<int> stopped;
};

TEST_P(SceneLoopsTest, LoopsOfAFadedOutSceneStopAtTheFadesEnd) {
  AudioEngine& audio = AudioEngine::instance();
  writeWav("shower.mp3", 0.5, 440);
  audio.playBackgroundMusic("music.mp3");
  auto bath = std::make_unique<ShowerScene>();
  ShowerScene& b = *bath;
  Director::instance().runWithScene(std::move(bath));
  fingersDown({{1, {100, 100}}, {2, {300, 300}}});  // two fingers: two loops
  fingersDown({{3, {200, 200}}});
  // Copied because the replaced scene is destroyed and b must not be used after that.
  const std::vector<int> loops = b.loops;
  ASSERT_EQ(loops.size(), 3u);
  // The same file as the loops, so only the looping flag can explain why this one is spared.
  const int oneShot = audio.playEffect("shower.mp3");

  auto next = std::make_unique<AmbientScene>();
  AmbientScene& a = *next;
  Director::instance().replaceScene(std::move(next), TransitionFade{0.5f, Color3B::black()});
  // Ten frames are about 0.17 s, well inside the 0.5 s fade; the 30 after them bring the total to
  // about 0.67 s, past its end.
  step(10);
  EXPECT_TRUE(stopped.empty()) << "the old scene still shows while the fade covers it";
  step(30);
  ASSERT_EQ(Director::instance().runningScene(), &a);
  const int ambience = a.ambience;
  for (int id : loops) {
    EXPECT_TRUE(wasStopped(id)) << id;
    EXPECT_FALSE(audio.isEffectPlaying(id));
  }
  EXPECT_FALSE(wasStopped(oneShot));
  EXPECT_FALSE(wasStopped(ambience)) << "the incoming scene's own loop plays on";
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  // A muted engine is not asked whether the loop is playing; there the recorded stops carry the
  // check.
  if (audio.hasDevice()) {
    EXPECT_TRUE(audio.isEffectPlaying(ambience));
  }

  // Replaced without a fade, the ambient scene takes its loop along.
  Director::instance().replaceScene(Scene::create());
  step();
  EXPECT_TRUE(wasStopped(ambience));
  // Three shower loops and the ambience make four. The total also catches a stop of some other
  // effect, such as the one-shot.
  EXPECT_EQ(stopped.size(), loops.size() + 1) << "each loop stopped once";
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_P(SceneLoopsTest, ALoopTheSceneStoppedItselfIsNotStoppedAgain) {
  auto bath = std::make_unique<ShowerScene>();
  ShowerScene& b = *bath;
  Director::instance().runWithScene(std::move(bath));
  fingersDown({{1, {100, 100}}});
  const int loop = b.loops.at(0);
  AudioEngine::instance().stopEffect(loop);
  Director::instance().replaceScene(Scene::create());
  step();
  // The single entry comes from the explicit stop; replacing the scene must add none.
  EXPECT_EQ(stopped, std::vector<int>{loop});
}

INSTANTIATE_TEST_SUITE_P(DeviceAndMuted, SceneLoopsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Muted" : "Device"; });

}  // namespace
}  // namespace vel
