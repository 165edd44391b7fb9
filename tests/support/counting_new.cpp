/*
 * The array and nothrow forms of new forward to the plain operator new, so an allocation is
 * counted once and in one place, while the deletes go straight to free and leave the count alone.
 * Both counters are thread_local, so starting, counting and stopping need no lock, and the start
 * and the stop must run on the same thread.
 */
#include "tests/support/counting_new.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
}  // namespace

namespace vel::test {
void startCountingAllocations() {
  tAllocations = 0;
  tCounting = true;
}
long stopCountingAllocations() {
  tCounting = false;
  return tAllocations;
}
long countedAllocations() { return tAllocations; }
}  // namespace vel::test

// The replacements pair malloc with free themselves; GCC cannot see that through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (tCounting) ++tAllocations;
  // malloc(0) may return null, so an empty request asks for one byte and cannot end in the abort
  // below.
  if (void* p = std::malloc(size ? size : 1)) return p;
  std::abort();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return ::operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ::operator new(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
