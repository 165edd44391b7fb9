#include "toolkit/drawable_helpers.h"

#include <memory>

#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "toolkit/particle_names.h"

vel::Sprite& createSprite(vel::Node& parent, const std::string& fileName, float scaleX, float scaleY,
                          vel::Vec2 position) {
  auto sprite = fileName.empty() ? vel::Sprite::createEmpty() : vel::Sprite::create(fileName);
  sprite->setPosition(position);
  sprite->setScaleX(scaleX);
  sprite->setScaleY(scaleY);
  return parent.addChild(std::move(sprite));
}

vel::Sprite& createSprite(vel::Node& parent, const std::string& fileName, float scaleX, float scaleY,
                          vel::Vec2 position, int z) {
  vel::Sprite& sprite = createSprite(parent, fileName, scaleX, scaleY, position);
  sprite.setLocalZOrder(z);
  return sprite;
}

vel::Label* createLabel(vel::Node& parent, const std::string& text, float fontSize, const std::string& fontFile,
                        vel::Vec2 position) {
  if (text.empty()) return nullptr;
  auto label = vel::Label::create(text, fontFile, fontSize, {}, vel::TextHAlign::Left, vel::TextVAlign::Top);
  label->setPosition(position);
  label->setScale(1);
  return &parent.addChild(std::move(label));
}

vel::ProgressBar& createBarPT(vel::Node& parent, const std::string& spriteFile, int direction, float percentage,
                              float scale, vel::Vec2 position) {
  struct Fill {
    vel::Vec2 rate, midpoint;
  };
  static constexpr Fill kFills[] = {
      {{0, 1}, {1, 1}},  // top to bottom
      {{0, 1}, {1, 0}},  // bottom to top
      {{1, 0}, {0, 1}},  // left to right
      {{1, 0}, {1, 1}},  // right to left
  };
  auto bar = vel::ProgressBar::create(spriteFile);
  if (direction >= 0 && direction < 4) {
    bar->setBarChangeRate(kFills[direction].rate);
    bar->setMidpoint(kFills[direction].midpoint);
  }
  bar->setScale(scale);
  bar->setPosition(position);
  bar->setPercentage(percentage);
  return parent.addChild(std::move(bar));
}

void ShowParticle(vel::Node& parent, const std::string& name, vel::Vec2 position) {
  auto system = vel::ParticleSystem::create(particleFileName(name));
  system->setPosition(position);
  parent.addChild(std::move(system), 10);
}

vel::ParticleSystem& createParticle(vel::Node& parent, const std::string& name, float scale, float rotation,
                                    vel::Vec2 position, float duration) {
  auto system = vel::ParticleSystem::create(particleFileName(name));
  system->setScale(scale);
  system->setRotation(rotation);
  system->setPosition(position);
  system->setDuration(duration);
  return parent.addChild(std::move(system));
}
