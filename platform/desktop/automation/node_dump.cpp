#include "platform/desktop/automation/node_dump.h"

#include "app/globals.h"
#include "engine/core/director.h"
#include "platform/desktop/automation/event_log.h"
#include "platform/desktop/automation/json_tree.h"
#include "platform/desktop/automation/node_kinds.h"
#include "platform/desktop/runner/design_fit.h"

namespace vel::automation {
namespace {

// World (the director's space) to the fitted layer's design units: scale and offset only.
struct ToDesign {
  runner::LayerFit fit = runner::currentLayerFit();
  const Director& d = Director::instance();
  Vec2 point(Vec2 world) const {
    Vec2 px{(world.x - d.visibleOrigin().x) * d.viewScale(), (world.y - d.visibleOrigin().y) * d.viewScale()};
    return fit.toDesign(px);
  }
  Rect rect(const Rect& world) const {
    Vec2 a = point({world.minX(), world.minY()});
    Vec2 b = point({world.maxX(), world.maxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
};

OrderedJson pair(double a, double b) { return OrderedJson::array({rounded3(a), rounded3(b)}); }

OrderedJson describe(const Node& node, const ToDesign& to) {
  OrderedJson j;
  j["type"] = node.typeName();
  NodeKindInfo kind = kindInfo(node);
  if (kind.image) j["image"] = *kind.image;
  if (kind.text) j["text"] = *kind.text;
  j["tag"] = node.tag();
  j["name"] = node.name();
  j["z"] = node.localZOrder();
  Vec2 worldPos = node.parent() ? node.parent()->nodeToWorldTransform().apply(node.position()) : node.position();
  Vec2 pos = to.point(worldPos);
  j["pos"] = pair(pos.x, pos.y);
  Size cs = node.contentSize();
  Rect box = to.rect(node.nodeToWorldTransform().applyRect({0, 0, cs.width, cs.height}));
  j["box"] = OrderedJson::array({rounded3(box.origin.x), rounded3(box.origin.y), rounded3(box.size.width),
                                 rounded3(box.size.height)});
  j["scale"] = pair(node.scaleX(), node.scaleY());
  j["rotation"] = rounded3(node.rotation());
  j["opacity"] = node.opacity();
  j["visible"] = node.isVisible();
  j["actions"] = node.numberOfRunningActions();
  if (kind.percent) j["percent"] = rounded3(*kind.percent);
  OrderedJson children = OrderedJson::array();
  for (const auto& child : node.children()) children.push_back(describe(*child, to));
  j["children"] = std::move(children);
  return j;
}

OrderedJson globalsJson() {
  OrderedJson g;
  g["finalSize"] = exactFloat(finalSize);
  g["XSpaceToPadding"] = exactFloat(XSpaceToPadding);
  g["YSpaceToPadding"] = exactFloat(YSpaceToPadding);
  g["XSpaceToPaddingForPhysical"] = exactFloat(XSpaceToPaddingForPhysical);
  g["YSpaceToPaddingForPhysical"] = exactFloat(YSpaceToPaddingForPhysical);
  g["PhysicalDeviceSize"] =
      OrderedJson::array({exactFloat(PhysicalDeviceSize.width), exactFloat(PhysicalDeviceSize.height)});
  g["BGMSound"] = exactFloat(BGMSound);
  g["AndroidJniPackage"] = AndroidJniPackage;
  g["MaxLevels"] = MaxLevels;
  g["whichVelmiraLevelSelected"] = whichVelmiraLevelSelected;
  g["LevelScreenSelectedIndex"] = LevelScreenSelectedIndex;
  g["isExitShow"] = isExitShow;
  g["soundId"] = soundId;
  g["isHintShow"] = isHintShow;
  g["is1v1"] = is1v1;
  g["is_PetCare_first_time"] = is_PetCare_first_time;
  g["petcare_previous_page"] = petcare_previous_page;
  g["petcare_page_no"] = petcare_page_no;
  g["isHairDoFirstTime"] = isHairDoFirstTime;
  g["isCandyBoxFirstTime"] = isCandyBoxFirstTime;
  g["isCatchFruitsFirstTime"] = isCatchFruitsFirstTime;
  g["isShapeMatchingFirsttime"] = isShapeMatchingFirsttime;
  g["isGameStart"] = isGameStart;
  g["PrevAnimalPuzzleImage"] = PrevAnimalPuzzleImage;
  return g;
}

}  // namespace

std::string dumpNode(const Node& node) { return writeTree(describe(node, ToDesign{})); }

std::string dumpRunningScene() {
  const Director& d = Director::instance();
  OrderedJson j;
  j["t"] = rounded3(d.totalTime());
  const Scene* root = d.runningScene();
  const Scene* shown = d.transition() && d.transition()->incoming() ? d.transition()->incoming() : root;
  j["scene"] = shown ? EventLog::sceneName(*shown) : std::string();
  j["globals"] = globalsJson();
  j["root"] = root ? describe(*root, ToDesign{}) : OrderedJson(nullptr);
  return writeTree(j);
}

}  // namespace vel::automation
