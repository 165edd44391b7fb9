#include "toolkit/array_helpers.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/random.h"

void generateRandomArrayInt(std::span<int> values, int from, int to, int min, int max, bool allowRepeats) {
  if (to < from) return;
  assert(from >= 0 && static_cast<size_t>(to) < values.size());
  const int64_t range = static_cast<int64_t>(std::max(min, max)) - std::min(min, max) + 1;
  if (!allowRepeats && range < static_cast<int64_t>(to) - from + 1) {
    // It would draw for ever.
    vel::log::warn(vel::log::format("generateRandomArrayInt: %d to %d cannot fill %d to %d without repeats", min,
                                    max, from, to));
    return;
  }
  for (int i = from; i <= to; ++i) {
    int v = vel::randomInt(min, max);
    if (!allowRepeats)
      while (std::find(values.begin() + from, values.begin() + i, v) != values.begin() + i) v = vel::randomInt(min, max);
    values[static_cast<size_t>(i)] = v;
  }
}

void SwapArrayInt(std::span<int> values, int first, int last) {
  if (last < first) return;
  assert(first >= 0 && static_cast<size_t>(last) < values.size());
  for (int i = first; i <= last; ++i) {
    const int j = vel::randomInt(first, last);
    std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(j)]);
  }
}
