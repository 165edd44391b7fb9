#pragma once
// For tests of a picture game's save flow: the scene draws for real through the test's own
// renderer, and the picture writer's worker is drained before the scene goes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nodes/drawable_defaults.h"
#include "engine/render/main_thread_queue.h"
#include "tests/games/game_scene_fixture.h"

namespace scenetest {

template <class Base>
class DrawnScene : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ASSERT_NE(SceneGLEnvironment::renderer(), nullptr);
    vel::setDefaultRenderer(SceneGLEnvironment::renderer());
  }
  void TearDown() override {
    vel::MainThreadQueue::instance().waitForWorkers();
    vel::MainThreadQueue::instance().runPending();
    vel::setDefaultRenderer(nullptr);
    Base::TearDown();
  }
  // Frames with the file writer always done, so a save callback comes in the next frame.
  void step(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      vel::MainThreadQueue::instance().waitForWorkers();
      this->frames(1);
    }
  }
};

}  // namespace scenetest
