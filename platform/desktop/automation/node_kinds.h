#pragma once
// What the dump shows beyond the common node fields: the picture of sprites, buttons and bars,
// the text of labels and text fields, the percentage of bars.
#include <optional>
#include <string>

namespace vel {
class Node;
}

namespace vel::automation {

struct NodeKindInfo {
  std::optional<std::string> image;
  std::optional<std::string> text;
  std::optional<double> percent;
};

NodeKindInfo kindInfo(const Node& node);

}  // namespace vel::automation
