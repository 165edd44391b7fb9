#include "furniture/level_layer.h"

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"

LevelLayer::LevelLayer() = default;
LevelLayer::~LevelLayer() = default;

void LevelLayer::TouchOn() { vel::Director::instance().setInputEnabled(true); }
void LevelLayer::TouchOff() { vel::Director::instance().setInputEnabled(false); }

void LevelLayer::buildContract(const ContractOptions& options) {
  vel::KeyValueStore& store = vel::KeyValueStore::instance();
  store.setBool("rectads", false);
  store.flush();

  auto keys = vel::KeyboardListener::create();
  keys->onKeyReleased = [this](vel::KeyCode key, vel::Event&) {
    if (!isExitShow) onKeyReleased(key);
  };
  addEventListener(std::move(keys));

  if (!options.screenName.empty()) sendScreenName(options.screenName);

  if (options.settingsPanel) panel_ = &addChild(setting_penal::create(), 100);
  particles_ = &addChild(Particle::create(), 100);
  hints_ = &addChild(Hint::create(), 90);

  setAnchorPoint({0, 0});
  setPosition(XSpaceToPaddingForPhysical, YSpaceToPaddingForPhysical);
  setScale(finalSize);

  auto touches = vel::TouchAllAtOnceListener::create();
  touches->onTouchesBegan = [this](std::span<const vel::Touch> t, vel::Event&) { deliver(t, &LevelLayer::onTouchBegan); };
  touches->onTouchesMoved = [this](std::span<const vel::Touch> t, vel::Event&) { deliver(t, &LevelLayer::onTouchMoved); };
  touches->onTouchesEnded = [this](std::span<const vel::Touch> t, vel::Event&) { deliver(t, &LevelLayer::onTouchEnded); };
  touches->onTouchesCancelled = touches->onTouchesEnded;
  addEventListener(std::move(touches));
  scheduleUpdate();
  vel::Director::instance().setInputEnabled(options.inputEnabled);
}

void LevelLayer::deliver(std::span<const vel::Touch> touches, Handler handler) {
  if (isExitShow || touches.empty()) return;
  std::vector<LayerTouch> list;
  list.reserve(touches.size());
  for (const vel::Touch& t : touches)
    list.push_back({t.id, convertToNodeSpace(t.location), convertToNodeSpace(t.previousLocation),
                    convertToNodeSpace(t.startLocation)});
  (this->*handler)(list);
}

void LevelLayer::replaceRunningScene(vel::Director::SceneFactory make) {
  vel::Director::instance().replaceSceneWhenFree(std::move(make));
}

void LevelLayer::replaceRunningScene(vel::Director::SceneFactory make, float fadeSeconds, vel::Color3B colour) {
  vel::Director::instance().replaceSceneWhenFree(std::move(make), vel::TransitionFade{fadeSeconds, colour});
}
