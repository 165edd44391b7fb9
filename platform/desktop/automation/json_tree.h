#pragma once
// Writes a JSON value with one object member per line and short arrays of numbers on one line,
// so that dumps read well and compare well with diff.
#include <string>

#include <nlohmann/json.hpp>

namespace vel::automation {

using OrderedJson = nlohmann::ordered_json;

std::string writeTree(const OrderedJson& value);
// A float as the shortest decimal that reads back as the same float (globals).
double exactFloat(float value);
// Rounded to 3 decimals, without negative zero (positions, sizes).
double rounded3(double value);

}  // namespace vel::automation
