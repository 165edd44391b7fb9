/*
 * Plays the host by checking lookups against the shared method table and a chosen mode, and by
 * appending calls to a list. Looking up and calling are separate steps: the call methods record
 * whatever they are given without consulting the mode, so a caller has to ask hasStaticMethod
 * first for the chosen set to matter.
 */
#include "engine/host/recording_host.h"

#include "engine/host/host_methods.h"

namespace vel {

void RecordingHost::setAllMethods() {
  mode_ = Mode::All;
  names_.clear();
}

void RecordingHost::setNoMethods() {
  mode_ = Mode::None;
  names_.clear();
}

void RecordingHost::setMethods(std::set<std::string, std::less<>> names) {
  mode_ = Mode::Set;
  names_ = std::move(names);
}

std::vector<std::string> RecordingHost::calledMethods() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.method);
  return out;
}

bool RecordingHost::hasStaticMethod(std::string_view classPath, std::string_view method,
                                    std::string_view signature) const {
  if (mode_ == Mode::None || !host::isActivityClassPath(classPath)) return false;
  auto sig = host::signatureOf(method);
  // The table is checked before the chosen set, so an unknown name passed to setMethods is still
  // not found.
  if (!sig || *sig != signature) return false;
  return mode_ == Mode::All || names_.find(method) != names_.end();
}

void RecordingHost::callVoid(std::string_view classPath, std::string_view method, std::string_view,
                             const std::vector<std::string>& stringArgs) {
  calls_.push_back({std::string(classPath), std::string(method), stringArgs});
}

bool RecordingHost::callBool(std::string_view classPath, std::string_view method, std::string_view,
                             const std::vector<std::string>& stringArgs) {
  calls_.push_back({std::string(classPath), std::string(method), stringArgs});
  // Other names are recorded too but answer false.
  return method == "isPermissionGiven" && permission_;
}

}  // namespace vel
