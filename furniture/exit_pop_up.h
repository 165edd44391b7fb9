#pragma once
// The yes/no question behind the back button and key. In a game yes leads to the level screen
// 0.5 s later; on the main screen (whichVelmiraLevelSelected -1) it quits at once. No closes it.
// While it is open isExitShow is set, so the scene below ignores touches and the back key.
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

 private:
  void build();
  void onTouchEnded(vel::Vec2 point);
  void answerYes();
  void answerNo();

  vel::Sprite* yes_ = nullptr;
  vel::Sprite* no_ = nullptr;
};
