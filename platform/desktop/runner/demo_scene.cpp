#include "platform/desktop/runner/demo_scene.h"

#include <array>
#include <cmath>
#include <string>

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/event_listener.h"
#include "engine/core/scene.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"

namespace vel::runner {
namespace {

constexpr float kDesignW = 768;
constexpr float kDesignH = 1366;
constexpr int kNextTag = 10;

class DemoLayer : public Layer {
 public:
  explicit DemoLayer(int page) : page_(page) {}
  const char* typeName() const override { return "Layer"; }

  void build() {
    setName(kDemoSceneName);
    // Fitted like every game layer: origin at the padding, one uniform scale.
    setAnchorPoint({0, 0});
    setPosition(XSpaceToPaddingForPhysical, YSpaceToPaddingForPhysical);
    setScale(finalSize);
    setContentSize({kDesignW, kDesignH});

    KeyValueStore::instance().setBool("rectads", false);
    KeyValueStore::instance().flush();
    sendScreenName(kDemoSceneName);

    auto& bg = addChild(DrawNode::create(), -1);
    bg.drawSolidRect({-XSpaceToPadding, -YSpaceToPadding}, {kDesignW + XSpaceToPadding, kDesignH + YSpaceToPadding},
                     page_ % 2 ? Color4F{0.16f, 0.18f, 0.30f, 1} : Color4F{0.24f, 0.14f, 0.26f, 1});

    auto& title = addChild(Label::create("Velmira " + std::to_string(page_), "", 64), 1);
    title.setAnchorPoint({0.5f, 0.5f});
    title.setPosition(kDesignW / 2, 1200);

    for (int i = 1; i <= 3; ++i) {
      auto& tile = addChild(Sprite::create("Demo_Tile_" + std::to_string(i) + ".png"), 2, i);
      tile.setAnchorPoint({0.5f, 0.5f});
      tile.setPosition(192.f * static_cast<float>(i), 900);
      tile.setScale(1.5f);
      tiles_[static_cast<size_t>(i - 1)] = &tile;
    }

    auto& next = addChild(Button::create("Demo_Next.png"), 2, kNextTag);
    next.setPosition(kDesignW / 2, 300);
    next.setScale(2);
    next.setTouchCallback([this](Button&, TouchEventType type) {
      if (type == TouchEventType::Ended) nextPage();
    });

    auto& sparkle = addChild(ParticleSystem::create("DemoSparkle.plist"), 3);
    sparkle.setPosition(kDesignW / 2, 620);

    // A painted wheel that turns for ever.
    auto& wheel = addChild(DrawNode::create(), 1);
    wheel.setPosition(kDesignW / 2, 620);
    for (int k = 0; k < 6; ++k) {
      float a = static_cast<float>(k) * 3.14159265f / 3;
      wheel.drawSegment({0, 0}, {150 * std::cos(a), 150 * std::sin(a)}, 6, {0.9f, 0.8f, 0.3f, 0.8f});
    }
    wheel.drawDot({0, 0}, 24, {1, 1, 1, 0.9f});
    wheel.runAction(RepeatForever::create(RotateBy::create(6, 360)));

    // A window onto a sliding picture: only the disc of the stencil shows it.
    auto stencil = DrawNode::create();
    stencil->drawDot({0, 0}, 90, {1, 1, 1, 1});
    auto& porthole = addChild(ClippingNode::create(std::move(stencil)), 1);
    porthole.setAlphaThreshold(0.5f);  // the disc's edge, not its square
    porthole.setPosition(150, 480);
    auto& slider = porthole.addChild(Sprite::create("Demo_Tile_2.png"));
    slider.setAnchorPoint({0.5f, 0.5f});
    slider.setScale(2);
    slider.runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.5f, {120, 0}), MoveBy::create(1.5f, {-120, 0}))));

    auto touch = TouchOneByOneListener::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](const Touch& t, Event&) { return hit(t) != nullptr; };
    touch->onTouchEnded = [this](const Touch& t, Event&) {
      if (Node* node = hit(t)) tapped(*node);
    };
    addEventListener(std::move(touch));

    auto keys = KeyboardListener::create();
    keys->onKeyReleased = [](KeyCode key, Event&) {
      if (key != KeyCode::Back) return;
      log::info("Demo back");
      Director::instance().end();
    };
    addEventListener(std::move(keys));
  }

 private:
  Node* hit(const Touch& t) const {
    Vec2 p = convertToNodeSpace(t.location);
    for (Node* tile : tiles_)
      if (tile->boundingBox().containsPoint(p)) return tile;
    return nullptr;
  }

  void nextPage() {
    AudioEngine::instance().playEffect("button_tap_2.mp3");
    Director::instance().replaceScene(createDemoScene(page_ + 1), TransitionFade{0.3f, Color3B::black()});
  }

  void tapped(Node& node) {
    AudioEngine::instance().playEffect("button_tap_1.mp3");
    log::info("Demo tile " + std::to_string(node.tag()));
    node.stopAllActions();
    node.setScale(1.5f);
    node.runAction(Sequence::create(ScaleTo::create(0.1f, 1.8f), ScaleTo::create(0.1f, 1.5f)));
  }

  int page_;
  std::array<Node*, 3> tiles_{};
};

}  // namespace

std::unique_ptr<Scene> createDemoScene(int page) {
  auto scene = Scene::create();
  scene->setName(kDemoSceneName);
  auto layer = std::make_unique<DemoLayer>(page);
  layer->build();
  scene->addChild(std::move(layer));
  return scene;
}

}  // namespace vel::runner
