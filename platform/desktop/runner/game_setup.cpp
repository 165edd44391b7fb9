#include "platform/desktop/runner/game_setup.h"

#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"
#include "furniture/level_router.h"
#include "furniture/menu_scenes.h"
#include "furniture/settings_panel.h"
#include "platform/desktop/runner/demo_scene.h"
#include "platform/desktop/runner/game_hooks.h"

#ifdef VELMIRA_HAVE_MENUS
#include "menus/install_menus.h"
#endif
#ifdef VELMIRA_HAVE_GAMES
#include "games/level_table.h"
#include "platform/desktop/runner/inner_tour_stops.h"
#endif

namespace vel::runner {
namespace {

constexpr float kMainScreenSeconds = 6.5f;

}  // namespace

Application makeApplication() {
  AppDelegate::ViewHooks view;
  view.hasView = [] { return true; };  // the runner made the window before launching
  view.setDisplayStats = [](bool) {};
  auto app = std::make_shared<AppDelegate>(view);
  return Application{[app] { return app->applicationDidFinishLaunching(); },
                     [app] { app->applicationDidEnterBackground(); },
                     [app] { app->applicationWillEnterForeground(); }};
}

void installGame(bool demo) {
  clearGameHooks();
  MenuScenes::setMainScreenFactory({});
  MenuScenes::setLevelScreenFactory({});
  setFirstSceneFactory([] { return createDemoScene(1); });
#ifdef VELMIRA_HAVE_MENUS
  if (!demo) installMenus();
#endif
#ifdef VELMIRA_HAVE_GAMES
  installGames();
#endif
  setLevelRouterHook([] { setting_penal::ReDirectToLevel(); });

  // The main screen once its Play button has popped in (5 s) and pulsed; its exit pop-up.
  TourStop mainScreen{"Main screen", [] { return MenuScenes::showMainScreen(); }};
  mainScreen.seconds = kMainScreenSeconds;
  addTourStop(mainScreen);
  addTourStop({"Level screen", [] {
                 whichVelmiraLevelSelected = 0;
                 return MenuScenes::showLevelScreen();
               }});
  for (const LevelRow* row : LevelRouter::rows()) {
    const int level = row->level;
    TourStop stop{"Level " + std::to_string(level), [level] {
                    whichVelmiraLevelSelected = level;
                    LevelRouter::route(level);
                    return Director::instance().hasPendingScene();
                  }};
    stop.level = level;
    addTourStop(std::move(stop));
#ifdef VELMIRA_HAVE_GAMES
    // The screens a child reaches from inside this level.
    for (TourStop& inner : innerTourStops(level)) {
      inner.level = level;
      addTourStop(std::move(inner));
    }
#endif
  }
  // Last: the pop-up stays open (isExitShow), as it would until the child answers.
  TourStop exitPopUp = mainScreen;
  exitPopUp.title = "Exit pop-up";
  exitPopUp.then = [] {
    Director::instance().keyPressed(KeyCode::Back);
    Director::instance().keyReleased(KeyCode::Back);
  };
  exitPopUp.thenSeconds = 1.2f;  // both buttons have popped in, the blink is open
  if (!demo) addTourStop(exitPopUp);
  if (demo) {
    addTourStop({"Demo, page 2", [] {
                   Director::instance().replaceScene(createDemoScene(2));
                   return true;
                 }});
  }
}

}  // namespace vel::runner
