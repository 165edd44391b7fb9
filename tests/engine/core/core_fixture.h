#pragma once
// A fresh director per test, stepped at 60 frames a second.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/director.h"

namespace vel::test {

inline constexpr float kFrame = 1.f / 60;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::resetInstance();
    auto s = Scene::create();
    scene = s.get();
    director().runWithScene(std::move(s));
  }
  void TearDown() override { Director::resetInstance(); }

  static Director& director() { return Director::instance(); }
  static void step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) Director::instance().mainLoopStep(dt);
  }
  // A node added to the running scene.
  Node& add(int z = 0) { return scene->addChild(Node::create(), z); }

  Scene* scene = nullptr;
};

}  // namespace vel::test
