#pragma once
// A game scene in one line of description. Each game class derives from LevelScene<Game> and
// declares, in its header,
//
//   static constexpr LevelInfo kLevel{16, "Lvl_FruitNinja", "FruitNinja"};
//
// From that one descriptor come the scene's name and typeName (the class name the automation
// log shows), the screen name reported to the host, the row of the level table (levelRow), the
// settings panel and the input state the contract leaves. The contract always runs before the
// game's own construction (build), so a game cannot forget or reorder it.
#include <memory>
#include <string>

#include "furniture/level_layer.h"
#include "furniture/level_router.h"

struct LevelInfo {
  int level = 0;                 // 1-28: the level button that opens it
  const char* className = "";    // the class name, as the scene and the log name it
  const char* screenName = "";   // reported to the host; empty reports nothing
  bool inputOn = true;           // false keeps input off until the game calls TouchOn
  bool settingsPanel = true;     // false: no back button, no progress bar, no panel()
};

template <class Game>
class LevelScene : public LevelLayer {
 public:
  static std::unique_ptr<vel::Scene> createScene() { return makeScene<Game>(Game::kLevel.className); }
  const char* typeName() const final { return Game::kLevel.className; }

  bool init() final {
    ContractOptions contract;
    contract.screenName = Game::kLevel.screenName;
    contract.settingsPanel = Game::kLevel.settingsPanel;
    contract.inputEnabled = Game::kLevel.inputOn;
    buildContract(contract);
    return build();
  }

  // Only scenes with a settings panel have one to call.
  setting_penal& panel() const
    requires(Game::kLevel.settingsPanel)
  {
    return *panelIfAny();
  }

 protected:
  // The game's own construction, after the contract; false makes no scene.
  virtual bool build() = 0;

  // A fresh instance of this game in place of the running scene, at once.
  static void restartNow();
  // The same under a fade of `seconds` through `colour`.
  static void restartWithFade(float seconds, vel::Color3B colour = vel::Color3B::black());
};

template <class Game>
void LevelScene<Game>::restartNow() {
  replaceRunningScene(&createScene);
}

template <class Game>
void LevelScene<Game>::restartWithFade(float seconds, vel::Color3B colour) {
  replaceRunningScene(&createScene, seconds, colour);
}

// The game's row of the level table.
template <class Game>
LevelRow levelRow() {
  LevelRow row{Game::kLevel.level, Game::kLevel.className, &Game::createScene, {}};
  if constexpr (requires { Game::randomPictures(); }) row.randomPictures = &Game::randomPictures;
  return row;
}
