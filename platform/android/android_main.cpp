// The Android entry point. SDL's activity loads this library (JNI_OnLoad keeps the VM) and calls
// SDL_main on its own thread, which from then on is the game's main thread: the JNI host is
// made and installed there before the game launches, so the first scene already reaches the
// host activity. docs/android.md has the start-up order, which the tests check.
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/scene_name.h"
#include "engine/host/host_bridge.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/render/gl_context.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/text_input.h"
#include "games/level_table.h"
#include "menus/install_menus.h"
#include "platform/android/android_assets.h"
#include "platform/android/android_log.h"
#include "platform/android/android_start.h"
#include "platform/android/java_vm.h"
#include "platform/android/sdl_android.h"
#include "platform/desktop/runner/window_input.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Kept by our JNI_OnLoad; asked of SDL when the library was loaded some other way.
JavaVM* javaVm() {
  if (JavaVM* vm = vel::jni::keptJavaVM()) return vm;
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  JavaVM* vm = nullptr;
  if (env && env->GetJavaVM(&vm) != JNI_OK) vm = nullptr;
  return vm;
}

// A local reference to the activity for as long as the scope lives.
class Activity {
 public:
  Activity() : env_(static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv())), activity_(static_cast<jobject>(SDL_AndroidGetActivity())) {}
  ~Activity() {
    if (env_ && activity_) env_->DeleteLocalRef(activity_);
  }
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;
  JNIEnv* env() const { return env_; }
  jobject get() const { return activity_; }

 private:
  JNIEnv* env_;
  jobject activity_;
};

// SDL's own start and end, for the whole of SDL_main: a later start in the same process (the
// activity made again) begins from a clean SDL.
struct SdlSession {
  SdlSession() : ok(SDL_Init(SDL_INIT_EVENTS) == 0) {}
  ~SdlSession() { SDL_Quit(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  bool ok;
};

// What one start leaves behind, released before its GL context goes: the next start makes a new
// context, in which this one's textures mean nothing.
struct GameSession {
  GameSession() = default;
  ~GameSession() {
    vel::KeyValueStore::instance().flush();
    vel::Director::resetInstance();
    vel::PicturePrefetch::instance().clear();  // no picture is made while SDL and the GL context go
    vel::MainThreadQueue::instance().waitForWorkers();
    vel::MainThreadQueue::instance().runPending();
    vel::HostBridge::setHost(nullptr);  // detaches nothing: SDL's thread belongs to Java
    vel::AudioEngine::resetInstance();
    vel::setDefaultRenderer(nullptr);
    vel::TextureCache::instance().removeAllTextures();
    vel::TextInput::setHandler({}, {});
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
};

}  // namespace

extern "C" JNIEXPORT int SDL_main(int, char*[]) {
  vel::logToLogcat();
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key is the game's
  const SdlSession sdl;
  if (!sdl.ok) {
    vel::log::error(std::string("android: cannot start SDL: ") + SDL_GetError());
    return 1;
  }
  const Activity activity;

  // Resources are copied out of the APK into internal storage; the store lives beside them.
  const char* internalPath = SDL_AndroidGetInternalStoragePath();
  if (!internalPath) {
    vel::log::error(std::string("android: no internal storage: ") + SDL_GetError());
    return 1;
  }
  const std::string internal = withSlash(internalPath);
  const std::string resources = internal + "resources/";
  if (!vel::extractAssets(activity.env(), activity.get(), resources))
    vel::log::error("android: some resources are missing");
  vel::Files& files = vel::Files::instance();
  files.setResourceRoot(resources);
  files.setSearchPaths({});
  files.setWritablePath(internal);
  vel::KeyValueStore& store = vel::KeyValueStore::instance();
  store.reopen(internal + vel::KeyValueStore::kFileName);
  vel::log::info("store: " + store.path());
  vel::Random::seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

  vel::GLContextOptions gl;
  gl.title = AppDelegate::kViewName;
  std::unique_ptr<vel::GLContext> context = vel::GLContext::create(gl);
  std::unique_ptr<vel::Renderer> renderer = context ? vel::Renderer::create(*context) : nullptr;
  if (!renderer) {
    vel::log::error("android: no OpenGL ES 2 context");
    return 1;
  }
  renderer->warmUp();
  const GameSession session;
  vel::Director& director = vel::Director::instance();
  director.setWindowSize(context->drawableSize());
  director.setSceneObserver([](vel::Scene& scene) { vel::log::info("scene: " + vel::sceneName(scene)); });
  vel::installDrawableDefaults();
  vel::setDefaultRenderer(renderer.get());
  director.setFrameStartHook([] { vel::MainThreadQueue::instance().runPending(); });
  vel::AudioEngine::instance().init(false);

  // The host before anything asks for it; without it every host call is skipped.
  if (vel::installAndroidHost(javaVm(), activity.get()))
    vel::log::info("host: installed for " + store.getString(vel::kPackageNameKey));
  else
    vel::log::error("android: no JNI host; host calls are skipped");

  installMenus();
  installGames();
  AppDelegate::ViewHooks view;
  view.hasView = [] { return true; };  // SDL made the surface with the window
  view.setDisplayStats = [](bool) {};
  AppDelegate app(view);
  bool inBackground = false;
  vel::runner::WindowInput input(context->window(),
                                 {[&] {
                                    if (inBackground) return;
                                    inBackground = true;
                                    app.applicationDidEnterBackground();
                                  },
                                  [&] {
                                    if (!inBackground) return;
                                    inBackground = false;
                                    app.applicationWillEnterForeground();
                                  }});
  if (!app.applicationDidFinishLaunching()) return 1;

  using Clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
  auto next = Clock::now();
  bool open = true;
  while (open && !director.shouldQuit()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) open = false;
      else input.handle(e);
    }
    if (inBackground) {
      // No surface to draw on; wait for the activity to come back.
      SDL_WaitEventTimeout(nullptr, 100);
      next = Clock::now();
      continue;
    }
    const auto now = Clock::now();
    if (now - next > frame * 4) next = now - frame;
    int steps = 0;
    while (next <= now && steps < 4) {
      director.mainLoopStep(kFrameSeconds);
      next += frame;
      ++steps;
    }
    if (steps > 0) {
      if (vel::Scene* scene = director.runningScene()) vel::renderScene(*renderer, *scene);
      context->swap();
    }
    if (next > Clock::now()) std::this_thread::sleep_until(next);
  }
  return 0;
}
