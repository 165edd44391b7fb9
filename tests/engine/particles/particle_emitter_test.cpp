/*
 * Runs particle emitters without drawing anything, stepping them in frames of 1/60 s and looking
 * at the live particles. Each emitter gets a description and a seeded random generator, so a run
 * can be repeated. Expected numbers follow from the description by simple arithmetic, with
 * tolerances where births or motion are worked out frame by frame. The tests cover births, the
 * particle cap, ending, both emitter modes, the position types and repeatability.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/particles/particle_emitter.h"

namespace vel {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Sets the rate so that one lifetime of births just fills the cap: a life of 2 s and 100 particles
// give 50 per second. life must not be 0. With the default duration of -1 the emitter runs until
// it is stopped.
std::shared_ptr<const ParticleDescription> steady(float life, int maxParticles, float duration = -1) {
  ParticleDescription d;
  d.lifespan = life;
  d.maxParticles = maxParticles;
  d.emissionRate = maxParticles / life;
  d.duration = duration;
  d.speed = 50;
  return std::make_shared<const ParticleDescription>(d);
}

void run(ParticleEmitter& e, float seconds, Vec2 at = {}) {
  // Rounds because the float quotient can land just under a whole number, and truncating would
  // then lose a frame; 0.5 s has to be 30 frames. The emitter stays at one place for the whole
  // run.
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) e.update(kFrame, at);
}

TEST(ParticleEmitter, CountFollowsRateThenCapsThenDies) {
  std::mt19937 rng(1);
  ParticleEmitter e(steady(2, 100), rng);  // 50 per second
  run(e, 0.5f);
  EXPECT_NEAR(static_cast<int>(e.particleCount()), 25, 1);
  run(e, 1.0f);
  EXPECT_NEAR(static_cast<int>(e.particleCount()), 75, 1);
  run(e, 3.0f);
  // Steady state: births replace deaths, never above the cap.
  EXPECT_LE(e.particleCount(), 100u);
  EXPECT_GE(e.particleCount(), 98u);

  // Stopping ends births but lets live particles play out, so the emitter is not finished yet. The
  // youngest have nearly 2 s left: some remain after 1.9 s and none after 2.1 s.
  e.stop();
  EXPECT_FALSE(e.isFinished());
  run(e, 1.9f);
  EXPECT_GT(e.particleCount(), 0u);
  run(e, 0.2f);
  EXPECT_EQ(e.particleCount(), 0u);  // every particle lived exactly its 2 s
  EXPECT_TRUE(e.isFinished());
}

TEST(ParticleEmitter, SmallCapHoldsAndDoesNotSaveUpABurst) {
  std::mt19937 rng(2);
  // steady returns a const description, so a copy is changed and wrapped again. In 1 s about 100
  // births fall due, while the cap allows 5 and a 10 s life frees no place.
  ParticleDescription d = *steady(10, 5);
  d.emissionRate = 100;
  ParticleEmitter e(std::make_shared<const ParticleDescription>(d), rng);
  run(e, 1.0f);
  EXPECT_EQ(e.particleCount(), 5u);
}

TEST(ParticleEmitter, DurationEndsEmission) {
  std::mt19937 rng(3);
  ParticleEmitter e(steady(1, 60, 0.5f), rng);  // 60 per second for 0.5 s
  run(e, 0.5f);
  EXPECT_FALSE(e.isActive());
  EXPECT_NEAR(static_cast<int>(e.particleCount()), 30, 1);
  // Emission ended at 0.5 s and a life lasts 1 s, so 1.1 s more outlasts the youngest particle.
  run(e, 1.1f);
  EXPECT_TRUE(e.isFinished());

  e.reset();
  // Overrides the duration in this emitter alone, as the description is const. The 5 s run is far
  // longer than the original 0.5 s.
  e.setDuration(-1);
  run(e, 5.0f);
  EXPECT_TRUE(e.isActive());
  EXPECT_FALSE(e.isFinished());
}

TEST(ParticleEmitter, GravityModeMovesAndAges) {
  std::mt19937 rng(4);
  ParticleDescription d;
  // At 1000 births per second the first frame already produces a particle, and the cap keeps it
  // the only one. Its 1 s life makes it the same particle all through the 0.5 s run.
  d.maxParticles = 1, d.lifespan = 1, d.emissionRate = 1000;
  d.speed = 100, d.angle = 0;           // to the right
  d.gravity = {0, -100};
  d.startSize = 10, d.finishSize = 30;
  d.rotationStart = 0, d.rotationEnd = 90;
  d.startColor = {1, 0, 0, 1}, d.finishColor = {0, 0, 1, 0};
  ParticleEmitter e(std::make_shared<const ParticleDescription>(d), rng);
  e.update(kFrame);  // born at rest at the emitter
  ASSERT_EQ(e.particleCount(), 1u);
  EXPECT_EQ(e.particles()[0].position, Vec2(0, 0));
  run(e, 0.5f);
  const Particle& p = e.particles()[0];
  // Half a second at 100 per second gives x = 50, and gravity gives y = -12.5. Size, rotation and
  // colour are halfway between start and finish. The wider tolerances allow for moving in whole
  // frames.
  EXPECT_NEAR(p.position.x, 50, 1);
  EXPECT_NEAR(p.position.y, -0.5f * 100 * 0.25f, 1.5f);
  EXPECT_NEAR(p.size, 20, 0.1f);
  EXPECT_NEAR(p.rotation, 45, 0.1f);
  EXPECT_NEAR(p.color.r, 0.5f, 0.01f);
  EXPECT_NEAR(p.color.b, 0.5f, 0.01f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
}

TEST(ParticleEmitter, RadiusModeTurnsOnCircles) {
  std::mt19937 rng(5);
  ParticleDescription d;
  d.mode = EmitterMode::Radius;
  d.maxParticles = 20, d.lifespan = 2, d.emissionRate = 10;
  d.angle = 0, d.angleVariance = 180;
  // Equal radii keep the distance constant, so only the angle changes.
  d.maxRadius = 100, d.minRadius = 100;
  d.rotatePerSecond = 90;
  d.sourcePosition = {30, -20};
  ParticleEmitter e(std::make_shared<const ParticleDescription>(d), rng);
  run(e, 1.0f);
  ASSERT_GE(e.particleCount(), 9u);
  std::vector<float> before;
  for (const Particle& p : e.particles()) {
    EXPECT_NEAR((p.position - d.sourcePosition).length(), 100, 0.01f);
    before.push_back((p.position - d.sourcePosition).angle());
  }
  // Without this a new particle could appear with no entry in before. None dies either, as the
  // oldest is about 1.1 s into a 2 s life, so index i still means the same particle.
  e.stop();
  e.update(0.1f);
  for (size_t i = 0; i < e.particleCount(); ++i) {
    float turned = (e.particles()[i].position - d.sourcePosition).angle() - before[i];
    // Brings the difference into -pi..pi. A turn from 179 to -172 degrees reads as -351 and
    // becomes the real 9.
    turned = std::remainder(turned, 2 * std::numbers::pi_v<float>);
    EXPECT_NEAR(turned, 9 * std::numbers::pi_v<float> / 180, 1e-3f);  // 90 degrees per second, counter-clockwise
  }
}

TEST(ParticleEmitter, RadiusShrinksFromMaxToMin) {
  std::mt19937 rng(6);
  ParticleDescription d;
  d.mode = EmitterMode::Radius;
  d.maxParticles = 1, d.lifespan = 1, d.emissionRate = 1000;
  d.maxRadius = 200, d.minRadius = 0;
  ParticleEmitter e(std::make_shared<const ParticleDescription>(d), rng);
  e.update(kFrame);
  EXPECT_NEAR(e.particles()[0].position.length(), 200, 0.01f);
  run(e, 0.75f);
  // Three quarters of the way from 200 to 0 leaves 50.
  EXPECT_NEAR(e.particles()[0].position.length(), 50, 0.5f);
}

TEST(ParticleEmitter, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
  ParticleDescription d;
  // Sets neither speed nor gravity, so the particle itself stays put and any change in its
  // position comes from moving the emitter. The 5 s life keeps it alive across both frames.
  d.maxParticles = 1, d.lifespan = 5, d.emissionRate = 1000;
  auto desc = std::make_shared<const ParticleDescription>(d);
  for (PositionType type : {PositionType::Free, PositionType::Relative, PositionType::Grouped}) {
    std::mt19937 rng(7);
    ParticleEmitter e(desc, rng);
    e.setPositionType(type);
    e.update(kFrame, {100, 100});
    e.update(kFrame, {160, 100});  // the emitter moved 60 to the right
    Vec2 local = e.particles()[0].position;
    if (type == PositionType::Grouped) EXPECT_EQ(local, Vec2(0, 0));
    else EXPECT_EQ(local, Vec2(-60, 0)) << "drawn in the emitter's space, still at the birth spot";
  }
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  ParticleDescription d = *steady(1, 40);
  d.angleVariance = 180, d.speedVariance = 40, d.startSizeVariance = 10, d.lifespanVariance = 0.5f;
  auto desc = std::make_shared<const ParticleDescription>(d);
  std::mt19937 a(42), b(42), c(43);
  // Each emitter has its own generator; drawing from a shared one would mix their sequences and
  // spoil the comparison.
  ParticleEmitter ea(desc, a), eb(desc, b), ec(desc, c);
  run(ea, 0.7f), run(eb, 0.7f), run(ec, 0.7f);
  ASSERT_EQ(ea.particleCount(), eb.particleCount());
  bool differs = ea.particleCount() != ec.particleCount();
  for (size_t i = 0; i < ea.particleCount(); ++i) {
    EXPECT_EQ(ea.particles()[i].position, eb.particles()[i].position);
    EXPECT_EQ(ea.particles()[i].size, eb.particles()[i].size);
    // When the counts differ, differs is already true and the check stops there, so the third
    // emitter is indexed only when it has as many particles as the first.
    if (!differs && ea.particles()[i].position != ec.particles()[i].position) differs = true;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace vel
