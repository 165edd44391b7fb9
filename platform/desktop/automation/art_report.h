#pragma once
// --art-report DIR: for the people who draw the art. The run walks every screen the tour visits
// and notes each picture, sound, particle file and skeleton file the screen asks for; then, per
// game, DIR/NN-Game/ gets one contact sheet PNG per screen and an index.html listing each file
// with the size its layout and touch areas are made for (the placeholder manifest), whether a
// real file in the resources replaced the placeholder, and a warning where a real picture's size
// differs from that. DIR/index.html lists the games.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/resource_requests.h"
#include "engine/math/geometry.h"

namespace vel::runner {
class Runner;
}

namespace vel::automation {

// One resource as the artist needs to know it.
struct ArtItem {
  resources::Kind kind = resources::Kind::Picture;
  std::string name;
  bool real = false;                 // a file in the resources replaced the placeholder
  std::string problem;               // a file is there but cannot be used (the placeholder shows)
  std::optional<Size> needed;        // pictures the manifest lists: the size the layout is made for
  std::optional<Size> realSize;      // pictures with a real file
  bool sizeDiffers() const { return needed && realSize && *needed != *realSize; }
};

// What the file of `name` is, looked up through the search folders as the game does.
ArtItem describeArt(resources::Kind kind, const std::string& name);

class ArtReport {
 public:
  ArtReport();
  ~ArtReport();
  ArtReport(const ArtReport&) = delete;
  ArtReport& operator=(const ArtReport&) = delete;

  // Before the game starts, so the first screen's requests are seen. Then the walk and the
  // pages. Exit status: 0, or 1 when a page cannot be written.
  int run(runner::Runner& runner, const std::string& dir);

 private:
  struct Screen {
    std::string title;
    std::string scene;
    int level = 0;
    std::vector<std::pair<resources::Kind, std::string>> requests;  // in order, each once
  };
  void note(resources::Kind kind, std::string_view name);

  std::mutex mutex_;
  Screen current_;
  std::set<std::pair<resources::Kind, std::string>> seen_;
  std::vector<Screen> screens_;
};

}  // namespace vel::automation
