#include "engine/core/release_pool.h"

#include "engine/core/node.h"

namespace vel {

ReleasePool::~ReleasePool() { drain(); }

void ReleasePool::add(std::unique_ptr<Node> node) {
  if (node) nodes_.push_back(std::move(node));
}

void ReleasePool::drain() {
  // A destructor may release more nodes; keep going until nothing is left.
  while (!nodes_.empty()) {
    std::vector<std::unique_ptr<Node>> batch;
    batch.swap(nodes_);
    batch.clear();
  }
}

}  // namespace vel
