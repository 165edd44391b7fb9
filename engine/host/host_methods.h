#pragma once
// The host activity's static methods and their JNI signatures, shared by every host.
#include <array>
#include <optional>
#include <string_view>

namespace vel::host {

struct MethodInfo {
  std::string_view name;
  std::string_view signature;
};

inline constexpr std::array<MethodInfo, 10> kMethods{{
    {"showInterstitial", "()V"},
    {"storeScreenName", "(Ljava/lang/String;)V"},
    {"sendLevelCompleteStatus", "(Ljava/lang/String;)V"},
    {"requestReview", "()V"},
    {"RequestPermission", "()V"},
    {"isPermissionGiven", "()Z"},
    {"SaveImageToGallery", "(Ljava/lang/String;)V"},
    {"Open_Share_Sheet", "()V"},
    {"PlayTextToSpeech", "(Ljava/lang/String;)V"},
    {"StopTextToSpeech", "()V"},
}};

inline constexpr std::string_view kActivitySuffix = "/AppActivity";

// Signature of a known method; nullopt for any other name.
std::optional<std::string_view> signatureOf(std::string_view method);

// "<package>/AppActivity" with a non-empty package: without the package key the
// path is just "/AppActivity" and no host may find anything there.
bool isActivityClassPath(std::string_view classPath);

// Parsed "(Ljava/lang/String;...)R" for methods that take only strings.
struct StringSignature {
  int stringArgs = 0;
  char returnType = 'V';
};
std::optional<StringSignature> parseStringSignature(std::string_view signature);

}  // namespace vel::host
