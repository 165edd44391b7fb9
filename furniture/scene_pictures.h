#pragma once
// The pictures a scene is about to load, prepared off the main thread while the player waits
// anyway (the level button's quarter second and the fade, the loading screen's five seconds).
// A scene's pictures are listed per class in the resource root's "scene_pictures.json", as the
// scene suite recorded them (what its construction and first second load).
#include <string>
#include <string_view>
#include <vector>

// Every picture of those scenes not cached yet starts being prepared; what neither this call
// nor the one before asked for and nobody took is let go.
void preparePictures(const std::vector<std::string>& classNames);
// The scene of level n (its router row), if it has one.
void prepareLevelPictures(int level);
// The class name of level n's scene; empty without a row.
std::string pictureClass(int level);
