// The level scene contract: what a scene gets from buildContract and how input reaches it.
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "engine/nodes/particle_system.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

// Starts a TestLevel scene and checks what its contract leaves behind: the panel, particle and
// hint layers, the report to the host, the layer's offset and scale, and whether input is on.
// Touches then go into the director in window pixels and are read back from the lists TestLevel
// records. The isExitShow flag gates touches, keys and sparkles alike, so the tests flip it by
// hand instead of opening a real pop-up.
class LevelLayerTest : public FurnitureTest {};

TEST_F(LevelLayerTest, ContractBuildsTheFurnitureReportsAndFits) {
  // These globals are set before startLevel because the layer takes its scale and position from
  // them while the scene is built.
  finalSize = 0.5f;
  XSpaceToPaddingForPhysical = 20;
  YSpaceToPaddingForPhysical = 40;
  vel::KeyValueStore::instance().setBool("rectads", true);
  TestLevel& l = startLevel();

  EXPECT_EQ(sceneName(), "TestLevel");
  // The default passed here is true, so a missing key fails the check as well; only a stored false
  // passes.
  EXPECT_FALSE(vel::KeyValueStore::instance().getBool("rectads", true));
  EXPECT_FALSE(rectadsOnDisk()) << "flushed for the host";
  EXPECT_EQ(hostCalls("storeScreenName", "TestLevel"), 1);
  ASSERT_TRUE(l.hasPanel());
  EXPECT_EQ(l.panel().parent(), &l);
  EXPECT_EQ(l.panel().localZOrder(), 100);
  EXPECT_EQ(l.particles().localZOrder(), 100);
  EXPECT_EQ(l.hints().localZOrder(), 90);
  EXPECT_EQ(l.anchorPoint(), vel::Vec2(0, 0));
  EXPECT_EQ(l.position(), vel::Vec2(20, 40));
  EXPECT_FLOAT_EQ(l.scale(), 0.5f);
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_GT(l.updates, 0) << "per-frame update scheduled";

  // Window pixels come back in the layer's design units.
  down({120, 240});
  ASSERT_EQ(l.began.size(), 1u);
  // The offset comes off first, then the scale is divided out: (120 - 20) / 0.5 = 200 and (240 -
  // 40) / 0.5 = 400.
  EXPECT_EQ(l.began[0][0].point, vel::Vec2(200, 400));
  vel::TouchPoint m{0, {220, 240}};
  director().touchesMoved({&m, 1});
  step();
  ASSERT_EQ(l.moved.size(), 1u);
  EXPECT_EQ(l.moved[0][0].point, vel::Vec2(400, 400));
  EXPECT_EQ(l.moved[0][0].previous, vel::Vec2(200, 400));
  EXPECT_EQ(l.moved[0][0].start, vel::Vec2(200, 400));
  director().touchesCancelled({&m, 1});
  step();
  ASSERT_EQ(l.ended.size(), 1u) << "a cancelled touch ends";
  EXPECT_EQ(l.ended[0][0].point, vel::Vec2(400, 400));
}

TEST_F(LevelLayerTest, MenuOptionsLeaveOutPanelReportAndInput) {
  TestLevel::Setup loading;
  loading.contract = {.screenName = "", .settingsPanel = false, .inputEnabled = false};
  TestLevel& l = startLevel(loading);
  EXPECT_FALSE(l.hasPanel());
  EXPECT_EQ(l.particles().parent(), &l);
  EXPECT_EQ(l.hints().parent(), &l);
  EXPECT_TRUE(host->calls().empty()) << "no screen report";
  EXPECT_FALSE(director().isInputEnabled());
  tap({300, 300});
  EXPECT_TRUE(l.began.empty());

  // Turns on the input that the contract left off, so the same tap that was lost above now arrives
  // as one began and one ended.
  l.TouchOn();
  tap({300, 300});
  EXPECT_EQ(l.began.size(), 1u);
  EXPECT_EQ(l.ended.size(), 1u);
}

TEST_F(LevelLayerTest, TouchesAndKeysStopAtTheSceneWhileTheExitPopUpIsOpen) {
  TestLevel& l = startLevel();
  backKey();
  EXPECT_EQ(l.keys.size(), 1u) << "the scene's own key handler hears the key";
  isExitShow = true;
  tap({300, 300});
  backKey();
  EXPECT_TRUE(l.began.empty());
  EXPECT_TRUE(l.ended.empty());
  // Still the one key from before the flag was set.
  EXPECT_EQ(l.keys.size(), 1u);
  isExitShow = false;
  tap({300, 300});
  EXPECT_EQ(l.began.size(), 1u);
}

std::vector<const vel::Node*> sparkleList(const setting_penal& panel) {
  std::vector<const vel::Node*> out;
  for (const auto& c : panel.children())
    if (dynamic_cast<const vel::ParticleSystem*>(c.get()) && c->localZOrder() == 10) out.push_back(c.get());
  return out;
}
int sparkles(const setting_penal& panel) { return static_cast<int>(sparkleList(panel).size()); }

TEST_F(LevelLayerTest, TouchSparklesOnBeganAndEndedUnlessThePopUpIsOpen) {
  TestLevel& l = startLevel();
  setting_penal& panel = l.panel();
  down({400, 700});
  ASSERT_EQ(sparkles(panel), 1);
  up({410, 690});
  ASSERT_EQ(sparkles(panel), 2);
  EXPECT_EQ(sparkleList(panel)[0]->position(), vel::Vec2(400, 700));
  EXPECT_EQ(sparkleList(panel)[1]->position(), vel::Vec2(410, 690));
  down({100, 100});
  vel::TouchPoint p{0, {100, 100}};
  director().touchesCancelled({&p, 1});
  step();
  // Two from the first touch, one for the new down and one for the cancel, which sparkles like an
  // ended touch.
  EXPECT_EQ(sparkles(panel), 4);
  run(2);
  EXPECT_EQ(sparkles(panel), 0) << "each sparkle removes itself";

  isExitShow = true;
  tap({400, 700});
  EXPECT_EQ(sparkles(panel), 0);
}

}  // namespace
}  // namespace furniture_test
