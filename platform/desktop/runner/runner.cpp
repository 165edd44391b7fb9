#include "platform/desktop/runner/runner.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/particles/particle_library.h"
#include "engine/render/gl_context.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/text_input.h"
#include "platform/desktop/host/desktop_host.h"
#include "platform/desktop/host/gallery.h"
#include "platform/desktop/runner/display_check.h"
#include "platform/desktop/runner/game_hooks.h"
#include "platform/desktop/runner/window_input.h"
#include "platform/desktop/runner/window_view.h"

namespace vel::runner {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;
void onStopSignal(int) { gStopSignal = 1; }

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string makeScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmira-run-XXXXXX").string();
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)) {}

Runner::~Runner() {
  Director::resetInstance();
  PicturePrefetch::instance().clear();  // no picture is made while SDL and the GL context go
  MainThreadQueue::instance().waitForWorkers();
  MainThreadQueue::instance().runPending();
  HostBridge::setObserver({});
  HostBridge::setHost(nullptr);
  AudioEngine::instance().setObserver({});
  AudioEngine::resetInstance();
  if (!writable_.empty()) {  // a run that stopped before its folders has no store to keep
    KeyValueStore::instance().setWriteObserver({});
    KeyValueStore::instance().flush();
  }
  log::resetWarnOnce();
  setDefaultRenderer(nullptr);
  // Textures belong to this GL context; a later runner in the same process makes its own.
  TextureCache::instance().removeAllTextures();
  TextInput::setHandler({}, {});
  input_.reset();
  renderer_.reset();
  context_.reset();
  if (!scratchDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratchDir_, ec);
  }
}

bool Runner::init() {
  // Before anything else, so that the one line is all a run without a display prints.
  if (!options_.headless && !displayAvailable()) {
    std::fprintf(stderr, "%s\n", noDisplayMessage().c_str());
    return false;
  }

  if (options_.headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Touches come as finger events only; the runner makes its own finger from the mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "velmira: cannot start SDL: %s\n", SDL_GetError());
    return false;
  }

  // Every run starts as a fresh process would (tests run several in one).
  resetGlobals();
  log::resetWarnOnce();
  ParticleLibrary::instance().clear();  // its warnings come with the first load
  setFolders();
  if (writable_.empty()) return false;
  if (options_.seed) {
    Random::seed(*options_.seed);
  } else if (options_.headless) {
    Random::seed(1);  // headless runs repeat unless told otherwise
  } else {
    Random::seed(std::random_device{}());
  }

#if defined(VELMIRA_SANITIZED)
  // The same number of software-GL threads on every machine: LeakSanitizer's exit check has been
  // seen to crash while stopping some of llvmpipe's thread layouts. Read when the context starts.
  setenv("LP_NUM_THREADS", "2", 0);
#endif
  GLContextOptions gl;
  gl.title = "Velmira";
  gl.width = options_.width;
  gl.height = options_.height;
  gl.headless = options_.headless;
  context_ = GLContext::create(gl);
  if (!context_) {
    std::fprintf(stderr, "velmira: no OpenGL context (see the log above)\n");
    return false;
  }
  renderer_ = Renderer::create(*context_);
  if (!renderer_) {
    std::fprintf(stderr, "velmira: the renderer did not start (see the log above)\n");
    return false;
  }
  renderer_->warmUp();

  Director& director = Director::instance();
  logical_ = context_->drawableSize();
  director.setWindowSize(logical_);
  // Fade cover and placeholder pictures; frames are drawn by the runner, only when needed.
  installDrawableDefaults();
  setDefaultRenderer(renderer_.get());
  director.setFrameStartHook([this] { frameStart(); });

  // Headless runs never open a device: what plays must not depend on the wall clock.
  AudioEngine::instance().init(options_.mute || options_.headless);
  installHost();

  if (!options_.headless) {
    // SDL starts with text input on; a focused text field turns it on when it wants typing, and
    // while it is on Backspace edits instead of going back.
    SDL_StopTextInput();
    TextInput::setHandler([] { SDL_StartTextInput(); }, [] { SDL_StopTextInput(); });
    input_ = std::make_unique<WindowInput>(
        context_->window(),
        WindowInput::Callbacks{[this] { toBackground(); }, [this] { toForeground(); }});
    SDL_SetWindowResizable(context_->window(), SDL_TRUE);
  }
  return true;
}

void Runner::setFolders() {
  Files& files = Files::instance();
  files.setResourceRoot(withSlash(options_.resourcesDir));
  files.setSearchPaths({});  // start-up appends the game's folders
  std::string dir = options_.dataDir;
  if (dir.empty() && options_.headless && (!options_.scriptFile.empty() || !options_.tourDir.empty())) {
    // Automation starts from an empty store, so a script gives the same log every time.
    scratchDir_ = makeScratchDir();
    dir = scratchDir_;
  }
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "velmira: cannot use the data folder %s\n", dir.c_str());
      return;
    }
    files.setWritablePath(withSlash(dir));
  }
  writable_ = files.writablePath();
  if (writable_.empty()) {
    std::fprintf(stderr, "velmira: no safe folder for the game's files (set HOME, or give --data-dir DIR)\n");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(writable_, ec);
  desktop::removeStaleTemporaryPictures(writable_);
  KeyValueStore::instance().reopen(writable_ + KeyValueStore::kFileName);
}

void Runner::installHost() {
  if (options_.headless) {
    auto host = std::make_unique<RecordingHost>();
    recordingHost_ = host.get();
    HostBridge::setHost(std::move(host));
  } else {
    auto host = std::make_unique<DesktopHost>();
    desktopHost_ = host.get();
    host->setSavedNotice([this](const std::string& text) { saveNotice_.show(text); });
    host->setSpeechPlayback(
        [this](PcmClip clip) { speechId_ = AudioEngine::instance().playPcm(std::move(clip.samples), clip.sampleRate); },
        [this] {
          if (speechId_) AudioEngine::instance().stopEffect(speechId_);
          speechId_ = 0;
        });
    HostBridge::setHost(std::move(host));
  }
  // The real host puts its package name in the store before the game starts.
  writePackageName(KeyValueStore::instance());
  KeyValueStore::instance().flush();
}

bool Runner::start(Application app) {
  app_ = std::move(app);
  bool ok = app_.launch ? app_.launch() : false;
  if (ok && options_.level) {
    whichVelmiraLevelSelected = *options_.level;
    if (const auto& router = levelRouterHook()) router();
    else std::fprintf(stderr, "velmira: --level %d: no level router is installed; the first scene stays\n", *options_.level);
  }
  return ok;
}

void Runner::frameStart() {
  // Headless frames take no wall time, so a picture written by a worker thread lands in the
  // frame after it was asked for, and a script's log stays the same from run to run.
  if (options_.headless) MainThreadQueue::instance().waitForWorkers();
  MainThreadQueue::instance().runPending();
  if (desktopHost_) desktopHost_->poll();
}

void Runner::step() {
  Director::instance().mainLoopStep(kFrameSeconds);
  saveNotice_.advance(kFrameSeconds);
  if (afterFrame_) afterFrame_();
}

Size Runner::windowPixels() const { return context_ ? context_->drawableSize() : Size{}; }

void Runner::drawFrame() {
  const Size drawable = context_->drawableSize();
  Scene* scene = Director::instance().runningScene();
  const Director& d = Director::instance();
  if (!scene) {
    renderer_->beginFrame({0, 0, 0, 1});
    renderer_->endFrame();
    return;
  }
  if (drawable != logical_) {
    // A resized window: the visible area into the letterbox, black bars round it.
    const WindowView view = letterbox(d.visibleSize(), drawable);
    renderer_->setView(view.logical, view.viewport);
  } else {
    renderer_->resetView();
    renderer_->setView(d.visibleSize(), {0, 0, drawable.width, drawable.height});
  }
  renderer_->beginFrame({0, 0, 0, 1});
  const Vec2 o = d.visibleOrigin();
  scene->visit(*renderer_, Affine::translation(-o.x, -o.y), VisitState{});
  saveNotice_.draw(*renderer_, d.visibleSize());
  renderer_->endFrame();
}

Image Runner::captureFrame() {
  drawFrame();
  return renderer_->readFramebuffer();
}

bool Runner::saveScreenshot(const std::string& path, std::string* reason) {
  Image frame = captureFrame();
  return savePngFile(frame, path, reason);
}

void Runner::windowResized() {
  // The game keeps the window it was fitted to; the picture is scaled into the new one.
  input_->setView(letterbox(logical_, context_->drawableSize()));
}

void Runner::toBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  if (app_.enteredBackground) app_.enteredBackground();
}

void Runner::toForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  if (app_.willEnterForeground) app_.willEnterForeground();
}

int Runner::runWindow() {
  using Clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
  auto next = Clock::now();
  bool open = true;
  while (open && !Director::instance().shouldQuit()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) open = false;
      else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) windowResized();
      else input_->handle(e);
    }
    // Fixed steps of 1/60 s against the clock; a stall is not made up beyond a few frames.
    auto now = Clock::now();
    if (now - next > frame * 4) next = now - frame;
    int steps = 0;
    while (next <= now && steps < 4 && !Director::instance().shouldQuit()) {
      step();
      next += frame;
      ++steps;
    }
    if (steps > 0) {
      drawFrame();
      context_->swap();
    }
    auto wake = next;
    if (wake > Clock::now()) std::this_thread::sleep_until(wake);
  }
  return 0;
}

int Runner::runHeadless() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  while (!Director::instance().shouldQuit() && !gStopSignal) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    step();
  }
  return 0;
}

}  // namespace vel::runner
