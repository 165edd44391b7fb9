#pragma once
// The memory game's deal: six distinct sticker numbers, each on two of the twelve cards.
#include <array>

inline constexpr int kMemoryCards = 12;
inline constexpr int kMemoryPairs = 6;
inline constexpr int kMemoryStickerCount = 40;

// Sticker number of each card, 1-based (element 0 holds nothing): numbers 1 to 40, six of them
// distinct, every one twice, in shuffled order. Draws from the shared random engine.
std::array<int, kMemoryCards + 1> dealMemoryCards();
