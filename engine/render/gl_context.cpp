/*
 * Opens an SDL window and gets a GL context for it, trying OpenGL ES 2.0 and then desktop GL 2.1.
 * Each try sets the GL attributes, makes the window and the context and loads the GL functions;
 * the first to pass all of these is kept, and a failed one is torn down before the next. The
 * object returned owns the window and context, which drawableSize(), swap() and makeCurrent() then
 * use.
 */
#include "engine/render/gl_context.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl_api.h"

namespace vel {
namespace {

// SDL reads these when it creates the window and the context, so they must be set before both.
void setAttributes(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  }
}

const char* glString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
  return s ? s : "?";
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(const GLContextOptions& options) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  bool headless = options.headless || (env && std::strcmp(env, "offscreen") == 0);
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");

  std::unique_ptr<GLContext> ctx(new GLContext());
  ctx->headless_ = headless;
  for (bool es : {true, false}) {
    if (es && options.forceDesktopGL) continue;
    // GLX refuses ES profiles on Xvfb; EGL has them. The hint is read when SDL loads the GL library,
    // so each attempt starts the video subsystem afresh.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, es ? "1" : "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log::error(log::format("GL: cannot start SDL video: %s", SDL_GetError()));
      return nullptr;
    }
    setAttributes(es);
    Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | SDL_WINDOW_ALLOW_HIGHDPI;
    ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (ctx->window_) ctx->context_ = SDL_GL_CreateContext(ctx->window_);
    // SDL_GL_CreateContext also makes the context current, so loadFunctions() runs with it bound.
    // A context whose functions do not load counts as a failed try.
    if (ctx->context_ && gl::loadFunctions()) {
      ctx->es_ = es;
      break;
    }
    // Logged before the cleanup, whose own SDL calls could replace the error text.
    log::warn(log::format("GL: no %s context: %s", es ? "OpenGL ES 2.0" : "OpenGL 2.1", SDL_GetError()));
    if (ctx->context_) SDL_GL_DeleteContext(ctx->context_);
    if (ctx->window_) SDL_DestroyWindow(ctx->window_);
    // Cleared so that neither the next try nor the check after the loop sees a freed handle.
    ctx->context_ = nullptr;
    ctx->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!ctx->context_) {
    log::error("GL: no usable context");
    return nullptr;
  }
  SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
  // The swap interval applies to the current context, so this comes after SDL_GL_MakeCurrent.
  if (!headless) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  gl::noteContextCreated();

  int stencil = 0;
  // The driver may grant another size than the 8 bits asked for, so the real one is read back.
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  log::info(log::format("GL: %s | %s | %s | stencil %d bits%s", glString(GL_VENDOR), glString(GL_RENDERER),
                        glString(GL_VERSION), stencil, ctx->es_ ? "" : " (desktop fallback)"));
  if (stencil < 8) log::warn("GL: fewer than 8 stencil bits; nested clipping is limited");
  return ctx;
}

GLContext::~GLContext() {
  gl::noteContextDestroyed();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size GLContext::drawableSize() const {
  // With high DPI allowed, pixels can outnumber window units: 768 x 1366 on a display scaled by 2
  // can give 1536 x 2732.
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void GLContext::swap() { SDL_GL_SwapWindow(window_); }

void GLContext::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

}  // namespace vel
