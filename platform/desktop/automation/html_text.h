#pragma once
// Small text helpers for the pages the tour and the art report write.
#include <string>

namespace vel::automation {

// &, <, > and " as entities.
std::string htmlEscape(const std::string& s);
// Letters, digits, '_' and '-' kept, anything else '_': a file name from a scene's name.
std::string fileSafe(const std::string& s);

}  // namespace vel::automation
