#pragma once
// Every request for a resource file by name, found or not: the art report lists what each scene
// loads. Costs one relaxed atomic load while nobody listens.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/placeholder_notices.h"

namespace vel::resources {

using Kind = placeholders::Kind;

// Called on the requesting thread; empty: nobody listens.
using Observer = std::function<void(Kind, std::string_view name)>;
void setObserver(Observer observer);

namespace detail {
extern std::atomic<bool> gListening;
void tell(Kind kind, std::string_view name);
}  // namespace detail

inline void requested(Kind kind, std::string_view name) {
  if (detail::gListening.load(std::memory_order_relaxed)) detail::tell(kind, name);
}

}  // namespace vel::resources
