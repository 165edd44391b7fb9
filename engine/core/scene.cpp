/*
 * Builds scenes and layers that span the design size, read once at construction, so a later change
 * does not resize them.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace vel {

namespace {
void coverDesign(Node& n) {
  n.setIgnoreAnchorPointForPosition(true);
  n.setAnchorPoint({0.5f, 0.5f});
  n.setContentSize(Director::instance().designSize());
}
// Counts from 1, so 0 never names a scene.
uint64_t nextSerial() {
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

Scene::Scene() : serial_(nextSerial()) { coverDesign(*this); }
std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

Layer::Layer() { coverDesign(*this); }
std::unique_ptr<Layer> Layer::create() { return std::make_unique<Layer>(); }

}  // namespace vel
