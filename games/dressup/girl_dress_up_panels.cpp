// The category pages and the option panel of the girl dress-up.
#include <string>

#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "games/dressup/girl_dress_up.h"

void Lvl_GirlDressUp::ChangeMainPenalOptions() {
  up_->setOpacity(255);
  down_->setOpacity(255);
  for (int c = 1; c <= kCategoryCount; ++c) {
    for (vel::Node* n : {static_cast<vel::Node*>(categoryBacks_[c]),
                         static_cast<vel::Node*>(categoryIcons_[c])}) {
      n->runAction(vel::ScaleTo::create(0.2f, 0));
      // Added second, so the grow starts from the finished shrink.
      if (pageOf(c) == page_)
        n->runAction(vel::Sequence::create(vel::DelayTime::create(0.2f), vel::ScaleTo::create(0.2f, 1)));
    }
  }
  // A dimmed button ignores taps, which keeps the page within 1 to 4.
  if (page_ == 1) up_->setOpacity(100);
  if (page_ == kPageCount) down_->setOpacity(100);
}

void Lvl_GirlDressUp::ChangeSubPenalOptions() {
  for (int c = 1; c <= kCategoryCount; ++c) categoryBacks_[c]->setTag(1);
  categoryBacks_[category_]->setTag(0);

  for (int k = 1; k <= kOptionCount; ++k) {
    vel::Sprite& icon = *optionIcons_[k];
    icon.setTexture("GD_BottomOption" + std::to_string(category_) + "_" + std::to_string(k) + ".png");
    for (vel::Node* n : {static_cast<vel::Node*>(&icon), static_cast<vel::Node*>(optionBacks_[k])})
      n->runAction(vel::Sequence::create(vel::ScaleTo::create(0.2f, 0), vel::ScaleTo::create(0.3f, 1)));
  }

  if (category_ == 1 || category_ == 2) {
    for (int j = 1; j <= kColourCount; ++j) {
      vel::Sprite& button = *colourBacks_[j];
      if (colourButtonsShown_)
        button.runAction(vel::MoveTo::create(0.5f, colourHome(j)));
      else
        button.runAction(vel::Sequence::create(vel::DelayTime::create(0.5f), vel::ScaleTo::create(0, 1)));
    }
    colourButtonsShown_ = true;
    colourPanel_->runAction(vel::MoveTo::create(0.5f, kColourPanelShown));
  } else {
    for (int j = 1; j <= kColourCount; ++j)
      colourBacks_[j]->runAction(vel::MoveTo::create(0.5f, colourHome(j) - vel::Vec2{550, 0}));
    colourPanel_->runAction(vel::MoveTo::create(0.5f, kColourPanelHidden));
  }
}
