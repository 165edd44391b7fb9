// The home page: the thought bubble shows the puppy's need; tapping it opens that page.
#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/scene_pictures.h"
#include "furniture/settings_panel.h"
#include "furniture/text_to_speech_controller.h"
#include "games/pretend/pet_care.h"
#include "toolkit/node_helpers.h"

void PetCare::setUpHome() {
  bubble_->runAction(vel::ScaleTo::create(0.5f, 1));
  panel_->setVisible(false);
  for (int k = 1; k <= kItems; ++k) thumbnail(k).setScale(0);

  // The first visit of a run is always the bath; after that never the same need twice.
  if (is_PetCare_first_time) {
    need_ = kBath;
  } else {
    do {
      need_ = vel::randomInt(1, 4);
    } while (need_ == petcare_previous_page);
    petcare_previous_page = need_;
  }
  TextToSpeechController::text_To_Speech(kNeedTexts[need_]);
  needIcon_->setTexture(vel::log::format("PC_popup_%d.png", need_));
  needIcon_->setTag(need_);

  if (need_ == kBath) {
    puppy_->setAnimation(0, "1_dirt body Bath", true);
  } else {
    const int idle = vel::randomInt(1, 3);
    puppy_->setAnimation(0, idle == 1 ? "0_ideal" : idle == 2 ? "0_ideal2" : "0_ideal3", true);
  }
  is_PetCare_first_time = false;
  preparePagePictures(kLevel.className, kPageNames[need_]);  // while the child looks at the bubble
}

void PetCare::tapHome(vel::Vec2 point) {
  if (!BoBx(*bubble_, point)) return;
  setting_penal::PlaySound("button_tap (3).mp3");
  goToPage(need_);
}
