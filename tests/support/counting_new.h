#pragma once
// Counts heap allocations through operator new on the calling thread (other threads, such as
// the software GL's, allocate as they like). Link counting_new.cpp into the binary: it
// replaces the global operator new and delete with malloc and free underneath, so the
// address sanitizer still checks every block.
namespace vel::test {

// Starts counting on this thread from zero.
void startCountingAllocations();
// Stops counting and returns how many allocations this thread made since the start.
long stopCountingAllocations();
// This thread's count so far, counting or not.
long countedAllocations();

}  // namespace vel::test
