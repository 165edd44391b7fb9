#pragma once
// How the furniture reaches the menu screens without depending on them: the menus install
// their factories at start-up; until then the scenes that would go there stay where they are.
#include <functional>
#include <memory>

#include "engine/core/scene.h"

class MenuScenes {
 public:
  using Factory = std::function<std::unique_ptr<vel::Scene>()>;

  static void setLevelScreenFactory(Factory factory);
  static void setMainScreenFactory(Factory factory);
  // Null when no factory is installed or it made no scene.
  static std::unique_ptr<vel::Scene> levelScreen();
  static std::unique_ptr<vel::Scene> mainScreen();
  // Replaces the running scene at once (no transition); false when there was none to go to.
  static bool showLevelScreen();
  static bool showMainScreen();
};
