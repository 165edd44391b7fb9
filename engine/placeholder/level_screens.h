#pragma once
// Small pictures of each level's opening screen, made by scripts/make-level-screens.sh and kept
// beside the placeholder manifests, for the level buttons' stand-ins.
#include <optional>
#include <string>

#include "engine/base/image.h"

namespace vel {

// "placeholders/levels/level_07.png" under the resource root, for level 7.
std::string levelScreenPath(const std::string& resourceRoot, int level);
// The decoded picture; nothing when the file is missing, too large or undecodable. Thread-safe.
std::optional<Image> loadLevelScreen(const std::string& resourceRoot, int level);

}  // namespace vel
