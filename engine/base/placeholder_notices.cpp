#include "engine/base/placeholder_notices.h"

#include <mutex>
#include <utility>

#include "engine/base/log.h"

namespace vel::placeholders {
namespace {

std::mutex gMutex;
Observer gObserver;
thread_local bool tWriting = false;

}  // namespace

void notice(Kind kind, std::string_view name, std::string_view logKey, std::string_view text) {
  tWriting = true;
  const bool first = log::warnOnce(logKey, text);
  tWriting = false;
  if (!first) return;
  Observer observer;
  {
    std::lock_guard lock(gMutex);
    observer = gObserver;
  }
  if (observer) observer(kind, std::string(name));
}

void setObserver(Observer observer) {
  std::lock_guard lock(gMutex);
  gObserver = std::move(observer);
}

bool writingNotice() { return tWriting; }

}  // namespace vel::placeholders
