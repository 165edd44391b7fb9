// The share button's picture and the one permission check 1 s after it. Only a picture that
// has just been written is shared: the check waits for a write still under way, and a failed
// write shares nothing.
#include "app/host_calls.h"
#include "engine/nodes/sprite.h"
#include "furniture/settings_panel.h"
#include "games/decoration/coloring_page.h"

namespace {
constexpr const char* kPermissionKey = "isPermissionAccepted";
}  // namespace

void ColoringPage::buildSaver() {
  PictureSaverOptions options;
  options.depthStencil = true;  // the page is a clipping node
  options.whenDone = [this](bool written) {
    picture_ = written ? Picture::Written : Picture::Failed;
    if (checkWaiting_) isPermissionAccepted();
  };
  saver_ = std::make_unique<PictureSaver>(options);
  std::vector<vel::Node*> hidden{&panel(), backPanel_, frontPanel_, share_, eraser_, reset_, pointer_, changeImage_};
  for (int j = 1; j <= kSwatchCount; ++j) hidden.push_back(swatches_[j]);
  saver_->setHiddenNodes(std::move(hidden));
}

void ColoringPage::capturePhotoToSave() {
  checkWaiting_ = false;
  picture_ = saver_->capture(*this) ? Picture::Writing : Picture::Failed;
  schedule([this](float) { isPermissionAccepted(); }, kPermissionPoll, kPermissionKey);
}

void ColoringPage::isPermissionAccepted() {
  unschedule(kPermissionKey);
  if (picture_ == Picture::Writing) {
    checkWaiting_ = true;
    return;
  }
  checkWaiting_ = false;
  const bool given = ::isPermissionAccepted();
  if (given && picture_ == Picture::Written) openShareSheet();
  else TouchOn();
}
