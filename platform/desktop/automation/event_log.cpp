#include "platform/desktop/automation/event_log.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/store.h"
#include "engine/core/director.h"
#include "engine/core/scene_name.h"
#include "engine/host/host_bridge.h"
#include "engine/render/main_thread_queue.h"
#include "platform/desktop/automation/json_text.h"

namespace vel::automation {

EventLog::EventLog(LineSink sink) : sink_(std::move(sink)), mainThread_(std::this_thread::get_id()) {}

std::unique_ptr<EventLog> EventLog::toFile(const std::string& path) {
  std::FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "w");
  if (!f) return nullptr;
  // Line by line, so a run that crashes keeps what it logged.
  setvbuf(f, nullptr, _IOLBF, 1 << 16);
  auto firstErrno = std::make_shared<int>(0);
  auto log = std::make_unique<EventLog>([f, firstErrno](const std::string& line) {
    errno = 0;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    if (std::ferror(f) && *firstErrno == 0) *firstErrno = errno ? errno : EIO;
  });
  log->stream_ = f;
  log->firstErrno_ = std::move(firstErrno);
  if (f != stdout) log->file_ = f;
  return log;
}

bool EventLog::finish(std::string* reason) {
  if (!finished_) {
    finished_ = true;
    detach();
    int err = *firstErrno_;
    if (stream_) {
      errno = 0;
      if (std::fflush(stream_) != 0 && err == 0) err = errno ? errno : EIO;
      if (std::ferror(stream_) && err == 0) err = EIO;
    }
    if (file_) {
      errno = 0;
      if (std::fclose(file_) != 0 && err == 0) err = errno ? errno : EIO;
      file_ = nullptr;
    }
    if (err != 0) failure_ = std::error_code(err, std::generic_category()).message();
  }
  if (!failure_.empty() && reason) *reason = failure_;
  return failure_.empty();
}

EventLog::~EventLog() { finish(nullptr); }

std::string EventLog::sceneName(const Scene& scene) { return vel::sceneName(scene); }

void EventLog::attach() {
  if (attached_) return;
  attached_ = true;
  mainThread_ = std::this_thread::get_id();
  Director::instance().setSceneObserver([this](Scene& scene) { writeScene(sceneName(scene)); });
  HostBridge::setObserver([this](std::string_view method, const std::vector<std::string>& args, bool found) {
    writeHost(method, args, found);
  });
  AudioEngine::instance().setObserver([this](const AudioEvent& e) { writeAudio(e); });
  KeyValueStore::instance().setWriteObserver([this](std::string_view key, const KeyValueStore::Value& value) {
    writeStore(key, KeyValueStore::toJsonText(value));
  });
  log::setSink([this](log::Level level, std::string_view text) {
    if (echoWarnings_ && level >= log::Level::Warning && (echoNotices_ || !placeholders::writingNotice()))
      std::fprintf(stderr, "[%s] %.*s\n", level == log::Level::Error ? "error" : "warning",
                   static_cast<int>(text.size()), text.data());
    // Worker threads (speech, picture encoding) log too: their lines join the log on the main
    // thread, at a frame start, so the record still carries game time.
    if (std::this_thread::get_id() == mainThread_) {
      writeLog(text);
    } else {
      MainThreadQueue::instance().post([this, alive = std::weak_ptr<int>(alive_), line = std::string(text)] {
        if (alive.lock()) writeLog(line);
      });
    }
  });
}

void EventLog::detach() {
  if (!attached_) return;
  attached_ = false;
  log::setSink({});
  MainThreadQueue::instance().waitForWorkers();
  Director::instance().setSceneObserver({});
  HostBridge::setObserver({});
  AudioEngine::instance().setObserver({});
  KeyValueStore::instance().setWriteObserver({});
  if (file_) std::fflush(file_);
}

void EventLog::afterFrame() {
  if (!quitWritten_ && Director::instance().shouldQuit()) writeQuit();
}

void EventLog::emit(std::string_view type, const std::string& fields) {
  std::string line = "{\"t\":" + jsonTime(Director::instance().totalTime()) + ",\"type\":" + jsonString(type);
  if (!fields.empty()) line += "," + fields;
  line += "}";
  sink_(line);
}

void EventLog::writeScene(std::string_view name) { emit("scene", "\"name\":" + jsonString(name)); }

void EventLog::writeHost(std::string_view method, const std::vector<std::string>& args, bool found) {
  std::string list = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) list += ',';
    list += jsonString(args[i]);
  }
  list += "]";
  emit("host", "\"method\":" + jsonString(method) + ",\"args\":" + list + ",\"found\":" + (found ? "true" : "false"));
}

void EventLog::writeAudio(const AudioEvent& e) {
  switch (e.kind) {
    case AudioEvent::Kind::EffectStarted:
      emit("sound", "\"file\":" + jsonString(e.file) + ",\"loop\":" + (e.loop ? "true" : "false") +
                        ",\"id\":" + std::to_string(e.id));
      break;
    case AudioEvent::Kind::EffectStopped:
      emit("stop", "\"id\":" + std::to_string(e.id));
      break;
    case AudioEvent::Kind::AllEffectsStopped:
      emit("stop", "\"id\":\"all\"");
      break;
    case AudioEvent::Kind::MusicStarted:
      emit("music", "\"file\":" + jsonString(e.file) + ",\"loop\":" + (e.loop ? "true" : "false"));
      break;
    default:
      break;  // pauses, resumes and speech clips are not part of the log
  }
}

void EventLog::writeStore(std::string_view key, std::string_view valueJson) {
  emit("store", "\"key\":" + jsonString(key) + ",\"value\":" + std::string(valueJson));
}

void EventLog::writeLog(std::string_view text) { emit("log", "\"text\":" + jsonString(text)); }

void EventLog::writeQuit() {
  quitWritten_ = true;
  emit("quit", {});
}

}  // namespace vel::automation
