/*
 * Runs particle systems in a live scene and checks their life cycle and their pixels. Most tests
 * build on one fixed description whose particles neither move nor fade, so counts and covered
 * pixels follow from rate, lifespan and size alone. Time passes only in step, while render draws
 * the present state. A system may remove itself during a step, so a reference to it is good only
 * while the scene still holds it.
 */
#include "engine/nodes/particle_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/nodes/fx_support.h"

namespace vel {
namespace {

using test::FxTest;
using test::nearRgb;
using test::pixelAt;

// Motionless opaque red squares of 8 units, one per step at 60 steps a second.
std::shared_ptr<const ParticleDescription> still(float duration) {
  auto d = std::make_shared<ParticleDescription>();
  d->duration = duration;
  // The cap equals what the rate and lifespan can keep alive, 100 a second for 0.5 s, so it does
  // not thin out the emission.
  d->maxParticles = 50;
  d->emissionRate = 100;
  d->lifespan = 0.5f;
  d->startSize = 8;
  d->startColor = d->finishColor = {1, 0, 0, 1};
  d->texture = std::make_shared<const Image>(test::solidImage(4, 4, {255, 255, 255, 255}));
  d->textureKey = "test:solid-particle";
  return d;
}

class ParticleSystemTest : public FxTest {
 protected:
  ParticleSystem& add(std::unique_ptr<ParticleSystem> p, Vec2 at) {
    p->setPosition(at);
    return scene_->addChild(std::move(p));
  }
};

TEST_F(ParticleSystemTest, BuiltInEffectEmitsOverTimeDrawsInOneCallAndRemovesItself) {
  // No such file: the library's burst stands in (finite duration).
  ParticleSystem& p = add(ParticleSystem::create("NodesFxLevelComplete.plist"), {32, 32});
  EXPECT_EQ(p.particleCount(), 0u);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);

  step(0.05f);
  EXPECT_GT(p.particleCount(), 1u);
  Image img = render();
  EXPECT_GT(test::FxTest::litPixels(img), 20);
  EXPECT_EQ(test::renderer().lastFrameStats().drawCalls, 1);
  // Each particle is a quad of two triangles, and all of them share one texture and so fit in one
  // batch.
  EXPECT_EQ(test::renderer().lastFrameStats().triangles, 2 * static_cast<int>(p.particleCount()));

  // Long enough for the burst to end and its last particles to die. The system has left the scene
  // afterwards, so p must not be used again.
  step(3);
  EXPECT_EQ(scene_->childCount(), 0u);
}

TEST_F(ParticleSystemTest, FinishingAndRemoval) {
  struct Case {
    const char* name;
    float duration;     // of the description
    float setDuration;  // by code; 0 keeps the description's
    bool autoRemove;
    bool stop;
    bool removed;
  };
  // Removal needs both the flag and a duration that runs out; stopping an endless system by hand
  // leaves it in the scene for reuse.
  const Case cases[] = {
      {"finite duration removes itself", 0.2f, 0, true, false, true},
      {"auto-removal turned off", 0.2f, 0, false, false, false},
      {"stopped endless system stays", -1, 0, true, true, false},
      {"duration set by code", -1, 0.2f, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->removeAllChildren();
    ParticleSystem& p = add(ParticleSystem::create(still(c.duration)), {32, 32});
    if (c.setDuration != 0) p.setDuration(c.setDuration);
    p.setAutoRemoveOnFinish(c.autoRemove);
    step(0.1f);
    ASSERT_TRUE(p.isActive());
    const size_t alive = p.particleCount();
    ASSERT_GT(alive, 0u);
    if (c.stop) p.stopSystem();
    // Now 0.25 s in, past the 0.2 s durations, so the timed systems have stopped emitting as well.
    step(0.15f);
    EXPECT_FALSE(p.isActive());
    // Outlasts the 0.5 s lifespan, so even a particle born at the last moment is dead.
    step(0.7f);
    EXPECT_EQ(scene_->childCount(), c.removed ? 0u : 1u);
    // Only a system that stayed may be touched here, since p refers to a node the scene has let go
    // in the other cases.
    if (!c.removed) {
      EXPECT_TRUE(p.isFinished());
      EXPECT_EQ(test::FxTest::litPixels(render()), 0);
      p.resetSystem();
      step(0.05f);
      EXPECT_TRUE(p.isActive());
      EXPECT_GT(p.particleCount(), 0u);
    }
  }
}

TEST_F(ParticleSystemTest, StopSystemLetsLiveParticlesPlayOut) {
  ParticleSystem& p = add(ParticleSystem::create(still(-1)), {32, 32});
  // Shorter than the 0.5 s lifespan, so no particle has died when the count is taken.
  step(0.4f);
  const size_t before = p.particleCount();
  p.stopSystem();
  EXPECT_FALSE(p.isActive());
  // At 0.6 s those born in the first 0.1 s are gone, while later ones live on.
  step(0.2f);
  EXPECT_GT(p.particleCount(), 0u);
  EXPECT_LT(p.particleCount(), before);  // the oldest died, none were born
  EXPECT_TRUE(nearRgb(pixelAt(render(), 32, 32), {255, 0, 0}));
  step(0.5f);
  EXPECT_EQ(p.particleCount(), 0u);
}

TEST_F(ParticleSystemTest, DrawsThroughTheNodeAndKeepsFreeParticlesWhereBorn) {
  struct Case {
    const char* name;
    PositionType type;
    float scale;
    uint8_t opacity;
    Vec2 moveTo;
    std::array<int, 2> hit;
    std::array<int, 3> hitColor;
    std::array<int, 2> miss;
  };
  // A particle of 8 units reaches 4 to each side, so one born at x 16 covers 12..20. Scale 2
  // widens that to 8..24, which lights 22 but not 26. Opacity 128 over black gives a red of 128.
  const Case cases[] = {
      {"free particle stays where born", PositionType::Free, 1, 255, {48, 32}, {16, 32}, {255, 0, 0}, {48, 32}},
      {"grouped particle follows", PositionType::Grouped, 1, 255, {48, 32}, {48, 32}, {255, 0, 0}, {16, 32}},
      {"scale grows particles", PositionType::Free, 2, 255, {16, 32}, {22, 32}, {255, 0, 0}, {26, 32}},
      {"opacity fades them", PositionType::Free, 1, 128, {16, 32}, {16, 32}, {128, 0, 0}, {22, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->removeAllChildren();
    ParticleSystem& p = add(ParticleSystem::create(still(-1)), {16, 32});
    p.setPositionType(c.type);
    p.setScale(c.scale);
    p.setOpacity(c.opacity);
    step(1.f / 60);
    ASSERT_EQ(p.particleCount(), 1u);
    // Stopping after one step leaves a single particle, so the node's move cannot be masked by a
    // new one born at the new place.
    p.stopSystem();
    p.setPosition(c.moveTo);
    step(1.f / 60);
    Image img = render();
    EXPECT_TRUE(nearRgb(pixelAt(img, c.hit[0], c.hit[1]), c.hitColor, 3));
    EXPECT_TRUE(nearRgb(pixelAt(img, c.miss[0], c.miss[1]), {0, 0, 0}));
  }
  // The embedded picture went into the cache under its key and is the one drawn.
  auto& p = static_cast<ParticleSystem&>(*scene_->children().front());
  // The last case's system is still there, because the scene is cleared only at the start of a
  // pass and a stopped endless system stays.
  EXPECT_EQ(TextureCache::instance().find("test:solid-particle"), p.texture());
}

}  // namespace
}  // namespace vel
