#pragma once
// The whole `velmira` program behind main(), callable in-process by tests.
#include <string>
#include <vector>

namespace vel::runner {

// `args` without the program name. Exit status: 0, 1 (could not run or a command failed),
// 2 (bad flags or a malformed script).
int runProgram(const std::vector<std::string>& args);

}  // namespace vel::runner
