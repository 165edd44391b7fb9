#include "toolkit/action_helpers.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/node.h"

namespace {

using vel::ScaleTo;
using vel::Sequence;

vel::ActionList doubleJellySteps(float duration) {
  const float t = duration / 5;
  vel::ActionList steps;
  steps.push_back(ScaleTo::create(t, 1.2f));
  steps.push_back(ScaleTo::create(t, 1.0f, 1.2f));
  steps.push_back(ScaleTo::create(t, 1.2f, 1.0f));
  steps.push_back(ScaleTo::create(t, 1.0f, 1.2f));
  steps.push_back(ScaleTo::create(t, 1.0f));
  return steps;
}

std::unique_ptr<vel::Animate> animateOf(std::vector<std::string> names, float delayPerFrame, int loops) {
  return vel::Animate::create(vel::Animation::fromNames(names, delayPerFrame, static_cast<unsigned>(loops)));
}

}  // namespace

void ActionSimpleJelly(vel::Node& node, float duration, float) {
  const float t = duration / 3;
  node.runAction(Sequence::create(ScaleTo::create(t, 0.95f, 1.05f), ScaleTo::create(t, 1.05f, 0.95f),
                                  ScaleTo::create(t, 1.0f)));
}

void ActionSmartSimpleJelly(vel::Node& node, float squash, float duration, float) {
  const float t = duration / 3;
  node.runAction(Sequence::create(ScaleTo::create(t, squash, 2 - squash), ScaleTo::create(t, 2 - squash, squash),
                                  ScaleTo::create(t, 1.0f)));
}

void ActionDoubleJelly(vel::Node& node, float duration, float) {
  node.runAction(Sequence::create(doubleJellySteps(duration)));
}

void ActionSmartDoubleJelly(vel::Node& node, float, float duration, float delay) {
  vel::ActionList steps;
  steps.push_back(vel::DelayTime::create(delay));
  for (auto& step : doubleJellySteps(duration)) steps.push_back(std::move(step));
  node.runAction(Sequence::create(std::move(steps)));
}

std::unique_ptr<vel::Animate> rActionAnimate(const std::string& prefix, int count, float delayPerFrame, int loops) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(vel::log::format("%s%d.png", prefix.c_str(), i));
  return animateOf(std::move(names), delayPerFrame, loops);
}

std::unique_ptr<vel::Animate> rActionAnimate(std::span<const std::string> fileNames, int count, float delayPerFrame,
                                             int loops) {
  std::vector<std::string> names;
  for (int i = 1; i <= count && static_cast<size_t>(i) < fileNames.size(); ++i)
    names.push_back(fileNames[static_cast<size_t>(i)]);
  return animateOf(std::move(names), delayPerFrame, loops);
}

std::unique_ptr<vel::Animate> rActionTextureChange(const std::string& fileName) {
  return animateOf({fileName}, 0.01f, 1);
}
