// The placeholder manifest reader, then lookups of the names it lists and of names made from the
// input (patterns with many '%d' and '*' must not take exponential time), and the pictures it
// describes, generated as the game would.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/placeholder/placeholder_images.h"
#include "engine/placeholder/placeholder_manifest.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  const std::string_view text = fuzz::textOf(data, size);
  PlaceholderManifest::Parse parsed = PlaceholderManifest::parse(text);
  if (!parsed.manifest) {
    fuzz::check(!parsed.error.empty(), "a refused manifest says why");
    return 0;
  }
  const PlaceholderManifest& manifest = *parsed.manifest;
  // Names as the game asks for them: the listed ones with digits in place of patterns, and the
  // raw input cut into a name.
  std::vector<std::string> names = {std::string(text.substr(0, 64)), "BG_Forest.png", "Tile_12.png"};
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (auto pictures = doc.find("pictures"); pictures != doc.end() && pictures->is_array()) {
    for (const auto& item : *pictures) {
      if (names.size() > 16) break;
      auto name = item.is_object() ? item.find("name") : item.end();
      if (name == item.end() || !name->is_string()) continue;
      const std::string& pattern = name->get_ref<const std::string&>();
      std::string n;
      for (size_t i = 0; i < pattern.size(); ++i) {
        const bool digits = pattern.compare(i, 2, "%d") == 0;
        n += digits ? '7' : pattern[i];
        i += digits ? 1 : 0;
      }
      names.push_back(std::move(n));
    }
  }
  PlaceholderImages images(manifest);
  for (const std::string& name : names) {
    const PictureEntry entry = manifest.lookup(name);
    fuzz::check(entry.width >= 1 && entry.height >= 1 && entry.width <= 8192 && entry.height <= 8192,
                "an entry's size is within 1 to 8192");
    // Big pictures cost only time, not coverage: a megapixel is enough to paint every look.
    if (static_cast<int64_t>(entry.width) * entry.height > (int64_t{1} << 20)) continue;
    const Image img = images.generate(name);
    fuzz::check(img.width == entry.width && img.height == entry.height, "a placeholder has its entry's size");
    fuzz::check(img.pixels.size() == static_cast<size_t>(img.width) * img.height * 4, "placeholder buffer matches its size");
  }
  return 0;
}
