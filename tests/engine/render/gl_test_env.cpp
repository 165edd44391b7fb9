/*
 * Sets up the GL state that the tests share and tears it down after the last one, through a
 * googletest global environment registered during static initialisation. Tests get the renderer
 * from renderer(), draw with it, and check the result with pixelAt and near or nearRgb.
 */
#include "tests/engine/render/gl_test_env.h"

#include <dlfcn.h>

#include <memory>

#include "engine/render/main_thread_queue.h"
#include "engine/render/gl_context.h"
#include "engine/render/texture_cache.h"

namespace vel::test {
namespace {

class GLEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // SDL unloads the GL libraries with the context; pinned, their leaks stay attributable to them
    // (tests/lsan.supp names them) instead of showing as unknown modules.
    for (const char* lib : {"libEGL.so.1", "libGLESv2.so.2", "libGL.so.1", "libEGL_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    GLContextOptions o;
    o.width = kSize;
    o.height = kSize;
    o.headless = true;
    context_ = GLContext::create(o);
    ASSERT_TRUE(context_) << "no headless GL context";
    renderer_ = Renderer::create(*context_);
    ASSERT_TRUE(renderer_);
  }
  void TearDown() override {
    // Order matters: workers finish first, then their completions run while renderer and context
    // still exist, and cached textures go before the context their GL objects belong to.
    MainThreadQueue::instance().waitForWorkers();
    MainThreadQueue::instance().runPending();
    TextureCache::instance().removeAllTextures();
    renderer_.reset();
    context_.reset();
  }
  static Renderer* current() { return renderer_.get(); }

 private:
  std::unique_ptr<GLContext> context_;
  // Static so that the free function renderer() reaches it without the environment object; null
  // before SetUp and after TearDown.
  static inline std::unique_ptr<Renderer> renderer_;
};

// googletest takes ownership of the environment and deletes it.
[[maybe_unused]] auto* const gEnv = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

}  // namespace

Renderer& renderer() { return *GLEnvironment::current(); }

std::array<int, 4> pixelAt(const Image& img, int x, int yUp) {
  // With a height of 64, yUp 0 reads row 63, the last one stored.
  const uint8_t* p = img.at(x, img.height - 1 - yUp);
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(std::array<int, 4> a, std::array<int, 4> e, int tol) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a[i] - e[i]) > tol) {
      return ::testing::AssertionFailure() << "got (" << a[0] << "," << a[1] << "," << a[2] << "," << a[3]
                                           << ") want (" << e[0] << "," << e[1] << "," << e[2] << "," << e[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult nearRgb(std::array<int, 4> a, std::array<int, 3> e, int tol) {
  // The actual alpha is passed as its own expectation, so that channel differs by 0.
  return near(a, {e[0], e[1], e[2], a[3]}, tol);
}

Image solidImage(int w, int h, std::array<uint8_t, 4> rgba) {
  Image img = Image::blank(w, h);
  for (size_t i = 0; i < img.pixels.size(); i += 4)
    for (size_t k = 0; k < 4; ++k) img.pixels[i + k] = rgba[k];
  return img;
}

}  // namespace vel::test
