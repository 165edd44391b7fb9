// Shared main for every test binary: headless SDL drivers and the leak suppressions
// for system libraries, set before anything touches SDL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
  // GL drivers, SDL and the X/EGL stack keep allocations alive until exit.
  return "leak:libLLVM\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libEGL_mesa\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libSDL2\n"
         "leak:libdbus\n"
         "leak:libfontconfig\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libespeak\n";
}

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's tracking of dynamic TLS blocks (through __tls_get_addr) misreads one of the GL
// stack's with this glibc and crashes the exit check ("Tracer caught signal 11" after "DTLS n at"
// a bogus range), depending on how the heap happened to be laid out. Without the tracking the
// check scans static TLS only; the libraries whose dynamic TLS it skips are suppressed above.
// Weak, so a binary with options of its own (the JNI host tests) keeps them.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The same number of software-GL threads on every machine; LeakSanitizer's exit check has
  // been seen to crash while stopping some of llvmpipe's other thread layouts.
  setenv("LP_NUM_THREADS", "2", 0);
  // ctest runs every test in its own process, many at once: each process gets its own
  // scratch folder, so fixtures that share a folder name never race.
  char scratch[] = "/tmp/velmira-test-XXXXXX";
  const bool haveScratch = mkdtemp(scratch) != nullptr;
  if (haveScratch) setenv("TEST_TMPDIR", scratch, 1);
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  if (haveScratch) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return result;
}
