/*
 * Builds the scene from its setup's contract and records released keys, opening the exit pop-up if
 * asked.
 */
#include "tests/furniture/test_level.h"

#include "furniture/exit_pop_up.h"

namespace furniture_test {

bool TestLevel::init() {
  buildContract(setup_.contract);
  return true;
}

void TestLevel::onKeyReleased(vel::KeyCode key) {
  keys.push_back(key);
  if (setup_.backKeyOpensExit && key == vel::KeyCode::Back) addChild(ExitPopUp::create(), 100);
}

}  // namespace furniture_test
