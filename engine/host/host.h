#pragma once
// What the game may ask of the program around it: static methods of the host
// activity, found by class path, name and JNI signature. Calls go through HostBridge.
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class Host {
 public:
  virtual ~Host() = default;

  virtual bool hasStaticMethod(std::string_view classPath, std::string_view method,
                               std::string_view signature) const = 0;
  // Arguments are valid UTF-8 (the bridge replaces invalid bytes).
  virtual void callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                        const std::vector<std::string>& stringArgs) = 0;
  virtual bool callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                        const std::vector<std::string>& stringArgs) = 0;
};

}  // namespace vel
