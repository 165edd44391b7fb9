#include "platform/desktop/runner/save_notice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/placeholder/placeholder_fonts.h"
#include "engine/render/renderer.h"

namespace vel::runner {

SaveNotice::SaveNotice() = default;
SaveNotice::~SaveNotice() = default;

void SaveNotice::show(const std::string& text) {
  text_ = text;
  remaining_ = kSeconds;
  root_.reset();
}

void SaveNotice::advance(float seconds) {
  remaining_ -= seconds;
  if (remaining_ < 1e-3f) remaining_ = 0;  // 120 frames of 1/60 s are two seconds, not a hair less
}

void SaveNotice::draw(Renderer& renderer, Size window) {
  if (!visible() || window.width <= 0 || window.height <= 0) return;
  if (!root_ || builtFor_ != window) {
    builtFor_ = window;
    root_ = Node::create();
    const float fontSize = std::max(12.f, window.height * 0.028f);
    auto label = Label::create(text_, PlaceholderFonts::fallbackFontPath(), fontSize);
    const Size text = label->contentSize();
    const float padX = fontSize * 0.9f, padY = fontSize * 0.5f;
    const float w = std::min(window.width * 0.94f, text.width + 2 * padX), h = text.height + 2 * padY;
    const Vec2 centre{window.width / 2, window.height * 0.88f};
    auto bar = DrawNode::create();
    const float r = h / 2;
    const Vec2 a{centre.x - w / 2, centre.y - h / 2}, b{centre.x + w / 2, centre.y + h / 2};
    const Color4F fill{0.1f, 0.1f, 0.12f, 0.85f};
    // One pill-shaped polygon, so no part is blended twice.
    std::vector<Vec2> outline;
    constexpr int kSteps = 16;
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i <= kSteps; ++i) {  // right cap, bottom to top
      const float t = -kPi / 2 + kPi * static_cast<float>(i) / kSteps;
      outline.push_back({b.x - r + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    for (int i = 0; i <= kSteps; ++i) {  // left cap, top to bottom
      const float t = kPi / 2 + kPi * static_cast<float>(i) / kSteps;
      outline.push_back({a.x + r + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    bar->drawPolygon(outline, fill, 0, fill);
    root_->addChild(std::move(bar));
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(centre);
    root_->addChild(std::move(label));
  }
  root_->visit(renderer, Affine::identity(), VisitState{});
}

}  // namespace vel::runner
