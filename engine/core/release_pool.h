#pragma once
// Holds removed nodes until the end of the frame, so a node may remove itself (or its parent)
// from inside its own callback while that callback is still on the stack.
#include <memory>
#include <vector>

namespace vel {

class Node;

class ReleasePool {
 public:
  ReleasePool() = default;
  ~ReleasePool();
  ReleasePool(const ReleasePool&) = delete;
  ReleasePool& operator=(const ReleasePool&) = delete;

  void add(std::unique_ptr<Node> node);
  // Destroys everything held; the director calls it once per frame, tests call it directly.
  void drain();
  size_t size() const { return nodes_.size(); }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace vel
