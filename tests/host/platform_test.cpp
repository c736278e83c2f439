// The Linux platform layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/host/bbgame.h"
#include "engine/host/platform.h"

namespace {

// OpenUrl starts xdg-open with the URL as its one argument: no shell sees
// it, so quotes, semicolons and backquotes reach the browser unchanged.
TEST(Platform, OpenUrlPassesTheUrlAsOneArgument) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("quelbrook-url-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path log = dir / "args";
  {
    std::ofstream fake(dir / "xdg-open");
    fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << log.string() << ".tmp'\nmv '" << log.string()
         << ".tmp' '" << log.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  const std::string url = "http://example.org/a b?x=1;touch /tmp/quelbrook-pwned&y=`id`$(id)'\"";
  platform::OpenUrl(url);
  setenv("PATH", oldPath.c_str(), 1);

  for (int i = 0; i < 200 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(log);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists("/tmp/quelbrook-pwned"));
  fs::remove_all(dir);
}

TEST(Platform, LocalTimeLooksLikeADate) {
  int date[6];
  platform::LocalTime(date);
  EXPECT_GE(date[0], 2024);
  EXPECT_GE(date[1], 1);
  EXPECT_LE(date[1], 12);
  EXPECT_GE(date[2], 1);
  EXPECT_LE(date[2], 31);
  EXPECT_LE(date[3], 23);
}

TEST(Platform, GetDateStopsAtTheArraysLength) {
  BBGame host;
  int date[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  host.GetDate(date, 3);
  EXPECT_GE(date[0], 2024);
  EXPECT_EQ(date[3], -1);
  host.GetDate(date, 8);
  EXPECT_EQ(date[6], 0);   // milliseconds are not available
  EXPECT_EQ(date[7], -1);  // beyond the seven fields
}

}  // namespace
