// The desktop build of libmain.so, loaded into the test VM as SDL's activity loads it
// (System.loadLibrary, so JNI_OnLoad runs) and started with SDL_main on a thread of its own, over
// the stand-in for SDL's Android calls and the asset manager. What it did is read from logcat
// (liblog's logger hook), the files it left in internal storage and the Java test host.
#include <SDL.h>
#include <android/log.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/store.h"
#include "platform/android/jni_strings.h"
#include "tests/engine/base/test_support.h"
#include "tests/platform/android/standin/android_standin.h"
#include "tests/platform/android/test_java_vm.h"

namespace jnitest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPackage = "com.velmira.kids";
constexpr const char* kThreadName = "SDLThread";

// Logcat as the entry wrote it, with the time each line came.
struct LogLine {
  std::string text;
  Clock::time_point at;
};
std::mutex gLogMutex;
std::vector<LogLine> gLogcat;

void captureLogcat(const __android_logger_data* data, const char* message) {
  if (!data->tag || std::string(data->tag) != "velmira") return;
  std::fprintf(stderr, "logcat: %s\n", message);
  std::lock_guard lock(gLogMutex);
  gLogcat.push_back({message, Clock::now()});
}

std::vector<LogLine> logcat() {
  std::lock_guard lock(gLogMutex);
  return gLogcat;
}

// Index of the first line at or after `from` that starts with `prefix`, or -1.
int findLine(const std::vector<LogLine>& lines, const std::string& prefix, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<size_t>(i)].text.rfind(prefix, 0) == 0) return i;
  return -1;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The names of the packaged asset list, after its stamp.
std::vector<std::string> listedNames(const std::string& list) {
  std::istringstream lines(list);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> names;
  while (std::getline(lines, line))
    if (!line.empty()) names.push_back(line);
  return names;
}

using SdlMain = int (*)(int, char**);

// libmain.so, loaded once per process the way SDL's activity loads it: by Java code, so the
// library path applies and the VM runs JNI_OnLoad.
SdlMain loadEntry(std::string& error) {
  static const SdlMain entry = [&error]() -> SdlMain {
    JNIEnv* e = env();
    jclass system = e->FindClass("com/velmira/hosttest/LibraryLoader");
    jmethodID load = e->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V");
    jstring name = e->NewStringUTF("main");
    e->CallStaticVoidMethod(system, load, name);
    e->DeleteLocalRef(name);
    e->DeleteLocalRef(system);
    if (e->ExceptionCheck()) {
      e->ExceptionDescribe();
      e->ExceptionClear();
      error = "System.loadLibrary(\"main\") failed";
      return nullptr;
    }
    void* lib = dlopen(VELMIRA_ENTRY_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) {
      error = std::string("libmain.so is not loaded: ") + dlerror();
      return nullptr;
    }
    return reinterpret_cast<SdlMain>(dlsym(lib, "SDL_main"));
  }();
  if (!entry && error.empty()) error = "libmain.so has no SDL_main";
  return entry;
}

class AndroidEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    vm = javaVm(error);
    ASSERT_NE(vm, nullptr) << error;
    sdlMain = loadEntry(error);
    ASSERT_NE(sdlMain, nullptr) << error;
    __android_log_set_logger(&captureLogcat);
    standin::setJavaVm(vm);
    internal = dir.path() + "/files";
    fs::create_directories(internal);
    standin::setInternalStoragePath(internal);
    packagedList = readFile(fs::path(VELMIRA_ENTRY_ASSETS) / "velmira-assets.txt");
    ASSERT_FALSE(packagedList.empty());
    resetRecorder();
    takeVmOutput();
  }

  void TearDown() override {
    standin::setActivity(nullptr);
    for (jobject activity : activities) env()->DeleteGlobalRef(activity);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(takeVmOutput(), "") << "the VM complained";
  }

  // An activity telling kPackage whose assets are the files under `roots`, in that order: as an
  // APK merges the repository's resources with the generated asset list.
  void useActivity(std::vector<std::string> roots) {
    JNIEnv* e = env();
    e->PushLocalFrame(16);
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(roots.size()), stringClass, nullptr);
    for (size_t i = 0; i < roots.size(); ++i)
      e->SetObjectArrayElement(array, static_cast<jsize>(i), e->NewStringUTF(roots[i].c_str()));
    jclass managerClass = e->FindClass("android/content/res/AssetManager");
    jobject manager = e->NewObject(managerClass, e->GetMethodID(managerClass, "<init>", "([Ljava/lang/String;)V"), array);
    jclass activityClass = e->FindClass("com/velmira/hosttest/TestActivity");
    jobject activity = e->NewObject(
        activityClass, e->GetMethodID(activityClass, "<init>", "(Ljava/lang/String;Landroid/content/res/AssetManager;)V"),
        e->NewStringUTF(kPackage), manager);
    ASSERT_FALSE(e->ExceptionCheck());
    activities.push_back(e->NewGlobalRef(activity));
    e->PopLocalFrame(nullptr);
    standin::setActivity(activities.back());
  }
  void usePackagedAssets() { useActivity({VELMIRA_SOURCE_DIR "/resources", VELMIRA_ENTRY_ASSETS}); }

  // Runs SDL_main on a thread the VM knows as SDL's, until `reached` holds (checked every few
  // milliseconds) or `limit` passes, then quits it as SDL does when the activity goes away.
  // True when `reached` held and SDL_main returned 0.
  bool start(const std::function<bool()>& reached, std::chrono::seconds limit = std::chrono::seconds(60)) {
    {
      std::lock_guard lock(gLogMutex);
      gLogcat.clear();
    }
    std::atomic<bool> done{false};
    int result = -1;
    std::thread sdlThread([&] {
      JNIEnv* e = nullptr;
      JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(kThreadName), nullptr};
      vm->AttachCurrentThread(reinterpret_cast<void**>(&e), &args);
      char name[] = "main";
      char* argv[] = {name, nullptr};
      result = sdlMain(1, argv);
      vm->DetachCurrentThread();
      done = true;
    });
    const auto until = Clock::now() + limit;
    bool got = false;
    while (!done && Clock::now() < until && !(got = reached()))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // SDL's Java side sends a quit when the activity is destroyed.
    const auto quitBy = Clock::now() + std::chrono::seconds(30);
    while (!done && Clock::now() < quitBy) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!done) std::abort();  // a hung SDL_main: nothing else can end it
    sdlThread.join();
    EXPECT_EQ(result, 0) << "SDL_main failed";
    return got && result == 0;
  }

  static bool logged(const std::string& prefix) { return findLine(logcat(), prefix) >= 0; }
  static bool loggedContaining(const std::string& text) {
    for (const LogLine& line : logcat())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }
  static std::function<bool()> until(const std::string& prefix) {
    return [prefix] { return logged(prefix); };
  }

  // A finger down and up at design point (x, y) of the 768 x 1366 window, as SDL reports a touch
  // on a phone: normalised, y down.
  static void tap(float x, float y) {
    static SDL_FingerID finger = 100;
    ++finger;
    for (const uint32_t type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = finger;
      e.tfinger.x = x / 768.f;
      e.tfinger.y = 1.f - y / 1366.f;
      e.tfinger.pressure = 1.f;
      SDL_PushEvent(&e);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  static void backKey() {
    for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = SDLK_AC_BACK;
      e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
      SDL_PushEvent(&e);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  static bool called(const std::string& method, const std::u16string& argument = {}) {
    for (const RecordedCall& call : recordedCalls())
      if (call.method == method && (argument.empty() || call.argument == argument)) return true;
    return false;
  }

  fs::path copied(const std::string& name) const { return fs::path(internal) / "resources" / name; }

  JavaVM* vm = nullptr;
  SdlMain sdlMain = nullptr;
  vel::test::TempDir dir;
  std::string internal;
  std::string packagedList;
  std::vector<jobject> activities;
};

TEST_F(AndroidEntryTest, StartsInOrderToTheMainScreenWhereTouchesReachAGame) {
  usePackagedAssets();
  // Then as a child plays: Play (it pops in 5 s into the main screen), the first level button
  // once the list has glided to its top, and the phone's back key in the game. Each tap is
  // repeated until it takes, as the clock of this machine's frames may lag.
  enum class Step { MainScreen, Play, Level, Back, Done } step = Step::MainScreen;
  Clock::time_point next;
  const auto play = [&] {
    const auto now = Clock::now();
    switch (step) {
      case Step::MainScreen:
        if (called("storeScreenName", u"MainScreen")) step = Step::Play, next = now + std::chrono::milliseconds(5300);
        break;
      case Step::Play:
        if (logged("scene: LevelScreen")) {
          step = Step::Level, next = now + std::chrono::milliseconds(2500);
        } else if (now >= next) {
          tap(392, 1008);
          next = now + std::chrono::milliseconds(500);
        }
        break;
      case Step::Level:
        if (called("showInterstitial")) {
          step = Step::Back, next = now + std::chrono::milliseconds(1500);
        } else if (now >= next) {
          tap(125, 1106);  // entry 1: container row 0 at y 2780, the container's top at the view's (1226)
          next = now + std::chrono::milliseconds(500);
        }
        break;
      case Step::Back:
        if (called("sendLevelCompleteStatus", u"btnBack")) {
          step = Step::Done;
        } else if (now >= next) {
          backKey();
          next = now + std::chrono::milliseconds(500);
        }
        break;
      case Step::Done: break;
    }
    return step == Step::Done;
  };
  ASSERT_TRUE(start(play)) << "stopped before step " << static_cast<int>(step);

  // Logcat tells the start in order.
  const std::vector<std::string> names = listedNames(packagedList);
  const std::vector<LogLine> lines = logcat();
  const std::string steps[] = {
      "assets: " + std::to_string(names.size()) + " files copied to " + internal + "/resources/",
      "store: " + internal + "/velmira-store.json",
      std::string("host: installed for ") + kPackage,
      "scene: LoadingScreen",
      "scene: MainScreen",
  };
  int at = -1;
  for (const std::string& line : steps) {
    const int found = findLine(lines, line, at + 1);
    ASSERT_GT(found, at) << "missing or out of order in logcat: " << line;
    at = found;
  }
  // The loading screen stays its five seconds; the frame loop never runs ahead of the clock.
  const auto loading = lines[static_cast<size_t>(findLine(lines, "scene: LoadingScreen"))].at;
  const auto mainScreen = lines[static_cast<size_t>(findLine(lines, "scene: MainScreen"))].at;
  EXPECT_GE(std::chrono::duration<double>(mainScreen - loading).count(), 4.95);

  // Every listed asset copied whole, and the list last.
  for (const std::string& name : names)
    EXPECT_EQ(readFile(copied(name)), readFile(fs::path(VELMIRA_SOURCE_DIR "/resources") / name)) << name;
  EXPECT_EQ(readFile(copied("velmira-assets.txt")), packagedList);

  // The store is in internal storage, with the package name the host class path was made from.
  const vel::KeyValueStore store(internal + "/velmira-store.json");
  EXPECT_EQ(store.getString("PackageNameEngora"), kPackage);
  EXPECT_TRUE(store.getBool("rectads"));  // the exit pop-up is open
  EXPECT_TRUE(store.getBool("IsOneTime"));

  // Every host call reached com.velmira.kids.AppActivity on SDL's thread; the screens reported
  // themselves in the order they were reached (the loading screen reports nothing), and the
  // interstitial came just before the game's report.
  const std::vector<RecordedCall> calls = recordedCalls();
  for (const RecordedCall& call : calls) EXPECT_EQ(call.thread, kThreadName) << call.method;
  std::vector<std::string> reports;
  for (const RecordedCall& call : calls)
    if (call.method == "storeScreenName" || call.method == "showInterstitial")
      reports.push_back(call.method + " " + vel::jni::utf8FromUtf16(call.argument));
  ASSERT_GE(reports.size(), 4u);
  EXPECT_EQ(reports[0], "storeScreenName MainScreen");
  EXPECT_EQ(reports[1], "storeScreenName LevelScreen");
  EXPECT_EQ(reports[2], "showInterstitial ");
  EXPECT_EQ(reports[3].rfind("storeScreenName ", 0), 0u);
  EXPECT_NE(reports[3], "storeScreenName LevelScreen");
  EXPECT_EQ("storeScreenName " + store.getString("CLASSNAME"), reports[3]);
}

TEST_F(AndroidEntryTest, CopiesTheAssetsOnceAndAgainWhenTheListChanges) {
  usePackagedAssets();
  const std::string probe = listedNames(packagedList).front();
  const std::string original = readFile(fs::path(VELMIRA_SOURCE_DIR "/resources") / probe);

  ASSERT_TRUE(start(until("scene: LoadingScreen")));
  EXPECT_TRUE(logged("assets: " + std::to_string(listedNames(packagedList).size()) + " files copied"));
  EXPECT_EQ(readFile(copied(probe)), original);

  // The same build again: nothing is copied, so a file changed since stays changed.
  writeFile(copied(probe), "changed since");
  ASSERT_TRUE(start(until("scene: LoadingScreen")));
  EXPECT_TRUE(logged("assets: up to date in " + internal + "/resources/"));
  EXPECT_FALSE(loggedContaining("files copied"));
  EXPECT_EQ(readFile(copied(probe)), "changed since");

  // An update with one more asset: its list differs, so everything is copied again.
  const std::string update = dir.path() + "/update";
  writeFile(fs::path(update) / "Sounds" / "new.txt", "a new asset");
  const std::string updatedList = "another-build\n" + packagedList.substr(packagedList.find('\n') + 1) + "Sounds/new.txt\n";
  writeFile(fs::path(update) / "velmira-assets.txt", updatedList);
  useActivity({update, VELMIRA_SOURCE_DIR "/resources", VELMIRA_ENTRY_ASSETS});
  ASSERT_TRUE(start(until("scene: LoadingScreen")));
  EXPECT_TRUE(logged("assets: " + std::to_string(listedNames(updatedList).size()) + " files copied"));
  EXPECT_EQ(readFile(copied(probe)), original);
  EXPECT_EQ(readFile(copied("Sounds/new.txt")), "a new asset");
  EXPECT_EQ(readFile(copied("velmira-assets.txt")), updatedList);
}

TEST_F(AndroidEntryTest, AHostileListWritesNothingOutsideTheResourceFolder) {
  // Every name below would land outside files/resources/ if taken as a path, and most name a
  // file the asset manager can read.
  const std::string base = dir.path();
  const std::string assets = base + "/apk/build/assets";
  writeFile(fs::path(assets) / "kept.txt", "kept");
  writeFile(fs::path(assets) / "Sounds" / "tap.mp3", "a sound");
  writeFile(fs::path(base) / "apk" / "build" / "up.txt", "one up");
  writeFile(fs::path(base) / "apk" / "two-up.txt", "two up");
  const std::string absolute = base + "/absolute.txt";
  const std::vector<std::string> hostile = {
      "../up.txt", "../../two-up.txt", "Sounds/../../up.txt", absolute, "./kept.txt", "Sounds//kept.txt",
      "Sounds\\..\\..\\up.txt", "Sounds/",
  };
  std::string list = "hostile-build\nkept.txt\n";
  for (const std::string& name : hostile) list += name + "\n";
  writeFile(fs::path(assets) / "velmira-assets.txt", list);
  useActivity({assets, VELMIRA_SOURCE_DIR "/resources"});

  ASSERT_TRUE(start(until("scene: LoadingScreen")));
  for (const std::string& name : hostile)
    EXPECT_TRUE(logged("assets: refused the name \"" + name + "\"")) << name;
  EXPECT_EQ(readFile(copied("kept.txt")), "kept");
  // Nothing but the one good asset was written, inside the resource folder or out of it.
  std::set<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(internal))
    if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), internal).string());
  EXPECT_EQ(written, (std::set<std::string>{"resources/kept.txt", "velmira-store.json"}));
  EXPECT_FALSE(fs::exists(base + "/two-up.txt"));
  EXPECT_FALSE(fs::exists(absolute));
  // The list is not marked as copied, so the next start tries again.
  EXPECT_FALSE(fs::exists(copied("velmira-assets.txt")));
  EXPECT_TRUE(logged("android: some resources are missing"));
}

TEST(AndroidAssetList, NamesEveryFileUnderResourcesAndStampsTheirContent) {
  const std::string list = readFile(fs::path(VELMIRA_ENTRY_ASSETS) / "velmira-assets.txt");
  const std::vector<std::string> names = listedNames(list);
  std::set<std::string> onDisk;
  const fs::path resources = VELMIRA_SOURCE_DIR "/resources";
  // Hidden files excepted, which the APK packager leaves out too.
  for (const auto& entry : fs::recursive_directory_iterator(resources))
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
      onDisk.insert(fs::relative(entry.path(), resources).string());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), onDisk);
  EXPECT_EQ(names.size(), onDisk.size()) << "a name listed twice";

  // The stamp follows the content: the same files give the same stamp, one changed byte another.
  vel::test::TempDir dir;
  const auto stampOf = [&dir](const std::string& content) {
    writeFile(fs::path(dir.path()) / "res" / "Game Test Buttons" / "a b.png", content);
    writeFile(fs::path(dir.path()) / "res" / ".hidden", "left out, as the APK packager leaves it out");
    const std::string out = dir.file("list.txt");
    const std::string command = std::string("\"") + VELMIRA_CMAKE + "\" -DRESOURCES=" + dir.path() + "/res -DOUT=" + out +
                                " -P " VELMIRA_SOURCE_DIR "/platform/android/asset_list.cmake";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(out);
  };
  const std::string first = stampOf("picture one");
  EXPECT_EQ(listedNames(first), std::vector<std::string>{"Game Test Buttons/a b.png"});
  EXPECT_EQ(stampOf("picture one"), first);
  EXPECT_NE(stampOf("picture 1ne").substr(0, 64), first.substr(0, 64));
}

}  // namespace
}  // namespace jnitest
