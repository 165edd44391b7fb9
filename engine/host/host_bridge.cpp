#include "engine/host/host_bridge.h"

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/host/host_methods.h"

namespace vel {
namespace {

struct BridgeState {
  std::unique_ptr<Host> host;
  HostBridge::Observer observer;
};

BridgeState& state() {
  static BridgeState s;
  return s;
}

// Looks the method up and reports the attempt. A signature whose arguments or
// return type do not match the call would crash a real JNI call, so it is
// treated as not found, with one error for the programmer.
Host* lookUp(std::string_view classPath, std::string_view method, std::string_view signature,
             std::vector<std::string>& args, char returnType) {
  for (auto& a : args)
    if (!utf8::isValid(a)) a = utf8::sanitize(a);

  BridgeState& s = state();
  bool found = false;
  auto sig = host::parseStringSignature(signature);
  if (!sig || sig->returnType != returnType || sig->stringArgs != static_cast<int>(args.size())) {
    log::warnOnce(std::string("host-signature:") + std::string(method),
                  "host: call of " + std::string(method) + " does not match its signature " + std::string(signature));
  } else if (s.host) {
    found = s.host->hasStaticMethod(classPath, method, signature);
  }
  if (s.observer) s.observer(method, args, found);
  return found ? s.host.get() : nullptr;
}

}  // namespace

void HostBridge::setHost(std::unique_ptr<Host> host) { state().host = std::move(host); }

Host* HostBridge::host() { return state().host.get(); }

void HostBridge::setObserver(Observer observer) { state().observer = std::move(observer); }

bool HostBridge::callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                          std::vector<std::string> stringArgs) {
  Host* h = lookUp(classPath, method, signature, stringArgs, 'V');
  if (!h) return false;
  h->callVoid(classPath, method, signature, stringArgs);
  return true;
}

std::optional<bool> HostBridge::callBool(std::string_view classPath, std::string_view method,
                                         std::string_view signature, std::vector<std::string> stringArgs) {
  Host* h = lookUp(classPath, method, signature, stringArgs, 'Z');
  if (!h) return std::nullopt;
  return h->callBool(classPath, method, signature, stringArgs);
}

}  // namespace vel
