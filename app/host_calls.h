#pragma once
// Every call the game makes into the host activity. Each goes to the class AndroidJniPackage
// through vel::HostBridge: a method the host does not have is skipped silently.
#include <string>
#include <string_view>

struct HostMethod {
  std::string_view name;
  std::string_view signature;
};

inline constexpr HostMethod kShowInterstitialMethod{"showInterstitial", "()V"};
inline constexpr HostMethod kStoreScreenNameMethod{"storeScreenName", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kLevelCompleteStatusMethod{"sendLevelCompleteStatus", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kRequestReviewMethod{"requestReview", "()V"};
inline constexpr HostMethod kRequestPermissionMethod{"RequestPermission", "()V"};
inline constexpr HostMethod kIsPermissionGivenMethod{"isPermissionGiven", "()Z"};
inline constexpr HostMethod kSaveImageToGalleryMethod{"SaveImageToGallery", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kOpenShareSheetMethod{"Open_Share_Sheet", "()V"};
inline constexpr HostMethod kPlayTextToSpeechMethod{"PlayTextToSpeech", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kStopTextToSpeechMethod{"StopTextToSpeech", "()V"};

inline constexpr HostMethod kAllHostMethods[] = {
    kShowInterstitialMethod,  kStoreScreenNameMethod,    kLevelCompleteStatusMethod, kRequestReviewMethod,
    kRequestPermissionMethod, kIsPermissionGivenMethod,  kSaveImageToGalleryMethod,  kOpenShareSheetMethod,
    kPlayTextToSpeechMethod,  kStopTextToSpeechMethod,
};

// "<package>/AppActivity"; with no package the path finds nothing, which is intended.
std::string hostClassPath(std::string_view packageName);
// Reads "PackageNameEngora" from the store and sets AndroidJniPackage from it.
void loadHostClassPath();

void ShowInterstitial();
// Stores the name under "CLASSNAME" and flushes before the host hears it, so the host can
// read the key from inside its own handler.
void sendScreenName(const std::string& name);
void sendLevelCompleteStatus(const std::string& status);
void requestReview();
void requestPermission();
// False when the host has no such method.
bool isPermissionAccepted();
// The host expects "/" in front of the full path.
void saveImageToGallery(const std::string& fullPath);
void openShareSheet();
void playTextToSpeech(const std::string& text);
void stopTextToSpeech();

// True while the exit pop-up is open; touch handlers ignore input then.
bool getBackTouchValue();
