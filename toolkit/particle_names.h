#pragma once
// Particle descriptions may be named with or without their extension.
#include <string>
#include <string_view>

// name unchanged when ".plist" occurs after its first character, else name + ".plist".
std::string particleFileName(std::string_view name);
