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
// A running scene's next pictures (a page it opens, a picture a tap shows), added to what is
// being prepared; nothing is let go.
void preparePicturesAlso(const std::vector<std::string>& names);
// The scene of level n (its router row), if it has one.
void prepareLevelPictures(int level);
// The class name of level n's scene; empty without a row.
std::string pictureClass(int level);

// The list of one page a scene opens on itself, recorded under "Class/page" ("PetCare/bath").
std::string pagePicturesKey(std::string_view className, std::string_view page);
// Adds that page's pictures to what is being prepared (preparePicturesAlso).
void preparePagePictures(std::string_view className, std::string_view page);
