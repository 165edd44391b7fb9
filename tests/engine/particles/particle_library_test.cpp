#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/files.h"
#include "engine/particles/builtin_particles.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_library.h"
#include "tests/support/log_capture.h"

namespace vel {
namespace {
namespace fs = std::filesystem;

// A resource folder of its own, with the fixtures and a few broken files.
class ParticleLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velmira_particles_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "fx");
    const fs::path fixtures = fs::path(VELMIRA_SOURCE_DIR) / "tests/fixtures/particles";
    fs::copy_file(fixtures / "gravity_gzip.plist", dir_ / "fx/Gravity.plist", fs::copy_options::overwrite_existing);
    fs::copy_file(fixtures / "radius_zlib.plist", dir_ / "fx/Radius.plist", fs::copy_options::overwrite_existing);
    write("fx/LevelCompleteParticle.plist", "PK\x03\x04 this is a zip, not a property list");
    write("fx/NoTexture.plist", "<plist><dict><key>maxParticles</key><integer>3</integer></dict></plist>");
    saved_ = {Files::instance().resourceRoot(), Files::instance().searchPaths()};
    Files::instance().setResourceRoot(dir_.string());
    Files::instance().setSearchPaths({"fx"});
    ParticleLibrary::instance().clear();
  }
  void TearDown() override {
    ParticleLibrary::instance().clear();
    Files::instance().setResourceRoot(saved_.first);
    Files::instance().setSearchPaths(saved_.second);
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

  fs::path dir_;
  std::pair<std::string, std::vector<std::string>> saved_;
};

TEST(BuiltInParticles, ChosenByName) {
  const std::pair<const char*, BuiltInParticle> cases[] = {
      {"LevelCompleteParticle.plist", BuiltInParticle::Burst},
      {"EventCompleteParticle.plist", BuiltInParticle::Burst},
      {"VelmiraTouchEffect.plist", BuiltInParticle::Sparkle},
      {"bigSparkles.plist", BuiltInParticle::Sparkle},
      {"Stars.plist", BuiltInParticle::Twinkle},
      {"VelmiraFullColorstars.plist", BuiltInParticle::Twinkle},
      {"fully-final-shower.plist", BuiltInParticle::Spray},
      {"Coin.plist", BuiltInParticle::Puff},
      {"", BuiltInParticle::Puff},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(builtInParticleFor(name), kind) << name;
}

TEST(BuiltInParticles, EachPlaysAsItsNameSays) {
  for (BuiltInParticle kind : {BuiltInParticle::Burst, BuiltInParticle::Sparkle, BuiltInParticle::Twinkle,
                               BuiltInParticle::Spray, BuiltInParticle::Puff}) {
    auto d = std::make_shared<const ParticleDescription>(builtInParticleDescription(kind));
    ASSERT_TRUE(d->texture);
    EXPECT_EQ(d->texture->width, 32);
    std::mt19937 rng(9);
    ParticleEmitter e(d, rng);
    for (int i = 0; i < 30; ++i) e.update(1.f / 60);
    EXPECT_GT(e.particleCount(), 0u) << builtInParticleName(kind);
    for (int i = 0; i < 600; ++i) e.update(1.f / 60);
    bool endless = kind == BuiltInParticle::Twinkle || kind == BuiltInParticle::Spray;
    EXPECT_EQ(e.isFinished(), !endless) << builtInParticleName(kind);
  }
}

TEST(BuiltInParticles, SoftDotIsOpaqueInTheMiddleClearAtTheRim) {
  Image dot = makeSoftDot(32);
  EXPECT_GT(dot.at(16, 16)[3], 240);
  EXPECT_EQ(dot.at(0, 0)[3], 0);
  EXPECT_EQ(dot.at(16, 16)[0], 255);  // white, so tint colours it
}

TEST_F(ParticleLibraryTest, ReadsFilesAndCachesByName) {
  LogCapture log;
  auto a = ParticleLibrary::instance().load("Radius.plist");
  EXPECT_EQ(a->mode, EmitterMode::Radius);
  ASSERT_TRUE(a->texture);
  EXPECT_EQ(a->texture->width, 2);
  EXPECT_EQ(ParticleLibrary::instance().load("Radius.plist"), a);
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(ParticleLibraryTest, RealTextureFileWinsOverEmbeddedData) {
  write("fx/gravity_dot.png", "any bytes: the drawer decodes it");
  LogCapture log;
  auto d = ParticleLibrary::instance().load("Gravity.plist");
  EXPECT_FALSE(d->texture);
  EXPECT_EQ(d->textureFileName, "gravity_dot.png");
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(ParticleLibraryTest, MissingFileFallsBackWithOneWarning) {
  LogCapture log;
  auto d = ParticleLibrary::instance().load("Stars.plist");
  EXPECT_EQ(d->duration, -1);
  ASSERT_TRUE(d->texture);
  ParticleLibrary::instance().clear();
  ParticleLibrary::instance().load("Stars.plist");
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("Stars.plist"), std::string::npos);
}

TEST_F(ParticleLibraryTest, CorruptFileFallsBackWithAWarning) {
  LogCapture log;
  auto d = ParticleLibrary::instance().load("LevelCompleteParticle.plist");
  EXPECT_EQ(d->maxParticles, builtInParticleDescription(BuiltInParticle::Burst).maxParticles);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("unreadable"), std::string::npos);
}

// A touch-effect file asking for 2 million endless particles of 100 s: one effect holds 10,000,
// and all of them together at most the engine's total, each limit said once.
TEST_F(ParticleLibraryTest, HugeParticleCountsAreCappedPerEffectAndInTotalWithOneWarningEach) {
  write("fx/VelmiraTouchEffect.plist",
        "<plist><dict><key>maxParticles</key><real>2000000</real><key>particleLifespan</key><real>100</real>"
        "<key>duration</key><real>-1</real><key>speed</key><real>10</real></dict></plist>");
  LogCapture log;
  auto d = ParticleLibrary::instance().load("VelmiraTouchEffect.plist");
  EXPECT_EQ(d->maxParticles, kMaxParticlesPerEffect);
  std::mt19937 rng(3);
  std::vector<std::unique_ptr<ParticleEmitter>> touches;
  // A tap a second for half a minute, each leaving an endless sparkle (half-second steps).
  for (int tap = 0; tap < 30; ++tap) {
    touches.push_back(std::make_unique<ParticleEmitter>(ParticleLibrary::instance().load("VelmiraTouchEffect.plist"), rng));
    for (int step = 0; step < 2; ++step)
      for (auto& e : touches) e->update(0.5f);
    EXPECT_LE(ParticleEmitter::liveParticles(), ParticleEmitter::kMaxLiveParticles);
  }
  EXPECT_EQ(ParticleEmitter::liveParticles(), ParticleEmitter::kMaxLiveParticles) << "the total is reached";
  for (const auto& e : touches) EXPECT_LE(e->particleCount(), static_cast<size_t>(kMaxParticlesPerEffect));
  int perEffect = 0, total = 0;
  for (const std::string& w : log.warnings) {
    perEffect += w.find("asks for 2000000 particles") != std::string::npos;
    total += w.find("alive across every effect") != std::string::npos;
  }
  EXPECT_EQ(perEffect, 1);
  EXPECT_EQ(total, 1);

  // Room again once effects go: the live count follows them.
  touches.erase(touches.begin(), touches.begin() + 4);
  EXPECT_LE(ParticleEmitter::liveParticles(), ParticleEmitter::kMaxLiveParticles);
  const size_t before = ParticleEmitter::liveParticles();
  for (auto& e : touches) e->update(0.5f);
  EXPECT_GT(ParticleEmitter::liveParticles(), before);
  touches.clear();
  EXPECT_EQ(ParticleEmitter::liveParticles(), 0u);
}

TEST_F(ParticleLibraryTest, NoUsableTextureGetsTheSoftDot) {
  LogCapture log;
  auto d = ParticleLibrary::instance().load("NoTexture.plist");
  EXPECT_EQ(d->maxParticles, 3);
  EXPECT_EQ(d->texture, softDotImage());

  std::string broken = *Files::readWholeFile((dir_ / "fx/Radius.plist").string());
  size_t at = broken.find("<key>textureImageData</key>");
  broken.insert(broken.find("<string>", at) + 8, "#");
  write("fx/BrokenTexture.plist", broken);
  auto b = ParticleLibrary::instance().load("BrokenTexture.plist");
  EXPECT_EQ(b->mode, EmitterMode::Radius);
  EXPECT_EQ(b->texture, softDotImage());
  EXPECT_EQ(log.warnings.size(), 2u);
}

}  // namespace
}  // namespace vel
