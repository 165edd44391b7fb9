// The Java VM takes SIGSEGV for its own null checks and safepoints, so AddressSanitizer must
// leave that signal to it. LeakSanitizer's exit scan faults on the VM's protected memory, and
// the VM keeps its allocations to the end anyway, so leaks are not checked in this binary.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
