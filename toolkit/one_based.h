#pragma once
// A fixed array of game objects numbered 1 to N, as the games count them. Element 0 exists
// (the toolkit's array functions skip it) but the range loop and size() cover 1..N only.
#include <array>
#include <cassert>
#include <cstddef>
#include <span>

template <class T, int N>
class OneBased {
 public:
  static constexpr int kCount = N;

  constexpr T& operator[](int k) {
    assert(k >= 0 && k <= N);
    return items_[static_cast<std::size_t>(k)];
  }
  constexpr const T& operator[](int k) const {
    assert(k >= 0 && k <= N);
    return items_[static_cast<std::size_t>(k)];
  }
  static constexpr int size() { return N; }

  constexpr T* begin() { return items_.data() + 1; }
  constexpr T* end() { return items_.data() + N + 1; }
  constexpr const T* begin() const { return items_.data() + 1; }
  constexpr const T* end() const { return items_.data() + N + 1; }

  // Element 0 included, for the 1-based array functions (generateRandomArrayInt and friends).
  std::span<T> withZero() { return items_; }
  std::span<const T> withZero() const { return items_; }
  void fill(const T& value) { items_.fill(value); }

 private:
  std::array<T, static_cast<std::size_t>(N) + 1> items_{};
};
