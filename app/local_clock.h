#pragma once
// Local calendar time from the C library, replaceable so tests can move the date.
#include <ctime>
#include <functional>

using LocalTimeSource = std::function<std::tm()>;

// The current local broken-down time (the installed source, else std::localtime of now).
std::tm localTimeNow();

// Installs a source; an empty one restores the C library's clock.
void setLocalTimeSource(LocalTimeSource source);
