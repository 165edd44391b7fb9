#include "engine/widgets/text_input.h"

#include <utility>

namespace vel {
namespace {
struct Handlers {
  std::function<void()> start, stop;
  bool active = false;
};
Handlers& handlers() {
  static Handlers h;
  return h;
}
}  // namespace

void TextInput::setHandler(std::function<void()> start, std::function<void()> stop) {
  handlers().start = std::move(start);
  handlers().stop = std::move(stop);
}

void TextInput::start() {
  handlers().active = true;
  if (handlers().start) handlers().start();
}

void TextInput::stop() {
  handlers().active = false;
  if (handlers().stop) handlers().stop();
}

bool TextInput::isActive() { return handlers().active; }

}  // namespace vel
