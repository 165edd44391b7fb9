#include <string>
#include <vector>

#include "platform/desktop/runner/program.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

// Sanitizer builds: GL drivers, SDL and the X/EGL stack keep allocations until exit. SDL unloads
// the GL libraries with the context, so they are pinned to keep their leaks attributable.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:libgallium\nleak:swrast_dri\nleak:libEGL_mesa\nleak:libGLX_mesa\n"
         "leak:libglapi\nleak:libSDL2\nleak:libdbus\nleak:libfontconfig\nleak:libX11\nleak:libxcb\n"
         "leak:libespeak\n";
}

// LeakSanitizer's tracking of dynamic TLS blocks misreads one of the GL stack's with this glibc
// and crashes the exit check ("Tracer caught signal 11"), turning a finished run into exit 1
// depending on how the heap happened to be laid out. Static TLS is still scanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

static void pinGraphicsLibraries() {
  for (const char* lib : {"libEGL.so.1", "libGLESv2.so.2", "libGL.so.1", "libEGL_mesa.so.0",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}
#else
static void pinGraphicsLibraries() {}
#endif

int main(int argc, char** argv) {
  pinGraphicsLibraries();
  std::vector<std::string> args(argv + 1, argv + argc);
  return vel::runner::runProgram(args);
}
