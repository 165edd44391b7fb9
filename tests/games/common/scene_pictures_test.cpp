#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "furniture/level_router.h"
#include "furniture/scene_pictures.h"
#include "games/level_table.h"
#include "games/pretend/pet_care.h"

namespace {

// The prefetch lists the scene suite writes: a game added or renamed without writing them again
// would open with every picture made inside the router's frame.
TEST(ScenePictures, EveryLevelAndMenuHasItsList) {
  const auto text = vel::Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/scene_pictures.json");
  ASSERT_TRUE(text) << "resources/scene_pictures.json is missing";
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  installGames();
  std::set<std::string> scenes{"LoadingScreen", "MainScreen", "LevelScreen"};
  for (const LevelRow* row : LevelRouter::rows()) scenes.insert(row->name);
  EXPECT_EQ(scenes.size(), 3u + static_cast<size_t>(LevelRouter::levelCount()));
  // Pages a scene opens on itself, prepared while the page before runs.
  for (int page = PetCare::kBath; page <= PetCare::kFood; ++page)
    scenes.insert(pagePicturesKey(PetCare::kLevel.className, PetCare::kPageNames[page]));
  for (const std::string& scene : scenes) {
    ASSERT_TRUE(doc.contains(scene) && doc[scene].is_array()) << scene;
    const auto& names = doc[scene];
    EXPECT_FALSE(names.empty()) << scene;
    std::set<std::string> unique;
    for (const auto& n : names) {
      ASSERT_TRUE(n.is_string()) << scene;
      EXPECT_TRUE(unique.insert(n.get<std::string>()).second) << scene << ": " << n;
    }
  }
}

}  // namespace
