// Celebration bursts, their sounds and the praise voice's silent draws.
#include "furniture/particle.h"

#include <regex>

#include "engine/nodes/particle_system.h"
#include "engine/particles/particle_library.h"
#include "furniture/settings_panel.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

// Shows bursts on the level's Particle layer and checks the child particle systems they leave and
// the sounds the fixture records. Time moves only through step and run, so delays are measured in
// simulated seconds. A burst adds its system and particle sound together; a praise voice may
// follow half a second later, depending on a random draw.
class ParticleTest : public FurnitureTest {
 protected:
  void SetUp() override {
    FurnitureTest::SetUp();
    layer = &startLevel().particles();
  }
  // Keeps the order of the children, so back() is the newest burst and front() the oldest one
  // left.
  std::vector<const vel::ParticleSystem*> systems() const {
    std::vector<const vel::ParticleSystem*> out;
    for (const auto& c : layer->children())
      if (auto* p = dynamic_cast<const vel::ParticleSystem*>(c.get())) out.push_back(p);
    return out;
  }
  static bool isParticleSound(const std::string& f) {
    return std::regex_match(f, std::regex("particles_[1-8]\\.mp3"));
  }
  static bool isPraise(const std::string& f) {
    return std::regex_match(f, std::regex("appreciation_sound_([1-9]|10)\\.mp3"));
  }
  // The library keeps one description per file name.
  static const vel::ParticleDescription* described(const char* file) {
    // Comparing addresses is therefore enough to tell which file a system was made from.
    return vel::ParticleLibrary::instance().load(file).get();
  }
  Particle* layer = nullptr;
};

TEST_F(ParticleTest, LevelBurstWithoutAppreciationPlaysOneParticleSoundOnly) {
  layer->showParticle({384, 683}, true, 0, false);
  step();
  auto list = systems();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->position(), vel::Vec2(384, 683));
  EXPECT_EQ(&list[0]->description(), described("LevelCompleteParticle.plist"));
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(isParticleSound(sounds[0].file)) << sounds[0].file;
  run(5);
  EXPECT_EQ(sounds.size(), 1u) << "never a praise voice";
  EXPECT_EQ(systems().size(), 1u) << "a finished burst stays a child";
}

// A game that never ends celebrates for ever: finished bursts stay, but only the newest 32.
TEST_F(ParticleTest, FinishedBurstsStayButOnlyTheNewestThirtyTwo) {
  for (int i = 0; i < 40; ++i) {
    layer->showParticle({384, static_cast<float>(100 + i)}, false, 0, false);
    // Five seconds let each burst finish before the next is added, since only finished ones are
    // dropped.
    run(5);
  }
  const auto list = systems();
  EXPECT_EQ(list.size(), 33u) << "32 finished and the one just added";
  EXPECT_EQ(list.back()->position(), vel::Vec2(384, 139));
  // The y values run from 100 to 139; the last 33 of them start at 139 - 32 = 107.
  EXPECT_EQ(list.front()->position(), vel::Vec2(384, 107)) << "the oldest went first";
}

TEST_F(ParticleTest, StepBurstWaitsItsDelayAndPraisesHalfASecondLater) {
  // Over many bursts: each praise comes 0.5 s after a burst, and some bursts stay silent.
  const int bursts = 30;
  for (int i = 0; i < bursts; ++i) {
    layer->showParticle({100, 200}, false, 0.2f, true);
    const double shownAt = director().totalTime();
    run(0.15);
    EXPECT_EQ(systems().size(), static_cast<size_t>(i)) << "nothing before the delay";
    // Now 0.25 s have passed since the call, just beyond the 0.2 s delay.
    run(0.1);
    ASSERT_EQ(systems().size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(systems().back()->position(), vel::Vec2(100, 200));
    EXPECT_EQ(&systems().back()->description(), described("EventCompleteParticle.plist"));
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(isParticleSound(sounds.back().file));
    // The tolerance is one and a half frames at 60 per second, because a delay can only end on a
    // frame.
    EXPECT_NEAR(sounds.back().time - shownAt, 0.2, 1.5 / 60);
    // Longer than the 0.5 s praise delay, so a praise is recorded before the next burst's sound.
    // The check of sounds[i - 1] below relies on this order.
    run(1);
  }
  int praises = 0, particleSounds = 0;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (isParticleSound(sounds[i].file)) ++particleSounds;
    if (!isPraise(sounds[i].file)) continue;
    ++praises;
    ASSERT_GT(i, 0u);
    EXPECT_TRUE(isParticleSound(sounds[i - 1].file));
    EXPECT_NEAR(sounds[i].time - sounds[i - 1].time, 0.5, 1.5 / 60);
  }
  EXPECT_EQ(particleSounds, bursts);
  EXPECT_EQ(praises + particleSounds, static_cast<int>(sounds.size())) << "no other sounds";
  // Ten draws in twelve speak, so about 25 of the 30 bursts should be praised; the bounds of 15
  // and 30 leave room for chance.
  EXPECT_GT(praises, bursts / 2);
  EXPECT_LT(praises, bursts) << "about one burst in six has no praise";
}

TEST_F(ParticleTest, PraiseDrawsOneToTwelveAndElevenAndTwelveStaySilent) {
  vel::Random::seed(99);
  std::vector<std::string> expected;
  for (int i = 0; i < 600; ++i) {
    const int n = vel::randomInt(1, 12);
    if (n <= 10) expected.push_back("appreciation_sound_" + std::to_string(n) + ".mp3");
  }
  for (auto praise : {&Particle::appreciationSound, &setting_penal::appreciationSound}) {
    // The same seed replays the draws made for the expected list. This holds only while each
    // praise takes exactly one number from the generator, silent ones included.
    vel::Random::seed(99);
    sounds.clear();
    for (int i = 0; i < 600; ++i) praise();
    std::vector<std::string> files;
    for (const auto& s : sounds) files.push_back(s.file);
    EXPECT_EQ(files, expected);
  }
  // Two silent draws in twelve give 600 * 2 / 12 = 100 silent calls on average.
  EXPECT_NEAR(600 - static_cast<int>(expected.size()), 100, 35);
}

TEST_F(ParticleTest, SingleParticleTakesItsFileDurationAndScale) {
  layer->showSingleParticle("Stars.plist", {10, 20}, -1, 2);
  layer->showSingleParticle("VelmiraTouchEffect.plist", {30, 40}, 0.1f, 1);
  auto list = systems();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(&list[0]->description(), described("Stars.plist"));
  EXPECT_FLOAT_EQ(list[0]->duration(), -1);
  EXPECT_FLOAT_EQ(list[0]->scale(), 2);
  EXPECT_EQ(list[1]->position(), vel::Vec2(30, 40));
  run(3);
  EXPECT_EQ(systems().size(), 2u);
  // A duration of -1 keeps emitting without end, while the 0.1 s system is finished after three
  // seconds. The pointers in list are still good because finished systems stay children.
  EXPECT_TRUE(list[0]->isActive());
  EXPECT_TRUE(list[1]->isFinished());
}

}  // namespace
}  // namespace furniture_test
