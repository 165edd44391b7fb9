#pragma once
// A running scene on a fresh director whose window pixels are design units (768 x 1366), with
// input sent through the director's queue one frame at a time.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/button.h"
#include "tests/engine/core/core_fixture.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel::test {

class WidgetTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    TextureCache::instance().addImage(solidImage(100, 60, {200, 40, 40, 255}), "btn.png");
    TextureCache::instance().addImage(solidImage(100, 60, {40, 200, 40, 255}), "btn_down.png");
    TextureCache::instance().addImage(solidImage(100, 60, {90, 90, 90, 255}), "btn_off.png");
  }
  void TearDown() override {
    CoreTest::TearDown();
    TextureCache::instance().removeAllTextures();
  }

  // Each call is one frame: the input is queued and handled at the start of it.
  static void down(Vec2 p, int id = 1) {
    const TouchPoint t{id, p};
    director().touchesBegan({&t, 1});
    step();
  }
  static void moveTo(Vec2 p, int id = 1) {
    const TouchPoint t{id, p};
    director().touchesMoved({&t, 1});
    step();
  }
  static void up(Vec2 p, int id = 1) {
    const TouchPoint t{id, p};
    director().touchesEnded({&t, 1});
    step();
  }
  static void tap(Vec2 p) {
    down(p);
    up(p);
  }
  // From `from` to `to` in `frames` even moves, finger still down.
  static void drag(Vec2 from, Vec2 to, int frames) {
    for (int i = 1; i <= frames; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / frames));
  }

  // A button that writes its events into `events`.
  Button& addButton(Node& parent, Vec2 pos, std::vector<TouchEventType>& events) {
    auto& b = parent.addChild(Button::create("btn.png"));
    b.setPosition(pos);
    b.setTouchCallback([&events](Button&, TouchEventType t) { events.push_back(t); });
    return b;
  }
};

using Events = std::vector<TouchEventType>;
inline constexpr TouchEventType kBegan = TouchEventType::Began, kMoved = TouchEventType::Moved,
                                kEnded = TouchEventType::Ended, kCancelled = TouchEventType::Cancelled;

}  // namespace vel::test
