/*
 * Turns the game's requests into calls on one host class, whose path is held in the global
 * AndroidJniPackage. Calls without a result go through callVoid, while the permission query uses
 * the bridge directly because it needs an answer. loadHostClassPath should run first, as the path
 * starts out empty.
 */
#include "app/host_calls.h"

#include <vector>

#include "app/globals.h"
#include "engine/base/store.h"
#include "engine/host/host_bridge.h"

namespace {

// The arguments must match the signature: none for "()V", one string for "(Ljava/lang/String;)V".
void callVoid(const HostMethod& m, std::vector<std::string> args = {}) {
  vel::HostBridge::callVoid(AndroidJniPackage, m.name, m.signature, std::move(args));
}

}  // namespace

std::string hostClassPath(std::string_view packageName) { return std::string(packageName) + "/AppActivity"; }

// The path is built once per call, so a later change of the stored package has no effect until
// this runs again.
void loadHostClassPath() {
  AndroidJniPackage = hostClassPath(vel::KeyValueStore::instance().getString("PackageNameEngora"));
}

void ShowInterstitial() { callVoid(kShowInterstitialMethod); }

void sendScreenName(const std::string& name) {
  vel::KeyValueStore& store = vel::KeyValueStore::instance();
  store.setString("CLASSNAME", name);
  store.flush();
  callVoid(kStoreScreenNameMethod, {name});
}

void sendLevelCompleteStatus(const std::string& status) { callVoid(kLevelCompleteStatusMethod, {status}); }

void requestReview() { callVoid(kRequestReviewMethod); }

void requestPermission() { callVoid(kRequestPermissionMethod); }

bool isPermissionAccepted() {
  // A missing answer counts as not granted, so a caller that polls simply keeps waiting.
  return vel::HostBridge::callBool(AndroidJniPackage, kIsPermissionGivenMethod.name,
                                   kIsPermissionGivenMethod.signature)
      .value_or(false);
}

void saveImageToGallery(const std::string& fullPath) { callVoid(kSaveImageToGalleryMethod, {"/" + fullPath}); }

void openShareSheet() { callVoid(kOpenShareSheetMethod); }

void playTextToSpeech(const std::string& text) { callVoid(kPlayTextToSpeechMethod, {text}); }

void stopTextToSpeech() { callVoid(kStopTextToSpeechMethod); }

bool getBackTouchValue() { return isExitShow; }
