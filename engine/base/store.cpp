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

std::string sizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20)) return log::format("%.1f MB", static_cast<double>(bytes) / (1 << 20));
  return log::format("%zu KB", (bytes + 1023) >> 10);
}

// The shortest decimal that reads back as the same float, so the file says 0.3, not 0.30000001192092896.
double floatForFile(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  if (res.ec == std::errc{} && std::from_chars(buf, res.ptr, d).ec == std::errc{} && static_cast<float>(d) == f) return d;
  return static_cast<double>(f);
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
  // Read on first use: the runner usually points it elsewhere (reopen) before anything reads.
  static KeyValueStore store(Files::instance().writablePath() + kFileName, Deferred{});
  return store;
}

KeyValueStore::KeyValueStore(std::string path, size_t maxFileBytes) : path_(std::move(path)), maxFileBytes_(maxFileBytes) {
  load();
}

const KeyValueStore::Map& KeyValueStore::values() const {
  if (!loaded_) const_cast<KeyValueStore*>(this)->load();
  return values_;
}

KeyValueStore::Map& KeyValueStore::values() {
  if (!loaded_) load();
  return values_;
}

void KeyValueStore::reopen(std::string path) {
  path_ = std::move(path);
  load();
}

void KeyValueStore::removeStaleTemporaries() const {
  // A write killed half way leaves its temporary file; only this store writes those names, so
  // any found before the first write of a run are stale.
  const fs::path target(path_);
  Files::removeStaleTemporaries(target.has_parent_path() ? target.parent_path().string() : std::string(),
                                target.filename().string());
}

void KeyValueStore::load() {
  loaded_ = true;
  removeStaleTemporaries();
  values_.clear();
  carried_.clear();
  dirty_ = false;
  failureReported_ = false;
  unreadable_ = false;

  Files::Read read = Files::readRegularFile(path_, maxFileBytes_);
  if (read.status == Files::Read::Status::Missing) {
    log::warn("store: no saved values in " + path_ + " yet; starting empty");
    return;
  }
  const std::string aside = " (kept as " + path_ + ".bad at the first save); starting empty";
  if (!read.ok()) {
    unreadable_ = true;
    log::warn("store: " + path_ + " " + read.reason + aside);
    return;
  }
  json doc = json::parse(read.text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    unreadable_ = true;
    log::warn("store: " + path_ + " is corrupt" + aside);
    return;
  }
  // What no Value can hold is kept as it is and written back unchanged: the host shares this file.
  auto carry = [this](const std::string& key, const json& v) { carried_[key] = v.dump(); };
  for (const auto& [key, v] : doc.items()) {
    if (v.is_boolean()) {
      values_[key] = v.get<bool>();
    } else if (v.is_number_integer()) {
      // Unsigned and signed both land here; only values that fit an int are ours.
      bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                         : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
      if (fits) values_[key] = static_cast<int>(v.get<int64_t>());
      else carry(key, v);
    } else if (v.is_number_float()) {
      // Beyond float's range the value would turn into infinity, which the file cannot hold.
      double d = v.get<double>();
      if (std::fabs(d) <= FLT_MAX) values_[key] = static_cast<float>(d);
      else carry(key, v);
    } else if (v.is_string()) {
      values_[key] = v.get<std::string>();
    } else {
      carry(key, v);
    }
  }
  if (!carried_.empty())
    log::warn(log::format("store: keeping %zu entries it cannot read, unchanged, in ", carried_.size()) + path_);
}

bool KeyValueStore::contains(std::string_view key) const {
  const Map& m = values();
  return m.find(key) != m.end();
}

std::optional<KeyValueStore::Value> KeyValueStore::get(std::string_view key) const {
  auto it = values().find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool KeyValueStore::getBool(std::string_view key, bool fallback) const {
  auto it = values().find(key);
  if (it == values_.end()) return fallback;
  if (const float* f = std::get_if<float>(&it->second)) return *f != 0.0f;
  return numberOf<int>(it->second, fallback ? 1 : 0) != 0;
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
  auto it = values().find(key);
  return it == values_.end() ? fallback : numberOf<int>(it->second, fallback);
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
  auto it = values().find(key);
  return it == values_.end() ? fallback : numberOf<float>(it->second, fallback);
}

std::string KeyValueStore::getString(std::string_view key, std::string fallback) const {
  auto it = values().find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void KeyValueStore::set(std::string_view key, Value value) {
  auto it = values().find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::move(value)).first;
  else it->second = std::move(value);
  if (auto c = carried_.find(key); c != carried_.end()) carried_.erase(c);
  dirty_ = true;
  if (observer_) observer_(it->first, it->second);
}

void KeyValueStore::erase(std::string_view key) {
  auto it = values().find(key);
  auto c = carried_.find(key);
  if (it == values_.end() && c == carried_.end()) return;
  if (it != values_.end()) values_.erase(it);
  if (c != carried_.end()) carried_.erase(c);
  dirty_ = true;
}

bool KeyValueStore::moveUnreadableAside() {
  // "<file>.bad" is the newest; the oldest kept one goes.
  auto name = [this](int n) {
    std::string file = path_ + ".bad";
    if (n > 0) file += '.' + std::to_string(n);
    return file;
  };
  std::error_code ec;
  fs::remove_all(name(kKeptBadFiles - 1), ec);
  for (int n = kKeptBadFiles - 2; n >= 0; --n) fs::rename(name(n), name(n + 1), ec);
  if (::rename(path_.c_str(), name(0).c_str()) != 0 && errno != ENOENT) {
    if (!failureReported_) {
      log::warn("store: cannot move " + path_ + " aside: " + errnoText(errno) + "; values kept in memory only");
      failureReported_ = true;
    }
    return false;
  }
  unreadable_ = false;
  return true;
}

bool KeyValueStore::flush() {
  if (!dirty_) return true;
  // Never write over values that could not be read: they may be recoverable by hand.
  if (unreadable_ && !moveUnreadableAside()) return false;
  json doc = json::object();
  for (const auto& [key, v] : values_) {
    if (const bool* b = std::get_if<bool>(&v)) doc[key] = *b;
    else if (const int* i = std::get_if<int>(&v)) doc[key] = *i;
    else if (const float* f = std::get_if<float>(&v)) doc[key] = std::isfinite(*f) ? json(floatForFile(*f)) : json(nullptr);
    else doc[key] = std::get<std::string>(v);
  }
  for (const auto& [key, text] : carried_) doc[key] = json::parse(text, nullptr, false);
  // replace: a string with invalid UTF-8 must not abort the write.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  // Never a file the next start would refuse: compact when indenting would pass the limit,
  // and the old file kept when even that does not fit.
  if (text.size() > maxFileBytes_) text = doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::string reason;
  if (text.size() > maxFileBytes_) {
    reason = "the values would take " + sizeText(text.size()) + ", more than the " + sizeText(maxFileBytes_) +
             " a store may hold, so " + path_ + " keeps its last values";
  } else if (Files::writeAtomically(path_, text, reason)) {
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
