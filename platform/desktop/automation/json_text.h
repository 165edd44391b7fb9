#pragma once
// JSON pieces written the same way on every run: strings escaped (invalid UTF-8 replaced),
// numbers with at most three decimals and no negative zero.
#include <string>
#include <string_view>

namespace vel::automation {

std::string jsonString(std::string_view text);
// Rounded to 3 decimals, trailing zeros dropped: 1.5, 2, -0.125.
std::string jsonNumber(double value);
// Exactly 3 decimals: the game time of log records.
std::string jsonTime(double seconds);

}  // namespace vel::automation
