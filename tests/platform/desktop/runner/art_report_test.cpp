#include "platform/desktop/automation/art_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/image.h"
#include "engine/render/image_io.h"
#include "furniture/menu_scenes.h"
#include "platform/desktop/runner/game_hooks.h"
#include "platform/desktop/runner/game_setup.h"
#include "platform/desktop/runner/runner.h"
#include "tests/engine/base/test_support.h"

namespace vel::automation {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The table row of `file` on a game's page.
std::string rowOf(const std::string& page, const std::string& file) {
  const size_t at = page.find("<tr><td>" + file + "</td>");
  if (at == std::string::npos) return {};
  return page.substr(at, page.find("</tr>", at) - at);
}

void writePicture(const fs::path& path, int width, int height) {
  fs::create_directories(path.parent_path());
  Image image = Image::blank(width, height);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4 == 3 ? 255 : 200;
  ASSERT_TRUE(savePngFile(image, path.string()));
}

// The resources an artist has started on: the repository's manifest, the main screen's Play
// button drawn at the wrong size (its touch area needs 250 x 250) and its heart at the right one.
TEST(ArtReport, ListsWhatEachScreenLoadsAndWarnsAboutAPictureOfTheWrongSize) {
  test::TempDir dir;
  const fs::path resources = fs::path(dir.path()) / "resources";
  fs::copy(fs::path(VELMIRA_SOURCE_DIR) / "resources", resources, fs::copy_options::recursive);
  writePicture(resources / "Quosel" / "MainScreen" / "MS_PlayBtn.png", 100, 100);
  writePicture(resources / "Quosel" / "MainScreen" / "MS_Heart.png", 210, 210);

  runner::Options options;
  options.headless = true;
  options.dataDir = dir.path() + "/data";
  options.resourcesDir = resources.string();
  const std::string out = dir.path() + "/art";
  {
    runner::Runner run(options);
    ASSERT_TRUE(run.init());
    runner::installGame(false);
    // Only the main screen after the loading screen, to keep the test short.
    runner::clearGameHooks();
    runner::TourStop mainScreen{"Main screen", [] { return MenuScenes::showMainScreen(); }};
    mainScreen.seconds = 6.5f;
    runner::addTourStop(mainScreen);
    ArtReport report;
    ASSERT_TRUE(run.start(runner::makeApplication()));
    ASSERT_EQ(report.run(run, out), 0);
    runner::clearGameHooks();
  }

  const std::string top = readText(fs::path(out) / "index.html");
  EXPECT_NE(top.find("<a href=\"00-Menus/index.html\">Menus</a>"), std::string::npos) << top;
  EXPECT_NE(top.find("2 real"), std::string::npos);
  EXPECT_NE(top.find("1 warning"), std::string::npos);

  const std::string page = readText(fs::path(out) / "00-Menus" / "index.html");
  const std::string play = rowOf(page, "MS_PlayBtn.png");
  EXPECT_NE(play.find("needs 250 x 250"), std::string::npos) << play;
  EXPECT_NE(play.find("class=\"warn\">real 100 x 100: size differs (warning)"), std::string::npos) << play;
  const std::string heart = rowOf(page, "MS_Heart.png");
  EXPECT_NE(heart.find("class=\"real\">real 210 x 210</td>"), std::string::npos) << heart;
  const std::string star = rowOf(page, "MS_Star.png");
  EXPECT_NE(star.find("needs 46 x 46"), std::string::npos) << star;
  EXPECT_NE(star.find(">placeholder</td>"), std::string::npos) << star;
  EXPECT_NE(rowOf(page, "Stars.plist").find("particle file"), std::string::npos);
  EXPECT_NE(rowOf(page, "VelmiraBG.mp3").find("sound"), std::string::npos) << "the music of the launch";
  // The loading screen's own pictures are on its sheet, not the main screen's.
  EXPECT_LT(page.find("LoadingScreen"), page.find("MS_PlayBtn.png"));

  // One sheet per screen, readable pictures.
  for (const char* sheet : {"01-LoadingScreen.png", "02-MainScreen.png"}) {
    std::optional<Image> image = loadImageFile((fs::path(out) / "00-Menus" / sheet).string());
    ASSERT_TRUE(image) << sheet;
    EXPECT_EQ(image->width, 1232) << sheet;
    EXPECT_GT(image->height, 300) << sheet;
  }
}

TEST(ArtReport, DescribesAFileThatIsThereButUnusable) {
  test::TempDir dir;
  Files& files = Files::instance();
  const std::string root = files.resourceRoot();
  const std::vector<std::string> paths = files.searchPaths();
  files.setResourceRoot(dir.path() + "/");
  files.setSearchPaths({});
  std::ofstream(dir.file("Empty.mp3"));
  std::ofstream(dir.file("Text.png")) << "not a picture";
  EXPECT_EQ(describeArt(resources::Kind::Sound, "Empty.mp3").problem, "the file is empty");
  EXPECT_EQ(describeArt(resources::Kind::Picture, "Text.png").problem, "not a picture file this game reads");
  EXPECT_FALSE(describeArt(resources::Kind::Picture, "Missing.png").real);
  files.setResourceRoot(root);
  files.setSearchPaths(paths);
}

}  // namespace
}  // namespace vel::automation
