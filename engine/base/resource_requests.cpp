#include "engine/base/resource_requests.h"

#include <mutex>
#include <utility>

namespace vel::resources {
namespace {

std::mutex gMutex;
Observer gObserver;

}  // namespace

namespace detail {

std::atomic<bool> gListening{false};

void tell(Kind kind, std::string_view name) {
  Observer observer;
  {
    std::lock_guard lock(gMutex);
    observer = gObserver;
  }
  if (observer) observer(kind, name);
}

}  // namespace detail

void setObserver(Observer observer) {
  std::lock_guard lock(gMutex);
  detail::gListening.store(static_cast<bool>(observer), std::memory_order_relaxed);
  gObserver = std::move(observer);
}

}  // namespace vel::resources
