// The ways the program ends: exit status and the exact lines on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string output;
};

Outcome RunProbe(const std::string& args) {
  std::string command = "./runtime_probe " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  Outcome result{-1000, ""};
  if (!pipe) return result;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  return result;
}

TEST(RuntimeErrors, EndTheProcessWithTheirBannerAndStatus) {
  struct Case {
    const char* args;
    int status;
    const char* output;
  } cases[] = {
      {"error 'Socket open failed'", 255, "Vornix Runtime Error : Socket open failed\n\n"},
      // The message keeps the low byte of each unit (the euro sign becomes
      // U+00AC) and goes out as UTF-8 like every print.
      {"error 'caf\xC3\xA9 \xE2\x82\xAC'", 255, "Vornix Runtime Error : caf\xC3\xA9 \xC2\xAC\n\n"},
      {"quit", 0, ""},
      {"segv", 255, "Vornix Runtime Error : Memory access violation\n\n"},
      {"fpe", 255, "Vornix Runtime Error : Floating point exception\n\n"},
      // The handler runs on a stack of its own, so even a thread whose stack
      // is used up gets its banner.
      {"overflow", 255, "Vornix Runtime Error : Memory access violation\n\n"},
      {"uncaught", 255, "Vornix Runtime Error : Uncaught Vornix Exception\n"},
      {"second-app", 255, "Vornix Runtime Error : App has already been created\n\n"},
      {"print", 0, "caf\xC3\xA9\n"},
  };
  for (const Case& c : cases) {
    Outcome o = RunProbe(c.args);
    EXPECT_EQ(o.status, c.status) << c.args;
    EXPECT_EQ(o.output, c.output) << c.args;
  }
}

}  // namespace
