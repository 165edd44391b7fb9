#pragma once
// The host side of handing a saved picture over: ask for storage permission, poll for it once
// a second on a node, and hand the file over 0.3 s after the permission is seen. The timers
// belong to the node, so leaving the scene ends the polling.
#include <string>

namespace vel {
class Node;
}

enum class PictureHandOffKind {
  Gallery,     // "SaveImageToGallery" with "/" + the picture's full path
  ShareSheet,  // "Open_Share_Sheet"
};

class PictureHandOff {
 public:
  static constexpr float kPollInterval = 1.0f;
  static constexpr float kHandOffDelay = 0.3f;
  static constexpr const char* kPollKey = "picture_handoff_poll";
  static constexpr const char* kHandOffKey = "Save_Img";

  explicit PictureHandOff(PictureHandOffKind kind) : kind_(kind) {}

  // Requests the permission and starts polling on owner. Starting again restarts the poll.
  void start(vel::Node& owner, std::string pictureFullPath) const;
  // Polls only, for a scene that asked for the permission itself (at the button press).
  void poll(vel::Node& owner, std::string pictureFullPath) const;
  // Stops a poll or a pending hand-off on owner.
  static void cancel(vel::Node& owner);
  static bool isPolling(const vel::Node& owner);

 private:
  PictureHandOffKind kind_;
};
