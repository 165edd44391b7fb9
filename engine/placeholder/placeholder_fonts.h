#pragma once
// DejaVu Sans stands in for any font file that is not in the search folders.
#include <string>
#include <string_view>
#include <vector>

namespace vel {

struct PlaceholderFonts {
  static const std::string& fallbackFontPath();      // DejaVu Sans
  static const std::string& boldFallbackFontPath();  // DejaVu Sans Bold
  // Where text looks for a character its own font lacks, in order: DejaVu Sans, then the first
  // emoji font installed (Symbola from fonts-symbola, or Noto Color Emoji). Only files that exist.
  static const std::vector<std::string>& glyphFallbackPaths();
  // The font's full path through the search folders; when missing, DejaVu Sans (bold for
  // names with "Bold"/"bold") and one warning per font name. An empty name gets the fallback quietly.
  static std::string resolveFont(std::string_view name);
};

}  // namespace vel
