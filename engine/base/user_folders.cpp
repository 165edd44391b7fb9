#include "engine/base/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace vel {
namespace {

std::string absoluteVariable(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  std::string s = v;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string errnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

}  // namespace

bool isPrivateFolder(const std::string& path, std::string* problem) {
  struct stat st {};
  auto fail = [&](std::string why) {
    if (problem) *problem = path + " " + why;
    return false;
  };
  if (::lstat(path.c_str(), &st) != 0) return fail("cannot be read: " + errnoText(errno));
  if (S_ISLNK(st.st_mode)) return fail("is a link");
  if (!S_ISDIR(st.st_mode)) return fail("is not a folder");
  if (st.st_uid != ::geteuid()) return fail("belongs to another user");
  if ((st.st_mode & 077) != 0) return fail("can be entered by other users");
  return true;
}

UserFolder privateUserFolder() {
  std::string runtime = absoluteVariable("XDG_RUNTIME_DIR");
  if (!runtime.empty() && isPrivateFolder(runtime)) return {runtime, {}};
  std::string tmp = absoluteVariable("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  const std::string dir = (tmp == "/" ? std::string() : tmp) + "/velmira-" + std::to_string(::geteuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return {{}, "no private folder for this user: cannot create " + dir + ": " + errnoText(errno)};
  std::string why;
  if (!isPrivateFolder(dir, &why)) return {{}, "no private folder for this user: " + why};
  return {dir, {}};
}

UserFolder userFolder(const char* xdgVariable, std::string_view homeSuffix) {
  if (std::string x = absoluteVariable(xdgVariable); !x.empty()) return {x, {}};
  if (std::string home = absoluteVariable("HOME"); !home.empty()) {
    if (home == "/") home.clear();
    return {home + "/" + std::string(homeSuffix), {}};
  }
  return privateUserFolder();
}

}  // namespace vel
