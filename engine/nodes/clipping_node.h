#pragma once
// Shows its children only where its stencil draws: with an alpha threshold below 1, only where the
// stencil's alpha is above it; with 1 (the default), wherever the stencil's geometry covers.
// Inverted, the children show everywhere else. Clipping nodes nest (their areas intersect).
//
// The stencil is owned by the clipping node but is not one of its children: it is drawn (into the
// stencil buffer only) with the clipping node's transform, and enters and exits with it. Its
// parent() stays null, so its own nodeToWorldTransform() does not see the clipping node.
#include <memory>

#include "engine/core/node.h"

namespace vel {

class ClippingNode : public Node {
 public:
  static std::unique_ptr<ClippingNode> create(std::unique_ptr<Node> stencil = nullptr);
  explicit ClippingNode(std::unique_ptr<Node> stencil = nullptr);
  ~ClippingNode() override;
  const char* typeName() const override { return "ClippingNode"; }

  Node* stencil() const { return stencil_.get(); }
  // Replaces the stencil (null: children show unclipped); returns the new one.
  Node* setStencil(std::unique_ptr<Node> stencil);

  float alphaThreshold() const { return threshold_; }
  void setAlphaThreshold(float threshold) { threshold_ = threshold; }
  bool isInverted() const { return inverted_; }
  void setInverted(bool inverted) { inverted_ = inverted; }

  void visit(Renderer& r, const Affine& parentToWorld, const VisitState& parent) override;

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

 private:
  std::unique_ptr<Node> stencil_;
  float threshold_ = 1;
  bool inverted_ = false;
};

}  // namespace vel
