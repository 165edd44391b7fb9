#pragma once
// Sizes and looks of generated stand-in pictures, by file name or file-name pattern.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/placeholder/picture_shapes.h"

namespace vel {

// Board, Character, Card, Button and Swatch are roles a child must recognise at a glance.
enum class PictureLook {
  Panel, Gradient, Transparent, Circle, Outline, Region, Board, Character, Card, Button, Swatch,
  Hand, Press, Eyelids, Crayon, Page, Level, Pointer,
};

// A painted part inside an otherwise transparent picture, in picture pixels (origin top-left).
struct PictureRegion {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRegion&) const = default;
};

std::optional<PictureLook> pictureLookFromName(std::string_view name);

struct PictureEntry {
  int width = 100;
  int height = 100;
  PictureLook look = PictureLook::Panel;
  std::optional<Color4B> color;      // fixed base colour in place of the name's hash
  std::optional<std::string> label;  // text in place of the name's distinguishing part
  std::vector<PictureRegion> regions{};  // Region look: the painted parts (at least one)
  std::optional<PictureShape> shape{};   // Circle look: that shape filled; Outline look: its outline
  int rows = 3, columns = 3;             // Board look: the grid's cells
  std::optional<PictureRegion> grid{};   // Board look: where the grid lies (default: inside the frame)
  std::optional<PictureRegion> eyes{};   // Character look: the box the scene's blink picture covers
  std::optional<PictureRegion> area{};   // Circle and swatch looks: the part of the picture drawn in
  std::string backdrop{};                // the scene's background picture this one must stand out from
  bool operator==(const PictureEntry&) const = default;
};

inline constexpr int kScreenWidth = 768;
inline constexpr int kScreenHeight = 1366;
// A background as large as the screen is made this large, centred on it, so that every portrait
// window from 3:4 (1024.5 units wide) to 9:21 (1792 units tall) is covered.
inline constexpr int kCoverWidth = 1040;
inline constexpr int kCoverHeight = 1800;

// `%d` matches one or more decimal digits, `*` and `%s` any run of characters (also none),
// `%%` a percent sign; everything else matches itself, case-sensitively.
bool matchNamePattern(std::string_view pattern, std::string_view name);

class PlaceholderManifest {
 public:
  struct Parse;
  // JSON object with a "pictures" array of {name, width, height, look?, color?, label?, ...} and
  // an optional "background" naming the scene's background picture (else the file's first
  // gradient), which every other picture of the file gets as its backdrop. Other top-level keys
  // are left for other readers. Broken entries are skipped and named in `problems`; text that is
  // not a JSON object gives no manifest.
  static Parse parse(std::string_view json);

  void add(std::string pattern, PictureEntry entry);
  // Adds `other`'s entries after ours: our exact names and earlier patterns keep priority.
  void merge(const PlaceholderManifest& other);
  // Exact names beat patterns; among patterns the first listed wins; then the defaults:
  // covering gradient for names with "Bg", "BG" or "Background", else a 100 x 100 panel.
  PictureEntry lookup(std::string_view name) const;
  // Only what an exact name or a pattern lists: nothing for a name left to the defaults.
  std::optional<PictureEntry> find(std::string_view name) const;
  size_t size() const { return exact_.size() + patterns_.size(); }

 private:
  std::unordered_map<std::string, PictureEntry> exact_;
  std::vector<std::pair<std::string, PictureEntry>> patterns_;
};

struct PlaceholderManifest::Parse {
  std::optional<PlaceholderManifest> manifest;
  std::string error;
  std::vector<std::string> problems;
};

}  // namespace vel
