/*
 * Polls for the permission on a node's timer, then swaps the poll for a one-shot timer that saves
 * the picture or opens the share sheet. The kind and path travel in the timer closures, so the
 * PictureHandOff object itself need not outlive the call.
 */
#include "app/picture_handoff.h"

#include <utility>

#include "app/host_calls.h"
#include "engine/core/node.h"

void PictureHandOff::start(vel::Node& owner, std::string pictureFullPath) const {
  requestPermission();
  poll(owner, std::move(pictureFullPath));
}

void PictureHandOff::poll(vel::Node& owner, std::string pictureFullPath) const {
  const PictureHandOffKind kind = kind_;
  vel::Node* node = &owner;  // the timer dies with the node, so it never outlives it
  owner.schedule(
      [node, kind, path = std::move(pictureFullPath)](float) {
        if (!isPermissionAccepted()) return;
        // Copied out first: unscheduling may release this closure.
        vel::Node* target = node;
        auto deliver = [kind, path](float) {
          if (kind == PictureHandOffKind::Gallery)
            saveImageToGallery(path);
          else
            openShareSheet();
        };
        // From here on only locals are used, since the captures may be gone.
        target->unschedule(kPollKey);
        target->scheduleOnce(std::move(deliver), kHandOffDelay, kHandOffKey);
      },
      kPollInterval, kPollKey);
}

// Clears both keys because the sequence may be in either stage.
void PictureHandOff::cancel(vel::Node& owner) {
  owner.unschedule(kPollKey);
  owner.unschedule(kHandOffKey);
}

// False again during the 0.3 s hand-off delay, when the poll is already unscheduled.
bool PictureHandOff::isPolling(const vel::Node& owner) { return owner.isScheduled(kPollKey); }
