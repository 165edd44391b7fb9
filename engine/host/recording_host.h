#pragma once
// A host for tests and the automation driver: it keeps every call in order, has
// the methods a test chooses, and answers "isPermissionGiven" as told.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host.h"

namespace vel {

class RecordingHost : public Host {
 public:
  struct Call {
    std::string classPath;
    std::string method;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
  };

  // Which of the activity's methods exist; all of them by default.
  void setAllMethods();
  void setNoMethods();
  void setMethods(std::set<std::string, std::less<>> names);
  void setPermissionGiven(bool given) { permission_ = given; }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> calledMethods() const;
  void clearCalls() { calls_.clear(); }

  // Found when the class path is the activity's, the name is a known method in the
  // current set and the signature is that method's.
  bool hasStaticMethod(std::string_view classPath, std::string_view method,
                       std::string_view signature) const override;
  void callVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;
  bool callBool(std::string_view classPath, std::string_view method, std::string_view signature,
                const std::vector<std::string>& stringArgs) override;

 private:
  enum class Mode { All, None, Set };
  Mode mode_ = Mode::All;
  std::set<std::string, std::less<>> names_;
  bool permission_ = true;
  std::vector<Call> calls_;
};

}  // namespace vel
