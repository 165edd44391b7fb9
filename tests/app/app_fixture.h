#pragma once
// A fresh process for each test: default globals, a store in a scratch folder, a recording
// host on "com.velmira.kids", a muted audio engine, a new director and a settable date.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "app/globals.h"
#include "app/local_clock.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "tests/engine/base/test_support.h"

namespace apptest {

inline constexpr const char* kPackage = "com.velmira.kids";
inline constexpr const char* kClassPath = "com.velmira.kids/AppActivity";

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGlobals();
    vel::Files::instance().setWritablePath(dir.path() + "/");
    store().reopen(storePath());
    auto h = std::make_unique<vel::RecordingHost>();
    host = h.get();
    vel::HostBridge::setHost(std::move(h));
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::AudioEngine::instance().init(true);
    setDate(124, 100);
  }
  void TearDown() override {
    vel::Director::resetInstance();
    vel::AudioEngine::resetInstance();
    vel::HostBridge::setHost(nullptr);
    vel::HostBridge::setObserver({});
    store().setWriteObserver({});
    setLocalTimeSource({});
    resetGlobals();
  }

  static vel::KeyValueStore& store() { return vel::KeyValueStore::instance(); }
  std::string storePath() const { return dir.file("store.json"); }
  // What the host would read from disk now.
  vel::KeyValueStore onDisk() const { return vel::KeyValueStore(storePath()); }

  // year: years since 1900; day: day of the year, 0-365.
  void setDate(int year, int day) {
    setLocalTimeSource([year, day] {
      std::tm t{};
      t.tm_year = year;
      t.tm_yday = day;
      return t;
    });
  }

  vel::test::TempDir dir;
  vel::RecordingHost* host = nullptr;
};

}  // namespace apptest
