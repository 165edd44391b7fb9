// SDL unloads the GL libraries with each context; pinned, their leaks at exit stay attributable
// to them and fall under the shared suppressions.
#include <dlfcn.h>

#include <initializer_list>

namespace {

[[maybe_unused]] const bool gPinned = [] {
  for (const char* lib : {"libEGL.so.1", "libGLESv2.so.2", "libGL.so.1", "libEGL_mesa.so.0",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
  return true;
}();

}  // namespace
