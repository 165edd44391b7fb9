#pragma once
// Where the desktop keeps a person's files. An XDG variable counts only when absolute (relative
// ones are ignored, as the XDG rules say), then $HOME; with neither, a folder only this user can
// reach: $XDG_RUNTIME_DIR, else <temporary folder>/velmira-<uid>, made with mode 0700 and checked
// to be this user's own folder and no link. Never a fixed name in a shared folder.
#include <string>
#include <string_view>

namespace vel {

struct UserFolder {
  std::string path;     // no trailing slash; empty when no safe folder exists
  std::string problem;  // why, for one line
  bool ok() const { return !path.empty(); }
};

// $<xdgVariable>, else $HOME/<homeSuffix>, else the private folder.
UserFolder userFolder(const char* xdgVariable, std::string_view homeSuffix);

// The private fallback alone, made if missing.
UserFolder privateUserFolder();

// True when `path` is a folder (not a link) owned by this user that nobody else can enter.
bool isPrivateFolder(const std::string& path, std::string* problem = nullptr);

}  // namespace vel
