/*
 * Runs the start-up sequence, then pauses and resumes the frame loop and the audio around
 * background moves. The order of start-up matters: a created view reports its size to the
 * director, and that size feeds both the fitting globals and the design resolution. Both are set
 * before the first scene is built. That scene comes from a factory held here, which has to be
 * installed before launching finishes.
 */
#include "app/app_delegate.h"

#include <utility>

#include "app/first_run.h"
#include "app/globals.h"
#include "app/host_calls.h"
#include "app/screen_fit.h"
#include "app/search_paths.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {

// The static is built on first use, so a setter called during another file's static initialisation
// still finds it constructed.
FirstSceneFactory& firstSceneFactory() {
  static FirstSceneFactory factory;
  return factory;
}

}  // namespace

void setFirstSceneFactory(FirstSceneFactory factory) { firstSceneFactory() = std::move(factory); }

bool AppDelegate::applicationDidFinishLaunching() {
  vel::Director& director = vel::Director::instance();

  // 1. The platform may have made the view already.
  if (hooks_.createView && !(hooks_.hasView && hooks_.hasView())) hooks_.createView(kViewName);

  // 2. The window as it is now, before any design resolution.
  const vel::Size window = director.windowSize();
  applyScreenFit(window.width, window.height);

  // 3.
  if (hooks_.setDisplayStats) hooks_.setDisplayStats(false);
  director.setFrameInterval(kFrameInterval);

  // 4-5.
  registerResourceSearchPaths();
  // Reads the store and sets the class path that later host calls go to.
  loadHostClassPath();

  // 6.
  vel::AudioEngine& audio = vel::AudioEngine::instance();
  audio.playBackgroundMusic(kBackgroundMusic, true);
  audio.setBackgroundMusicVolume(BGMSound);

  // 7. One engine unit per pixel; scene layers fit themselves with finalSize and the paddings.
  director.setDesignResolution(window);

  // 8.
  writeFirstRunKeys(vel::KeyValueStore::instance());

  // 9.
  const FirstSceneFactory& factory = firstSceneFactory();
  // Calling an empty std::function would throw, hence the test; a factory may also return null,
  // and the next line covers both with an empty scene.
  std::unique_ptr<vel::Scene> scene = factory ? factory() : nullptr;
  director.runWithScene(scene ? std::move(scene) : vel::Scene::create());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  vel::Director::instance().pause();
  vel::AudioEngine& audio = vel::AudioEngine::instance();
  audio.pauseBackgroundMusic();
  audio.pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  vel::Director::instance().resume();
  vel::AudioEngine& audio = vel::AudioEngine::instance();
  audio.resumeBackgroundMusic();
  audio.resumeAllEffects();
}
