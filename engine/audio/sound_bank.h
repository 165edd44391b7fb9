#pragma once
// Decoded sounds by bare file name, their pitched variants, and synthesized placeholders
// for names that are missing or cannot be decoded (one warning per name).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/sound.h"

namespace vel {

struct DeviceFormat {
  int rate = 0;      // 0: no device, nothing is loaded
  int channels = 0;
};

class SoundBank {
 public:
  void setFormat(DeviceFormat format);
  const DeviceFormat& format() const { return format_; }

  // Loads or synthesizes on first use; later calls are a hash lookup. Null only without a device.
  const Sound* get(std::string_view name, float pitch = 1.0f);
  bool isPlaceholder(std::string_view name);
  // Sounds held, pitched variants included.
  size_t size() const;
  // Only while nothing plays: the chunks are freed.
  void clear();

 private:
  struct Entry {
    const Sound* sound = nullptr;
    bool placeholder = false;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  Entry& entryFor(std::string_view name);
  const Sound* load(const std::string& path);
  const Sound* placeholder(std::string_view name);

  DeviceFormat format_;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> names_;
  std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;  // by full path or "?" + stem
  std::unordered_map<const Sound*, std::unordered_map<int, std::unique_ptr<Sound>>> pitched_;
};

}  // namespace vel
