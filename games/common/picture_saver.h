#pragma once
// The picture games' save flow. The save button asks the host for storage permission and, 0.4 s
// later, the scene layer is drawn onto opaque white into a window-sized picture with its panels
// and buttons left out, and written as "Velmira.png" into the writable folder. Once the file is
// written the host is polled once a second for the permission; 0.3 s after it is seen the picture
// goes to the gallery (or the share sheet opens). The timers belong to the layer.
//
//   saver_.setHiddenNodes({&panel(), saveButton_, ...});   // at construction
//   saver_.requestSave(*this);                             // on the save button
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/picture_handoff.h"

namespace vel {
class Node;
}

struct PictureSaverOptions {
  PictureHandOffKind handOff = PictureHandOffKind::Gallery;
  // A depth and stencil buffer, for clipping nodes inside the picture.
  bool depthStencil = false;
  // Called once the write has ended (written or not), in place of the hand-off: for a game with
  // its own permission check.
  std::function<void(bool written)> whenDone = {};
};

class PictureSaver {
 public:
  static constexpr const char* kFileName = "Velmira.png";
  static constexpr float kCaptureDelay = 0.4f;
  static constexpr const char* kCaptureKey = "capturePhotoToSave";

  explicit PictureSaver(PictureSaverOptions options = {});
  ~PictureSaver();
  PictureSaver(const PictureSaver&) = delete;
  PictureSaver& operator=(const PictureSaver&) = delete;

  // Left out of the picture; each is shown again right after the capture. Null entries are skipped.
  void setHiddenNodes(std::vector<vel::Node*> nodes);
  const std::vector<vel::Node*>& hiddenNodes() const { return hidden_; }

  // The save button: "RequestPermission" now, capture(layer) 0.4 s later. A second press within
  // the 0.4 s moves the capture to 0.4 s after it.
  void requestSave(vel::Node& layer);

  // Empties the texture cache (live sprites keep their textures), draws `layer` without the hidden
  // nodes onto white, starts writing the file and shows the nodes again; the poll starts when the
  // file is written. False (nothing written) when no picture could be made.
  bool capture(vel::Node& layer);

  // Full path of the last picture written; empty until then.
  const std::string& savedPath() const;
  bool isPolling(const vel::Node& layer) const { return PictureHandOff::isPolling(layer); }

 private:
  // Shared with the save callback, which arrives in a later frame and may find the scene gone.
  struct State {
    PictureHandOffKind handOff;
    std::function<void(bool)> whenDone;
    std::string savedPath;
  };

  PictureSaverOptions options_;
  std::vector<vel::Node*> hidden_;
  std::shared_ptr<State> state_;
};
