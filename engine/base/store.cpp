#include "engine/base/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace vel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

std::string errnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

// The shortest decimal that reads back as the same float, so the file says 0.3, not 0.30000001192092896.
double floatForFile(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  if (res.ec == std::errc{} && std::from_chars(buf, res.ptr, d).ec == std::errc{} && static_cast<float>(d) == f) return d;
  return static_cast<double>(f);
}

bool writeAll(int fd, std::string_view data, int& err) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Temporary file beside the target, fsync, rename over it, fsync the folder: a crash at
// any point leaves either the old file or the new one, never a mix.
bool writeAtomically(const std::string& path, std::string_view text, std::string& reason) {
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);

  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "cannot create " + tmp + ": " + errnoText(errno);
    return false;
  }
  int err = 0;
  bool ok = writeAll(fd, text, err);
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    reason = "cannot write " + path + ": " + errnoText(err);
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    // Some file systems refuse fsync on folders; the rename itself has happened.
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

template <class T>
T numberOf(const KeyValueStore::Value& v, T fallback) {
  if (const bool* b = std::get_if<bool>(&v)) return static_cast<T>(*b ? 1 : 0);
  if (const int* i = std::get_if<int>(&v)) return static_cast<T>(*i);
  if (const float* f = std::get_if<float>(&v)) {
    if constexpr (std::is_same_v<T, int>) {
      // Out-of-range float to int is undefined; clamp instead.
      if (std::isnan(*f)) return fallback;
      if (*f <= static_cast<float>(INT_MIN)) return INT_MIN;
      if (*f >= 2147483648.0f) return INT_MAX;
    }
    return static_cast<T>(*f);
  }
  return fallback;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
  static KeyValueStore store(Files::instance().writablePath() + kFileName);
  return store;
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { load(); }

void KeyValueStore::reopen(std::string path) {
  path_ = std::move(path);
  load();
}

void KeyValueStore::load() {
  values_.clear();
  dirty_ = false;
  failureReported_ = false;

  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) log::warn("store: no saved values in " + path_ + " yet; starting empty");
    else log::warn("store: cannot read " + path_ + ": " + errnoText(errno) + "; starting empty");
    return;
  }
  std::optional<std::string> text;
  if (S_ISREG(st.st_mode)) text = Files::readWholeFile(path_);
  if (!text) {
    log::warn("store: cannot read " + path_ + "; starting empty");
    return;
  }
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::warn("store: " + path_ + " is corrupt; starting empty");
    return;
  }
  int skipped = 0;
  for (const auto& [key, v] : doc.items()) {
    if (v.is_boolean()) {
      values_[key] = v.get<bool>();
    } else if (v.is_number_integer()) {
      // Unsigned and signed both land here; only values that fit an int are ours.
      bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                         : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
      if (fits) values_[key] = static_cast<int>(v.get<int64_t>());
      else ++skipped;
    } else if (v.is_number_float()) {
      // Beyond float's range the value would turn into infinity, which the file cannot hold.
      double d = v.get<double>();
      if (std::fabs(d) <= FLT_MAX) values_[key] = static_cast<float>(d);
      else ++skipped;
    } else if (v.is_string()) {
      values_[key] = v.get<std::string>();
    } else if (!v.is_null()) {  // null is how a non-finite float was written
      ++skipped;
    }
  }
  if (skipped > 0) log::warn(log::format("store: ignored %d entries of unknown type in ", skipped) + path_);
}

bool KeyValueStore::contains(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<KeyValueStore::Value> KeyValueStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool KeyValueStore::getBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* f = std::get_if<float>(&it->second)) return *f != 0.0f;
  return numberOf<int>(it->second, fallback ? 1 : 0) != 0;
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : numberOf<int>(it->second, fallback);
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : numberOf<float>(it->second, fallback);
}

std::string KeyValueStore::getString(std::string_view key, std::string fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void KeyValueStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::move(value)).first;
  else it->second = std::move(value);
  dirty_ = true;
  if (observer_) observer_(it->first, it->second);
}

void KeyValueStore::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

bool KeyValueStore::flush() {
  if (!dirty_) return true;
  json doc = json::object();
  for (const auto& [key, v] : values_) {
    if (const bool* b = std::get_if<bool>(&v)) doc[key] = *b;
    else if (const int* i = std::get_if<int>(&v)) doc[key] = *i;
    else if (const float* f = std::get_if<float>(&v)) doc[key] = std::isfinite(*f) ? json(floatForFile(*f)) : json(nullptr);
    else doc[key] = std::get<std::string>(v);
  }
  // replace: a string with invalid UTF-8 must not abort the write.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  std::string reason;
  if (writeAtomically(path_, text, reason)) {
    dirty_ = false;
    failureReported_ = false;
    return true;
  }
  if (!failureReported_) {
    log::warn("store: " + reason + "; values kept in memory only");
    failureReported_ = true;
  }
  return false;
}

std::string KeyValueStore::toJsonText(const Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    if (!std::isfinite(*f)) return "null";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, *f);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
  }
  return json(std::get<std::string>(value)).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace vel
