#pragma once
// The one way into the host. Each call looks the method up first and is skipped
// silently when the host has no such method; every attempt is reported to the
// observer (the automation log), found or not. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host.h"

namespace vel {

class HostBridge {
 public:
  using Observer =
      std::function<void(std::string_view method, const std::vector<std::string>& args, bool found)>;

  // Installed by the platform; with none installed nothing is found.
  static void setHost(std::unique_ptr<Host> host);
  static Host* host();
  static void setObserver(Observer observer);

  // True when the method was found and called.
  static bool callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                       std::vector<std::string> stringArgs = {});
  // The host's answer, or nullopt when the method was not found.
  static std::optional<bool> callBool(std::string_view classPath, std::string_view method,
                                      std::string_view signature, std::vector<std::string> stringArgs = {});
};

}  // namespace vel
