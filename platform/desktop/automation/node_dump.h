#pragma once
// The running scene as JSON: game time, scene name, the shared game state and the node tree,
// with positions and boxes in the design units of a fitted scene layer (what scripts tap at).
#include <string>

namespace vel {
class Node;
}

namespace vel::automation {

// The whole dump of the running scene: {"t", "scene", "globals", "root"}.
std::string dumpRunningScene();
// One node and its subtree, as it appears under "root".
std::string dumpNode(const Node& node);

}  // namespace vel::automation
