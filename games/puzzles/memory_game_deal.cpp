#include "games/puzzles/memory_game_deal.h"

#include "toolkit/array_helpers.h"

std::array<int, kMemoryCards + 1> dealMemoryCards() {
  std::array<int, kMemoryCards + 1> values{};
  generateRandomArrayInt(values, 1, kMemoryPairs, 1, kMemoryStickerCount, false);
  for (int i = 1; i <= kMemoryPairs; ++i) values[static_cast<size_t>(i + kMemoryPairs)] = values[static_cast<size_t>(i)];
  SwapArrayInt(values, 1, kMemoryCards);
  return values;
}
