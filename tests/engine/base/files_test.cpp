/*
 * File names are resolved against an ordered list of search folders in a real directory tree built
 * anew for each test. Most files hold a short text that tells their folder, so reading a name back
 * shows which copy won. Setting a list replaces the one before it, which lets one test try several
 * orders on the same object.
 */
#include "engine/base/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/engine/base/test_support.h"

namespace vel {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path() + "/res";
    put("A/x.png", "A");
    put("Game Test Buttons/x.png", "buttons");
    put("Game Test Buttons/only here.png", "spaces");
    put("B/x.png", "B");
    put("B/y.png", "B-y");
    put("top.png", "root");
    put("x.png", "root-x");
    fs::create_directories(root + "/C/y.png");  // a folder named like the file is not the file
    files.setResourceRoot(root);
  }
  void put(const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel) << text;
  }
  std::string found(std::string_view name) {
    auto text = files.readFile(name);
    return text.value_or("<none>");
  }

  test::TempDir dir;
  std::string root;
  Files files;
};

TEST_F(FilesTest, FirstSearchFolderHoldingTheNameWins) {
  files.setSearchPaths({"C", "A", "B"});
  EXPECT_EQ(found("x.png"), "A");
  // C has only a folder of this name and A has nothing, so the search goes on to B.
  EXPECT_EQ(found("y.png"), "B-y");
  EXPECT_EQ(files.fullPathForFilename("y.png"), root + "/B/y.png");

  files.setSearchPaths({"Game Test Buttons", "A"});
  EXPECT_EQ(found("x.png"), "buttons");
  EXPECT_EQ(found("only here.png"), "spaces");

  files.setSearchPaths({"B", "A"});
  EXPECT_EQ(found("x.png"), "B");
}

TEST_F(FilesTest, RootAbsoluteAndMissingNames) {
  files.setSearchPaths({"", "A"});  // "" is the resource root
  EXPECT_EQ(found("top.png"), "root");
  EXPECT_EQ(files.fullPathForFilename("top.png"), root + "/top.png");
  EXPECT_EQ(found("x.png"), "root-x") << "the root is searched in its place, not last";

  files.setSearchPaths({root + "/B", "A"});  // absolute folder
  EXPECT_EQ(found("x.png"), "B");
  files.setSearchPaths({"A"});
  EXPECT_EQ(found("B/y.png"), "B-y");  // relative to the root after the folders
  // An absolute name does not depend on the search list, which holds only A at this point.
  EXPECT_EQ(found(root + "/B/x.png"), "B");

  EXPECT_EQ(files.fullPathForFilename("nothing.png"), "");
  EXPECT_FALSE(files.isFileExist("nothing.png"));
  EXPECT_FALSE(files.isFileExist(""));
  EXPECT_FALSE(files.readFile("C/y.png").has_value());
  EXPECT_FALSE(Files::readWholeFile(root + "/C/y.png").has_value()) << "a folder is not a file";
}

TEST_F(FilesTest, WritableFolder) {
  // Setting the path also creates the folder, and the getter returns it with a trailing slash.
  files.setWritablePath(dir.path() + "/data");
  EXPECT_EQ(files.writablePath(), dir.path() + "/data/");
  EXPECT_TRUE(fs::is_directory(dir.path() + "/data"));

  // A second object with no path set, so it has to work out its default from the environment.
  Files fresh;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards old only tells
  // whether the variable was set.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(fresh.writablePath(), dir.path() + "/velmira/");
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace vel
