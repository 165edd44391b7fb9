#include "furniture/menu_scenes.h"

#include "engine/core/director.h"

namespace {

MenuScenes::Factory& levelFactory() {
  static MenuScenes::Factory f;
  return f;
}

MenuScenes::Factory& mainFactory() {
  static MenuScenes::Factory f;
  return f;
}

bool show(std::unique_ptr<vel::Scene> scene) {
  if (!scene) return false;
  vel::Director::instance().replaceScene(std::move(scene));
  return true;
}

}  // namespace

void MenuScenes::setLevelScreenFactory(Factory factory) { levelFactory() = std::move(factory); }
void MenuScenes::setMainScreenFactory(Factory factory) { mainFactory() = std::move(factory); }

std::unique_ptr<vel::Scene> MenuScenes::levelScreen() { return levelFactory() ? levelFactory()() : nullptr; }
std::unique_ptr<vel::Scene> MenuScenes::mainScreen() { return mainFactory() ? mainFactory()() : nullptr; }

bool MenuScenes::showLevelScreen() { return show(levelScreen()); }
bool MenuScenes::showMainScreen() { return show(mainScreen()); }
