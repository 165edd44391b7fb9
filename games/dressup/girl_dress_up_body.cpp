// Putting the chosen option on the girl figure.
#include <string>

#include "engine/nodes/sprite.h"
#include "games/dressup/girl_dress_up.h"

vel::Sprite& Lvl_GirlDressUp::categoryLayer(int c) const {
  static constexpr Part kLayerOf[kCategoryCount + 1] = {
      Part::Body,    Part::Layer1,  Part::Layer2, Part::Body,    Part::Dress,  Part::Layer5,
      Part::Layer6,  Part::Eyes,    Part::Layer8, Part::Layer9,  Part::Lips,   Part::Layer11,
      Part::Layer12, Part::Layer13, Part::EyeBrows, Part::Layer15,
  };
  return part(kLayerOf[c]);
}

void Lvl_GirlDressUp::ChangeBodyParts() {
  // The slot just used stays off until another one is used, whatever the category.
  for (int k = 1; k <= kOptionCount; ++k) optionBacks_[k]->setTag(1);
  optionBacks_[option_]->setTag(0);

  const int c = category_, k = option_;
  const std::string picture = "GD_MainPenalOption" + std::to_string(c) + "_" + std::to_string(k) + ".png";
  switch (c) {
    case 1:
    case 2:
      colourEnabled_ = true;
      break;
    case 4:  // a whole dress takes off the top and the bottom
      part(Part::Layer5).setOpacity(0);
      part(Part::Layer6).setOpacity(0);
      break;
    case 5:
    case 6:  // and either of them takes off the dress
      part(Part::Dress).setOpacity(0);
      break;
    default:
      break;
  }
  vel::Sprite& layer = categoryLayer(c);
  layer.setOpacity(255);
  layer.setTexture(picture);

  if (c == 2) {
    const int hairZ = part(Part::Layer2).localZOrder();
    const bool behindHair = k == 4 || k == 6 || k == 11 || k == 12;
    part(Part::Layer12).setLocalZOrder(behindHair ? hairZ - 1 : hairZ + 1);
  }
}
