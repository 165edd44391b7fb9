#pragma once
// Random fills and shuffles of 1-based game arrays (element 0 holds nothing). Every draw comes
// from the engine's shared random engine, so a seeded run repeats.
#include <span>

// Fills elements from through to with draws from min to max, both included. Without repeats a
// draw equal to one already made in this call is drawn again; the range must then hold at
// least to - from + 1 numbers (otherwise nothing is filled). Nothing happens when to < from.
void generateRandomArrayInt(std::span<int> values, int from, int to, int min, int max, bool allowRepeats);

// For each index i from first to last, swaps element i with one drawn from first to last.
void SwapArrayInt(std::span<int> values, int first, int last);
