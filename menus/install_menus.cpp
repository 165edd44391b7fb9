#include "menus/install_menus.h"

#include "app/app_delegate.h"
#include "furniture/menu_scenes.h"
#include "menus/level_screen.h"
#include "menus/loading_screen.h"
#include "menus/main_screen.h"

void installMenus() {
  setFirstSceneFactory(&LoadingScreen::createScene);
  MenuScenes::setMainScreenFactory(&MainScreen::createScene);
  MenuScenes::setLevelScreenFactory(&LevelScreen::createScene);
}
