// Where a person's files go when the environment names no home: never a fixed name in a shared
// folder that someone else could have planted first.
#include "engine/base/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/base/files.h"
#include "tests/engine/base/test_support.h"

namespace vel {
namespace {
namespace fs = std::filesystem;

// A run with no HOME and no XDG variables, its temporary folder being `tmp`.
struct Homeless {
  explicit Homeless(const std::string& tmp)
      : home("HOME", std::nullopt), data("XDG_DATA_HOME", std::nullopt), pictures("XDG_PICTURES_DIR", std::nullopt),
        runtime("XDG_RUNTIME_DIR", std::nullopt), tmpdir("TMPDIR", tmp) {}
  test::ScopedVariable home, data, pictures, runtime, tmpdir;
  std::string privateFolder() const { return std::string(std::getenv("TMPDIR")) + "/velmira-" + std::to_string(::geteuid()); }
};

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(UserFolders, AbsoluteVariablesThenHomeRelativeOnesAreIgnored) {
  test::TempDir dir;
  Homeless none(dir.path());
  {
    test::ScopedVariable home("HOME", dir.file("home"));
    EXPECT_EQ(userFolder("XDG_DATA_HOME", ".local/share").path, dir.file("home") + "/.local/share");
    test::ScopedVariable relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(userFolder("XDG_DATA_HOME", ".local/share").path, dir.file("home") + "/.local/share");
    test::ScopedVariable absolute("XDG_DATA_HOME", dir.file("data") + "/");
    EXPECT_EQ(userFolder("XDG_DATA_HOME", ".local/share").path, dir.file("data"));
  }
  test::ScopedVariable relativeHome("HOME", "home");
  EXPECT_EQ(userFolder("XDG_DATA_HOME", ".local/share").path, none.privateFolder()) << "a relative HOME is no home";
}

TEST(UserFolders, WithoutAHomeThePrivateFolderIsMadeForThisUserAlone) {
  test::TempDir dir;
  Homeless none(dir.path());
  const UserFolder f = userFolder("XDG_DATA_HOME", ".local/share");
  ASSERT_TRUE(f.ok()) << f.problem;
  EXPECT_EQ(f.path, none.privateFolder());
  EXPECT_EQ(modeOf(f.path), 0700u);
  EXPECT_EQ(userFolder("XDG_PICTURES_DIR", "Pictures").path, f.path) << "pictures beside it, as private";

  // A private runtime folder is preferred; one others can enter is not.
  fs::create_directory(dir.file("run"));
  ::chmod(dir.file("run").c_str(), 0700);
  {
    test::ScopedVariable runtime("XDG_RUNTIME_DIR", dir.file("run"));
    EXPECT_EQ(privateUserFolder().path, dir.file("run"));
    ::chmod(dir.file("run").c_str(), 0777);
    EXPECT_EQ(privateUserFolder().path, none.privateFolder());
  }
}

TEST(UserFolders, APlantedLinkOrAnOpenFolderAtThePrivateNameIsRefused) {
  test::TempDir dir;
  Homeless none(dir.path());
  fs::create_directory(dir.file("victim"));
  const std::string planted = none.privateFolder();
  struct Case {
    const char* what;
    void (*plant)(const std::string& at, const std::string& victim);
  };
  const Case cases[] = {
      {"a link to another folder", [](const std::string& at, const std::string& victim) { fs::create_directory_symlink(victim, at); }},
      {"a folder anyone can enter", [](const std::string& at, const std::string&) {
         fs::create_directory(at);
         ::chmod(at.c_str(), 0777);
       }},
      {"a file", [](const std::string& at, const std::string&) { std::ofstream(at) << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(planted);
    c.plant(planted, dir.file("victim"));
    const UserFolder f = userFolder("XDG_DATA_HOME", ".local/share");
    EXPECT_FALSE(f.ok()) << f.path;
    EXPECT_NE(f.problem.find(planted), std::string::npos) << f.problem;

    // The game's files then go nowhere: nothing is written through what was planted.
    test::LogRecorder logs;
    Files files;
    EXPECT_EQ(files.writablePath(), "");
    EXPECT_EQ(logs.warnings.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir.file("victim")));
  }
}

}  // namespace
}  // namespace vel
