#include "app/picture_handoff.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

constexpr float kFrame = 0.05f;

struct TimedCall {
  double time;
  std::string method;
  std::vector<std::string> args;
};

class PictureHandOffTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    AndroidJniPackage = kClassPath;
    auto s = vel::Scene::create();
    scene = s.get();
    owner = &scene->addChild(vel::Node::create());
    vel::Director::instance().runWithScene(std::move(s));
    vel::Director::instance().mainLoopStep(0);
  }

  // Steps frames until `until` seconds, stamping each new host call with its frame's end time.
  void runUntil(double until) {
    vel::Director& d = vel::Director::instance();
    while (d.totalTime() < until - 1e-9) {
      d.mainLoopStep(kFrame);
      stampNewCalls();
    }
  }
  void stampNewCalls() {
    const auto& c = host->calls();
    for (size_t i = calls.size(); i < c.size(); ++i)
      calls.push_back({vel::Director::instance().totalTime(), c[i].method, c[i].args});
  }
  std::vector<std::string> methods() const {
    std::vector<std::string> m;
    for (const auto& c : calls) m.push_back(c.method);
    return m;
  }

  vel::Scene* scene = nullptr;
  vel::Node* owner = nullptr;
  std::vector<TimedCall> calls;
};

TEST_F(PictureHandOffTest, PollsEverySecondAndSavesThreeTenthsAfterThePermissionIsSeen) {
  host->setPermissionGiven(false);
  PictureHandOff(PictureHandOffKind::Gallery).start(*owner, "/data/files/Velmira.png");
  stampNewCalls();
  runUntil(3.5);
  host->setPermissionGiven(true);
  runUntil(8);

  ASSERT_EQ(methods(), (std::vector<std::string>{"RequestPermission", "isPermissionGiven", "isPermissionGiven",
                                                 "isPermissionGiven", "isPermissionGiven", "SaveImageToGallery"}));
  EXPECT_NEAR(calls[0].time, 0, 1e-6);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(calls[static_cast<size_t>(i)].time, i, 1e-4) << "poll " << i;
  EXPECT_NEAR(calls[5].time - calls[4].time, 0.3, 1e-4);
  EXPECT_EQ(calls[5].args, std::vector<std::string>{"//data/files/Velmira.png"});
  EXPECT_FALSE(PictureHandOff::isPolling(*owner));
}

TEST_F(PictureHandOffTest, ShareVariantOpensTheShareSheet) {
  PictureHandOff(PictureHandOffKind::ShareSheet).start(*owner, "/data/files/Velmira.png");
  runUntil(2);
  EXPECT_EQ(host->calledMethods(),
            (std::vector<std::string>{"RequestPermission", "isPermissionGiven", "Open_Share_Sheet"}));
}

TEST_F(PictureHandOffTest, PollingEndsWithItsNode) {
  host->setPermissionGiven(false);
  PictureHandOff(PictureHandOffKind::Gallery).start(*owner, "/p.png");
  runUntil(2.5);
  EXPECT_TRUE(PictureHandOff::isPolling(*owner));
  owner->removeFromParent();
  host->setPermissionGiven(true);
  runUntil(6);
  EXPECT_EQ(host->calledMethods(),
            (std::vector<std::string>{"RequestPermission", "isPermissionGiven", "isPermissionGiven"}));
}

TEST_F(PictureHandOffTest, PermissionSeenWhileTheSceneIsLeftDeliversNothing) {
  PictureHandOff(PictureHandOffKind::Gallery).start(*owner, "/p.png");
  runUntil(1.1);  // seen at 1 s; the hand-off is due at 1.3 s
  scene->removeAllChildren();
  runUntil(3);
  EXPECT_EQ(host->calledMethods(), (std::vector<std::string>{"RequestPermission", "isPermissionGiven"}));
}

}  // namespace
}  // namespace apptest
