/*
 * Resolves the GL entry points through SDL and keeps track of which context is current in the
 * program's life. A counter and a flag, shared by the whole process, let holders of GL objects
 * find out whether their context still exists.
 */
#include "engine/render/gl_api.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "engine/base/log.h"

namespace vel::gl {
namespace {
uint64_t gGeneration = 0;
bool gAlive = false;

void* lookup(const char* name) {
  if (void* p = SDL_GL_GetProcAddress(name)) return p;
  // Desktop GL 2.1 drivers may offer framebuffer objects only under the EXT names.
  std::string ext = std::string(name) + "EXT";
  return SDL_GL_GetProcAddress(ext.c_str());
}
}  // namespace

bool loadFunctions() {
  bool ok = true;
// A missing function is logged and loading goes on, so one run names all that are absent.
#define VEL_GL_LOAD(name, type)                                            \
  name = reinterpret_cast<type>(lookup("gl" #name));                       \
  if (!name) {                                                             \
    vel::log::error("GL: missing entry point gl" #name);                   \
    ok = false;                                                            \
  }
  VEL_GL_FUNCTIONS(VEL_GL_LOAD)
#undef VEL_GL_LOAD
  return ok;
}

uint64_t contextGeneration() { return gGeneration; }
bool contextAlive(uint64_t generation) { return gAlive && generation == gGeneration; }
void noteContextCreated() { ++gGeneration; gAlive = true; }
void noteContextDestroyed() { ++gGeneration; gAlive = false; }

bool hasExtension(const char* name) {
  // The pointer is null until loadFunctions() has filled it.
  if (!GetString) return false;
  const char* all = reinterpret_cast<const char*>(GetString(GL_EXTENSIONS));
  if (!all) return false;
  size_t n = std::strlen(name);
  for (const char* p = std::strstr(all, name); p; p = std::strstr(p + n, name)) {
    // The match must be a whole word in the space-separated list; otherwise "GL_EXT_texture" would
    // be found inside "GL_EXT_texture_rg".
    bool startOk = p == all || p[-1] == ' ';
    bool endOk = p[n] == '\0' || p[n] == ' ';
    if (startOk && endOk) return true;
  }
  return false;
}

}  // namespace vel::gl
