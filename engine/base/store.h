#pragma once
// Persistent key-value store shared with the host. Values keep their type, so
// the file and the automation log both show bools, ints, floats and strings as such.
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vel {

class KeyValueStore {
 public:
  using Value = std::variant<bool, int, float, std::string>;
  using WriteObserver = std::function<void(std::string_view key, const Value& value)>;

  static constexpr const char* kFileName = "velmira-store.json";
  // A store file beyond this is refused: it cannot be ours, and reading and rewriting it on
  // every flush would cost seconds and hundreds of megabytes.
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;
  // A file that could not be read is kept aside as "<file>.bad", the older ones as ".bad.1" ...
  static constexpr int kKeptBadFiles = 3;

  // The program's store, in the writable folder; the file is read on first use, so set the
  // writable folder before that (or call reopen(), which reads at once).
  static KeyValueStore& instance();

  // A store on its own file; loads it now. `maxFileBytes` is the read and write limit (smaller
  // ones let tests reach it quickly).
  explicit KeyValueStore(std::string path, size_t maxFileBytes = kMaxFileBytes);

  // Drops what is in memory and loads `path` instead (runner's --data-dir, tests).
  void reopen(std::string path);
  const std::string& path() const { return path_; }

  bool contains(std::string_view key) const;
  std::optional<Value> get(std::string_view key) const;
  // Numbers and bools convert into each other; a string is only read as a string.
  bool getBool(std::string_view key, bool fallback = false) const;
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, std::string fallback = {}) const;

  void set(std::string_view key, Value value);
  void setBool(std::string_view key, bool v) { set(key, Value(v)); }
  void setInt(std::string_view key, int v) { set(key, Value(v)); }
  void setFloat(std::string_view key, float v) { set(key, Value(v)); }
  void setString(std::string_view key, std::string v) { set(key, Value(std::move(v))); }
  void erase(std::string_view key);
  size_t size() const { return values().size(); }

  // Writes the file atomically; false when it could not be written (the previous
  // file is then left whole, and the values stay in memory). A file that could not be read is
  // moved aside first, so its values are never lost to the new one. The file is never written
  // larger than the reader takes (kMaxFileBytes): it goes compact when the indented form would
  // not fit, and is not written at all when neither fits. Entries of the file that are none of
  // the four types (a long the host wrote, a large double, null, a list, an object) are carried
  // through every rewrite as they were, until the game sets or erases that key.
  bool flush();

  // Called after every set, e.g. for the automation log.
  void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

  // JSON text of a value with its type visible (floats always carry a '.' or exponent).
  static std::string toJsonText(const Value& value);

 private:
  using Map = std::map<std::string, Value, std::less<>>;
  struct Deferred {};
  KeyValueStore(std::string path, Deferred) : path_(std::move(path)) {}

  void load();
  const Map& values() const;
  Map& values();
  bool moveUnreadableAside();
  void removeStaleTemporaries() const;

  std::string path_;
  size_t maxFileBytes_ = kMaxFileBytes;
  bool loaded_ = false;
  bool unreadable_ = false;  // the file at path_ exists but could not be taken in
  Map values_;
  // What the file held that no Value can: key -> its JSON text, written back unchanged.
  std::map<std::string, std::string, std::less<>> carried_;
  WriteObserver observer_;
  bool dirty_ = false;
  bool failureReported_ = false;  // one warning per run of failed flushes
};

}  // namespace vel
