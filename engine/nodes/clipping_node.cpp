/*
 * Turns a visit into a fixed renderer sequence: the stencil between beginClip and
 * beginClipContent, then the children and the node's own drawing up to endClip. Because the
 * stencil sits outside the child list, the lifecycle overrides pass events on to it by hand; on
 * entering the node goes first, on leaving the stencil does.
 */
#include "engine/nodes/clipping_node.h"

#include "engine/render/renderer.h"

namespace vel {

ClippingNode::ClippingNode(std::unique_ptr<Node> stencil) { setStencil(std::move(stencil)); }

ClippingNode::~ClippingNode() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

std::unique_ptr<ClippingNode> ClippingNode::create(std::unique_ptr<Node> stencil) {
  return std::make_unique<ClippingNode>(std::move(stencil));
}

Node* ClippingNode::setStencil(std::unique_ptr<Node> stencil) {
  // The assignment below destroys the old stencil, so its exit events have to come first.
  if (stencil_ && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
  stencil_ = std::move(stencil);
  if (stencil_ && isRunning()) {
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
  }
  return stencil_.get();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (stencil_) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::visit(Renderer& r, const Affine& parentToWorld, const VisitState& parent) {
  if (!stencil_) {
    Node::visit(r, parentToWorld, parent);
    return;
  }
  if (!isVisible()) return;
  const Affine world = parentToWorld * nodeToParentTransform();
  const VisitState self = displayedState(parent);
  const VisitState down = stateForChildren(self);
  // A threshold of 1 or more keeps every stencil fragment: the stencil's shape is its geometry.
  r.beginClip(threshold_ >= 1 ? -1.f : threshold_, inverted_);
  // The default state keeps this node's opacity and tint out of the stencil, so fading the node
  // does not shift the alpha that the threshold tests.
  stencil_->visit(r, world, VisitState{});
  r.beginClipContent();
  const auto& kids = children();
  size_t i = 0;
  // Relies on children sorted by z: with orders -2, -1, 0, 3 the first two go behind draw().
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) kids[i]->visit(r, world, down);
  draw(r, world, self);
  for (; i < kids.size(); ++i) kids[i]->visit(r, world, down);
  r.endClip();
}

}  // namespace vel
