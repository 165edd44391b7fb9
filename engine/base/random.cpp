#include "engine/base/random.h"

#include <utility>

namespace vel {

std::mt19937& Random::engine() {
  // Default-constructed: an unseeded run is still the same run every time.
  static std::mt19937 e;
  return e;
}

void Random::seed(uint32_t value) { engine().seed(value); }

int randomInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  std::uniform_int_distribution<int> dist(lo, hi);
  return dist(Random::engine());
}

}  // namespace vel
