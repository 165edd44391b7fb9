// A finished run of a sanitizer build must exit 0: the leak check at exit may not crash on the
// GL stack's dynamic TLS (seen as exit 1 after "Tracer caught signal 11", depending on the heap).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vel::runner {
namespace {

#if defined(__SANITIZE_ADDRESS__)
TEST(SanitizerExit, TheBinaryLeavesDynamicTlsOutOfTheLeakCheck) {
  const std::string command = "ASAN_OPTIONS=help=1 " + std::string(VELMIRA_BINARY) + " --help 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const size_t flag = out.find("intercept_tls_get_addr");
  ASSERT_NE(flag, std::string::npos) << out.substr(0, 500);
  const size_t value = out.find("Current Value: ", flag);
  ASSERT_NE(value, std::string::npos);
  EXPECT_EQ(out.substr(value + 15, 5), "false");
}
#endif

}  // namespace
}  // namespace vel::runner
