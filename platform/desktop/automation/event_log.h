#pragma once
// The automation log: one JSON object per line for every scene start, host call, sound, store
// write, engine log line and the game ending itself. Each line starts with "t", the game time
// with three decimals, then "type". Nothing in it depends on the wall clock or on addresses.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vel {
class Scene;
struct AudioEvent;
}  // namespace vel

namespace vel::automation {

class EventLog {
 public:
  using LineSink = std::function<void(const std::string& line)>;  // without the newline

  explicit EventLog(LineSink sink);
  // A file, or standard output for "-". Null when the file cannot be opened.
  static std::unique_ptr<EventLog> toFile(const std::string& path);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Installs the observers of the director, host bridge, audio engine, store and engine log.
  void attach();
  void detach();
  // After each frame: one "quit" record once the game has asked to end.
  void afterFrame();

  // Flushes and closes the file; false with the reason when any line of it did not reach the disk
  // (a full disk, /dev/full), so a cut log never passes for a whole one. Once; later calls repeat the answer.
  bool finish(std::string* reason);

  // Engine log lines also go to standard error (warnings and errors only).
  void setEchoWarnings(bool on) { echoWarnings_ = on; }
  // Placeholder notices among them too (--verbose); else the console counts them per scene.
  void setEchoPlaceholderNotices(bool on) { echoNotices_ = on; }

  // The name a scene is logged under: its own name, else its first child's, else its type.
  static std::string sceneName(const Scene& scene);

  void writeScene(std::string_view name);
  void writeHost(std::string_view method, const std::vector<std::string>& args, bool found);
  void writeAudio(const AudioEvent& event);
  void writeStore(std::string_view key, std::string_view valueJson);
  void writeLog(std::string_view text);
  void writeQuit();

 private:
  void emit(std::string_view type, const std::string& fields);

  LineSink sink_;
  std::FILE* file_ = nullptr;  // owned unless it is stdout
  std::FILE* stream_ = nullptr;  // what the lines go to, stdout included
  bool finished_ = false;
  std::string failure_;  // the first write error
  std::shared_ptr<int> firstErrno_ = std::make_shared<int>(0);
  std::thread::id mainThread_;
  bool attached_ = false;
  bool quitWritten_ = false;
  bool echoWarnings_ = true;
  bool echoNotices_ = false;
  // Lines handed to the main thread check it, so a log gone by then drops them.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vel::automation
