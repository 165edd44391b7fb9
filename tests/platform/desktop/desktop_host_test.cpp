#include "platform/desktop/host/desktop_host.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_methods.h"
#include "platform/desktop/host/gallery.h"
#include "tests/engine/base/test_support.h"

namespace vel {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kClass = "com.velmira.kids/AppActivity";
constexpr const char* kStr = "(Ljava/lang/String;)V";

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string readText(const std::string& path) { return Files::readWholeFile(path).value_or("<missing>"); }

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
  return out;
}

class DesktopHostTest : public ::testing::Test {
 protected:
  DesktopHostTest() : pictures_("XDG_PICTURES_DIR", dir.path() + "/My Pictures") {}

  void SetUp() override {
    auto h = std::make_unique<DesktopHost>();
    host = h.get();
    HostBridge::setHost(std::move(h));
    source = dir.path() + "/saved pics/Velmira.png";
    fs::create_directories(dir.path() + "/saved pics");
    std::ofstream(source, std::ios::binary) << "\x89PNG fake picture bytes";
  }
  void TearDown() override { HostBridge::setHost(nullptr); }

  std::string gallery() const { return dir.path() + "/My Pictures/Velmira"; }
  bool save(const std::string& path) { return HostBridge::callVoid(kClass, "SaveImageToGallery", kStr, {"/" + path}); }

  test::TempDir dir;
  ScopedEnv pictures_;
  DesktopHost* host = nullptr;
  std::string source;
};

TEST_F(DesktopHostTest, FindsExactlyTheActivityMethods) {
  for (const auto& m : host::kMethods) {
    SCOPED_TRACE(m.name);
    EXPECT_TRUE(host->hasStaticMethod(kClass, m.name, m.signature));
    EXPECT_TRUE(host->hasStaticMethod("org.other.app/AppActivity", m.name, m.signature));
    EXPECT_FALSE(host->hasStaticMethod("/AppActivity", m.name, m.signature)) << "package key unset";
    EXPECT_FALSE(host->hasStaticMethod("com.velmira.kids/Main", m.name, m.signature));
    EXPECT_FALSE(host->hasStaticMethod(kClass, m.name, "(I)V"));
  }
  EXPECT_FALSE(host->hasStaticMethod(kClass, "vibrate", "()V"));
  EXPECT_FALSE(host->hasStaticMethod(kClass, "isPermissionGiven", "()V"));
}

TEST_F(DesktopHostTest, GallerySavesNeverOverwrite) {
  ASSERT_TRUE(save(source));  // "//…": the host gets "/" + the full path
  ASSERT_TRUE(save(source));
  ASSERT_TRUE(HostBridge::callVoid(kClass, "SaveImageToGallery", kStr, {source}));  // a single slash is fine too
  auto names = filesIn(gallery());
  ASSERT_EQ(names.size(), 3u);
  for (const auto& n : names) {
    EXPECT_TRUE(n.starts_with("Velmira_") && n.ends_with(".png")) << n;
    EXPECT_EQ(readText(gallery() + "/" + n), readText(source));
  }
}

TEST_F(DesktopHostTest, ASavedPictureIsShownAndLoggedWithItsFolder) {
  test::LogRecorder logs;
  std::vector<std::string> shown;
  host->setSavedNotice([&shown](const std::string& text) { shown.push_back(text); });
  {
    ScopedEnv home("HOME", dir.path());
    ASSERT_TRUE(save(source));
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Saved to My Pictures/Velmira"});
  EXPECT_NE(std::find(logs.lines.begin(), logs.lines.end(), "Saved to My Pictures/Velmira"), logs.lines.end());
  // A picture that cannot be copied shows nothing.
  ASSERT_TRUE(save(dir.path() + "/no such picture.png"));
  EXPECT_EQ(shown.size(), 1u);

  struct Case {
    const char* folder;
    const char* home;
    const char* text;
  };
  const Case cases[] = {
      {"/home/ana/Pictures/Velmira", "/home/ana", "Saved to Pictures/Velmira"},
      {"/home/ana/Pictures/Velmira", "/home/ana/", "Saved to Pictures/Velmira"},
      {"/home/anabel/Pictures/Velmira", "/home/ana", "Saved to /home/anabel/Pictures/Velmira"},
      {"/srv/shared/Velmira", "/home/ana", "Saved to /srv/shared/Velmira"},
      {"/srv/shared/Velmira", "", "Saved to /srv/shared/Velmira"},
      {"/Velmira", "/", "Saved to /Velmira"},
  };
  for (const Case& c : cases) EXPECT_EQ(savedNoticeText(c.folder, c.home), c.text) << c.folder << " " << c.home;
}

TEST_F(DesktopHostTest, GalleryKeepsFilesThatAlreadyHaveTheName) {
  // Occupy the names of this second and the next, so the save must find another.
  fs::create_directories(gallery());
  std::set<std::string> taken;
  for (std::time_t t : {std::time(nullptr), std::time(nullptr) + 1}) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    for (std::string suffix : {"", "_2"}) {
      std::string name = std::string("Velmira_") + stamp + suffix + ".png";
      std::ofstream(gallery() + "/" + name) << "older picture";
      taken.insert(name);
    }
  }
  auto saved = desktop::saveToGallery(source);
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(taken.count(fs::path(*saved).filename().string()));
  EXPECT_EQ(readText(*saved), readText(source));
  for (const auto& n : taken) EXPECT_EQ(readText(gallery() + "/" + n), "older picture") << n;
}

TEST_F(DesktopHostTest, GalleryHandlesSpacesAndMissingFiles) {
  std::string spaced = dir.path() + "/saved pics/my picture.png";
  fs::copy_file(source, spaced);
  auto saved = desktop::saveToGallery(desktop::pathFromHostArgument("/" + spaced));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(fs::path(*saved).parent_path().string(), gallery());
  EXPECT_TRUE(fs::path(*saved).filename().string().starts_with("my picture_"));
  EXPECT_EQ(readText(*saved), readText(source));

  test::LogRecorder logs;
  EXPECT_TRUE(save(dir.path() + "/no such.png"));  // found and called; the copy fails quietly
  EXPECT_EQ(logs.warnings.size(), 1u);
  EXPECT_EQ(filesIn(gallery()).size(), 1u);
}

// The copy killed half way (here by the file size limit, as a full disk or a kill would stop it)
// leaves no short picture under a gallery name, and the next start clears what it left.
TEST_F(DesktopHostTest, ACopyKilledHalfWayLeavesNoPictureAndItsLeftoversGoAtStart) {
  std::ofstream(source, std::ios::binary) << std::string(64 * 1024, 'p');
  fs::create_directories(gallery());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    rlimit small{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &small);  // SIGXFSZ ends the process mid-write
    desktop::saveToGallery(source);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the copy was not cut short";
  for (const std::string& name : filesIn(gallery()))
    EXPECT_FALSE(name.starts_with("Velmira_")) << name << " is a short picture";

  const std::string data = dir.path() + "/data";
  fs::create_directories(data);
  std::ofstream(data + "/Velmira.png.tmp-Ab12Cd") << "half";
  std::ofstream(data + "/Velmira.png") << "kept";
  std::ofstream(gallery() + "/Velmira_20260101_101010.png") << "kept";
  desktop::removeStaleTemporaryPictures(data);
  EXPECT_EQ(filesIn(gallery()), std::set<std::string>{"Velmira_20260101_101010.png"});
  EXPECT_EQ(filesIn(data), std::set<std::string>{"Velmira.png"});
}

// With no HOME and no XDG folder, pictures go to this user's private folder, never to a fixed
// shared one, and a link planted there is not followed.
TEST_F(DesktopHostTest, WithoutAHomePicturesGoOnlyToAPrivateFolder) {
  test::ScopedVariable noPictures("XDG_PICTURES_DIR", std::nullopt);
  test::ScopedVariable noHome("HOME", std::nullopt);
  test::ScopedVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  test::ScopedVariable tmp("TMPDIR", dir.path());
  const std::string privateFolder = dir.path() + "/velmira-" + std::to_string(::geteuid());
  EXPECT_EQ(desktop::galleryFolder(), privateFolder + "/Velmira");

  fs::remove_all(privateFolder);
  fs::create_directory(dir.path() + "/victim");
  fs::create_directory_symlink(dir.path() + "/victim", privateFolder);
  test::LogRecorder logs;
  EXPECT_EQ(desktop::galleryFolder(), "");
  EXPECT_FALSE(desktop::saveToGallery(source).has_value());
  EXPECT_TRUE(fs::is_empty(dir.path() + "/victim"));
  EXPECT_EQ(logs.warnings.size(), 1u);
}

TEST_F(DesktopHostTest, GalleryFolderFallsBackToHomePictures) {
  ScopedEnv noPictures("XDG_PICTURES_DIR", "");
  ScopedEnv home("HOME", dir.path() + "/home");
  EXPECT_EQ(desktop::galleryFolder(), dir.path() + "/home/Pictures/Velmira");
}

TEST_F(DesktopHostTest, ReportingMethodsWriteOneLogLineEach) {
  test::LogRecorder logs;
  HostBridge::callVoid(kClass, "showInterstitial", "()V");
  HostBridge::callVoid(kClass, "storeScreenName", kStr, {"MemoryGame"});
  HostBridge::callVoid(kClass, "sendLevelCompleteStatus", kStr, {"btnBack"});
  HostBridge::callVoid(kClass, "requestReview", "()V");
  ASSERT_EQ(logs.lines.size(), 4u);
  EXPECT_NE(logs.lines[0].find("showInterstitial"), std::string::npos);
  EXPECT_NE(logs.lines[1].find("storeScreenName MemoryGame"), std::string::npos);
  EXPECT_NE(logs.lines[2].find("sendLevelCompleteStatus btnBack"), std::string::npos);
  EXPECT_NE(logs.lines[3].find("requestReview"), std::string::npos);
  EXPECT_TRUE(logs.warnings.empty());
}

TEST_F(DesktopHostTest, PermissionIsAlwaysGranted) {
  EXPECT_TRUE(HostBridge::callVoid(kClass, "RequestPermission", "()V"));
  EXPECT_EQ(HostBridge::callBool(kClass, "isPermissionGiven", "()Z"), true);
}

TEST_F(DesktopHostTest, ShareSheetStartsXdgOpenWithTheFolderAsOneArgument) {
  // A stand-in xdg-open that writes down its arguments.
  const std::string bin = dir.path() + "/bin";
  const std::string out = dir.path() + "/args.txt";
  fs::create_directories(bin);
  {
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << ".part'\nmv '" << out << ".part' '" << out << "'\n";
  }
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  ScopedEnv path("PATH", bin + ":/usr/bin:/bin");

  ASSERT_TRUE(HostBridge::callVoid(kClass, "Open_Share_Sheet", "()V"));
  for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(readText(out), "1\n" + gallery() + "\n");
  EXPECT_TRUE(fs::is_directory(gallery()));
  host->poll();  // collects the finished child
}

TEST_F(DesktopHostTest, ShareSheetWithoutXdgOpenOnlyLogs) {
  ScopedEnv path("PATH", dir.path() + "/empty-bin");
  test::LogRecorder logs;
  EXPECT_TRUE(HostBridge::callVoid(kClass, "Open_Share_Sheet", "()V"));
  EXPECT_EQ(logs.lines.size(), 1u);
  EXPECT_TRUE(logs.warnings.empty());
}

TEST_F(DesktopHostTest, SpeechGoesToPlaybackAndStopCutsIt) {
  if (!host->speech().available()) GTEST_SKIP() << "espeak-ng cannot start here";
  std::vector<PcmClip> played;
  int stops = 0;
  host->setSpeechPlayback([&](PcmClip c) { played.push_back(std::move(c)); }, [&] { ++stops; });

  HostBridge::callVoid(kClass, "PlayTextToSpeech", kStr, {"Find the red card"});
  EXPECT_EQ(stops, 1) << "a new utterance cuts the old one";
  for (int i = 0; i < 6000 && played.empty(); ++i) {
    host->poll();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(played.size(), 1u);
  EXPECT_FALSE(played[0].samples.empty());

  HostBridge::callVoid(kClass, "PlayTextToSpeech", kStr, {"This one is cut before it is heard"});
  HostBridge::callVoid(kClass, "StopTextToSpeech", "()V");
  EXPECT_EQ(stops, 3);
  for (int i = 0; i < 6000 && !host->speech().idle(); ++i) std::this_thread::sleep_for(10ms);
  host->poll();
  EXPECT_EQ(played.size(), 1u) << "stopped speech must never start playing";
}

TEST(WritePackageNameTest, StoresAndFlushesThePackageName) {
  test::TempDir dir;
  KeyValueStore store(dir.file("store.json"));
  writePackageName(store);
  EXPECT_EQ(KeyValueStore(dir.file("store.json")).getString("PackageNameEngora"), "com.velmira.kids");
  writePackageName(store, "org.example.app");
  EXPECT_EQ(store.getString("PackageNameEngora"), "org.example.app");
}

}  // namespace
}  // namespace vel
