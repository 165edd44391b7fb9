#pragma once
// The pictures a scene is about to load, prepared off the main thread while the player waits
// anyway (the level button's quarter second and the fade, the loading screen's five seconds).
// A scene's pictures are the names its game's placeholder manifest gives in full.
#include <string>
#include <string_view>
#include <vector>

// The stem of a scene's files from its class name: "Lvl_ShopView" -> "shop_view",
// "HairDoDesignLevel1" -> "hair_do_design_level1"; the three menu screens share "menus".
std::string pictureStem(std::string_view className);

// Every picture of those scenes not cached yet starts being prepared; what neither this call
// nor the one before asked for and nobody took is let go.
void preparePictures(const std::vector<std::string>& classNames);
// The scene of level n (its router row), if it has one.
void prepareLevelPictures(int level);
// The class name of level n's scene; empty without a row.
std::string pictureClass(int level);
