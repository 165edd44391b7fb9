/*
 * Checks that a font name resolves to its own file when the search path has it, and otherwise to a
 * regular or bold fallback, with one warning per missing name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "engine/placeholder/placeholder_fonts.h"
#include "tests/support/log_capture.h"

namespace vel {
namespace {
namespace fs = std::filesystem;

TEST(PlaceholderFonts, FallbackExists) {
  EXPECT_TRUE(Files::existsOnDisk(PlaceholderFonts::fallbackFontPath()));
  EXPECT_TRUE(Files::existsOnDisk(PlaceholderFonts::boldFallbackFontPath()));
}

TEST(PlaceholderFonts, MissingFontsFallBackWithOneWarningEach) {
  fs::path dir = fs::temp_directory_path() / ("velmira_fonts_" + std::to_string(::getpid()));
  fs::create_directories(dir / "fonts");
  // These bytes are no real font: resolveFont has to find the file, not parse it.
  std::ofstream(dir / "fonts/Real.ttf") << "font bytes";
  auto savedRoot = Files::instance().resourceRoot();
  auto savedPaths = Files::instance().searchPaths();
  Files::instance().setResourceRoot(dir.string());
  Files::instance().setSearchPaths({"fonts"});
  {
    LogCapture log;
    EXPECT_EQ(PlaceholderFonts::resolveFont("Real.ttf"), (dir / "fonts/Real.ttf").string());
    EXPECT_EQ(PlaceholderFonts::resolveFont("Comic.ttf"), PlaceholderFonts::fallbackFontPath());
    // Asking again for the same missing font gives the same path but adds no warning.
    EXPECT_EQ(PlaceholderFonts::resolveFont("Comic.ttf"), PlaceholderFonts::fallbackFontPath());
    EXPECT_EQ(PlaceholderFonts::resolveFont("Round-Bold.ttf"), PlaceholderFonts::boldFallbackFontPath());
    EXPECT_EQ(PlaceholderFonts::resolveFont(""), PlaceholderFonts::fallbackFontPath());
    // Five calls leave two warnings: Real.ttf exists, the repeat of Comic.ttf is silent, and so is
    // the empty name.
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[0].find("Comic.ttf"), std::string::npos);
    EXPECT_NE(log.warnings[1].find("Round-Bold.ttf"), std::string::npos);
  }
  Files::instance().setResourceRoot(savedRoot);
  Files::instance().setSearchPaths(savedPaths);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vel
