#include "engine/placeholder/placeholder_fonts.h"

#include <filesystem>
#include <initializer_list>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"

namespace vel {
namespace {

// The first font file that exists: the desktop's DejaVu, else a phone's Roboto. With none, the
// first, whose absence the font loader reports.
std::string firstExisting(std::initializer_list<const char*> candidates) {
  std::error_code ec;
  for (const char* path : candidates)
    if (std::filesystem::exists(path, ec)) return path;
  return *candidates.begin();
}

}  // namespace

const std::string& PlaceholderFonts::fallbackFontPath() {
  static const std::string path =
      firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/system/fonts/Roboto-Regular.ttf"});
  return path;
}

const std::string& PlaceholderFonts::boldFallbackFontPath() {
  static const std::string path =
      firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/system/fonts/Roboto-Bold.ttf"});
  return path;
}

const std::vector<std::string>& PlaceholderFonts::glyphFallbackPaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> found;
    std::error_code ec;
    if (std::filesystem::exists(fallbackFontPath(), ec)) found.push_back(fallbackFontPath());
    // SDL_ttf draws outline faces at any size; a colour bitmap face comes last.
    for (const char* emoji : {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
                              "/usr/share/fonts/truetype/symbola/Symbola.ttf",
                              "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                              "/system/fonts/NotoColorEmoji.ttf"}) {
      if (std::filesystem::exists(emoji, ec)) {
        found.emplace_back(emoji);
        break;
      }
    }
    return found;
  }();
  return paths;
}

std::string PlaceholderFonts::resolveFont(std::string_view name) {
  if (name.empty()) return fallbackFontPath();
  if (std::string found = Files::instance().fullPathForFilename(name); !found.empty()) return found;
  bool bold = name.find("Bold") != std::string_view::npos || name.find("bold") != std::string_view::npos;
  const std::string& fallback = bold ? boldFallbackFontPath() : fallbackFontPath();
  std::string n(name);
  placeholders::notice(placeholders::Kind::Font, n, "font:" + n,
                       log::format("font %s not found; using %s", n.c_str(), fallback.c_str()));
  return fallback;
}

}  // namespace vel
