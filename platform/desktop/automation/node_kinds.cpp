#include "platform/desktop/automation/node_kinds.h"

#include "engine/core/node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/progress_bar.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text_field.h"

namespace vel::automation {

NodeKindInfo kindInfo(const Node& node) {
  NodeKindInfo info;
  if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
    info.image = sprite->fileName();
  } else if (const auto* label = dynamic_cast<const Label*>(&node)) {
    info.text = label->text();
  } else if (const auto* button = dynamic_cast<const Button*>(&node)) {
    info.image = button->normalImage();
  } else if (const auto* field = dynamic_cast<const TextField*>(&node)) {
    info.text = field->string();
  } else if (const auto* bar = dynamic_cast<const ProgressBar*>(&node)) {
    info.image = bar->sprite().fileName();
    info.percent = bar->percentage();
  }
  return info;
}

}  // namespace vel::automation
