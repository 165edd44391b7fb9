#pragma once
// Where the desktop keeps saved pictures, and how it shows that folder.
#include <optional>
#include <string>
#include <string_view>

namespace vel::desktop {

// $XDG_PICTURES_DIR/Velmira, else ~/Pictures/Velmira, else Velmira in this user's private
// folder (no trailing slash); empty, with one warning, when there is no safe folder.
std::string galleryFolder();

// The host receives "/" followed by the full path, so the path may start with "//".
std::string pathFromHostArgument(std::string_view argument);

// Copies the picture into the gallery folder under a new time-stamped name
// ("<stem>_YYYYMMDD_HHMMSS[_N].<ext>"); an existing file is never replaced.
// Returns the new file's path.
// The copy is written to a temporary name in the same folder, flushed, then renamed.
std::optional<std::string> saveToGallery(const std::string& sourcePath);

// At start: what a killed copy left in the gallery, and a killed picture save in `dataFolder`.
void removeStaleTemporaryPictures(const std::string& dataFolder);

// Full path of an executable found through $PATH.
std::optional<std::string> findInPath(std::string_view program);

}  // namespace vel::desktop
