#pragma once
// The program's one random engine. Everything random draws from it, so a run is
// reproduced by seeding it once at start-up.
#include <cstdint>
#include <random>

namespace vel {

class Random {
 public:
  // Restarts the shared sequence; the runner calls it once (--seed), tests per case.
  static void seed(uint32_t value);
  static std::mt19937& engine();
};

// Uniform integer in [lo, hi], both ends included. Reversed bounds are swapped.
int randomInt(int lo, int hi);

}  // namespace vel
