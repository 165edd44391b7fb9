#pragma once
// Where the desktop keeps saved pictures, and how it shows that folder.
#include <optional>
#include <string>
#include <string_view>

namespace vel::desktop {

// $XDG_PICTURES_DIR/Velmira, else ~/Pictures/Velmira (no trailing slash).
std::string galleryFolder();

// The host receives "/" followed by the full path, so the path may start with "//".
std::string pathFromHostArgument(std::string_view argument);

// Copies the picture into the gallery folder under a new time-stamped name
// ("<stem>_YYYYMMDD_HHMMSS[_N].<ext>"); an existing file is never replaced.
// Returns the new file's path.
std::optional<std::string> saveToGallery(const std::string& sourcePath);

// Full path of an executable found through $PATH.
std::optional<std::string> findInPath(std::string_view program);

}  // namespace vel::desktop
