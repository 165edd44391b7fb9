#pragma once
// A resource file that is missing (or unreadable) and replaced by a generated placeholder is
// the expected state while no art exists: each one is a warning in the log once per name, and
// a notice to whoever counts them (the desktop runner's one line per scene).
#include <functional>
#include <string>
#include <string_view>

namespace vel::placeholders {

enum class Kind { Picture, Sound, Particle, Skeleton, Font };

// Warns `text` under `logKey` the first time that key is seen (log::warnOnce), and then tells
// the observer of `name`.
void notice(Kind kind, std::string_view name, std::string_view logKey, std::string_view text);

// Called on the thread that noticed (worker threads too); empty: nobody listens.
using Observer = std::function<void(Kind, const std::string& name)>;
void setObserver(Observer observer);

// True on the thread whose notice is being written to the log: a console can leave those
// lines out and show the count instead.
bool writingNotice();

}  // namespace vel::placeholders
