#pragma once
// The yes/no question behind the back button and key. In a game yes leads to the level screen
// 0.5 s later; on the main screen (whichVelmiraLevelSelected -1) it quits at once. No closes it.
// While it is open isExitShow is set and the pop-up is modal: nothing below it hears touches,
// keys or text, and the fingers held when it opens are cancelled (the scene sees them end).
// The scene's own scene changes wait while it is open: No lets the latest one go ahead, Yes
// drops it. It answers once.
#include <memory>

#include "engine/core/scene.h"

namespace vel {
class Sprite;
}

class ExitPopUp : public vel::Layer {
 public:
  static std::unique_ptr<ExitPopUp> create();
  const char* typeName() const override { return "ExitPopUp"; }

  vel::Sprite& yesButton() const { return *yes_; }
  vel::Sprite& noButton() const { return *no_; }

  ExitPopUp();
  ~ExitPopUp() override;

  void onEnter() override;
  void onExit() override;

 private:
  void build();
  void onTouchEnded(vel::Vec2 point);
  void answerYes();
  void answerNo();

  vel::Sprite* yes_ = nullptr;
  vel::Sprite* no_ = nullptr;
  bool answered_ = false;
  // Asked on the main screen: yes quits. Decided when it opens, since a scene waiting behind it
  // may change the selected level meanwhile.
  bool quits_ = false;
  bool modal_ = false;
};
