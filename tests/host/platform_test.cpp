// The Linux platform layer.
#include <gtest/gtest.h>
#include <sys/stat.h>  // fstat: is a descriptor a folder
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// ReplaceFile's calls as the save makes them, classified by what the file
// descriptor is; one step can be made to fail.
struct CallLog {
  static std::vector<std::string> steps;
  static std::string failAt;  // the step that fails with EIO ("" = none)

  static bool Record(std::string step) {
    steps.push_back(step);
    if (step != failAt) return false;
    errno = EIO;
    return true;
  }
  static std::string Kind(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? "folder" : "file";
  }
  static ssize_t Write(int fd, const void* bytes, size_t count) {
    return Record("write " + Kind(fd)) ? -1 : ::write(fd, bytes, count);
  }
  static int Fsync(int fd) { return Record("fsync " + Kind(fd)) ? -1 : ::fsync(fd); }
  static int Rename(const char* from, const char* to) { return Record("rename") ? -1 : ::rename(from, to); }
};
std::vector<std::string> CallLog::steps;
std::string CallLog::failAt;

// A save is durable when it reports success: the bytes are on disk before
// the rename makes them the file, and the rename is on disk (its folder
// synced) before the save returns. A failure before the rename keeps the old
// file; any failure is reported.
TEST(Platform, ReplaceFileSyncsTheFileThenRenamesThenSyncsTheFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quelbrook-replace-" + std::to_string(getpid()));
  const platform::FileCalls recorder{&CallLog::Write, &CallLog::Fsync, &CallLog::Rename};
  struct Case {
    const char* failAt;
    int result;
    const char* content;
    std::vector<std::string> steps;
  } cases[] = {
      {"", 0, "new", {"write file", "fsync file", "rename", "fsync folder"}},
      {"write file", -2, "old", {"write file"}},
      {"fsync file", -2, "old", {"write file", "fsync file"}},
      {"rename", -2, "old", {"write file", "fsync file", "rename"}},
      {"fsync folder", -2, "new", {"write file", "fsync file", "rename", "fsync folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("failing: ") + c.failAt);
    fs::create_directories(dir);
    std::ofstream(dir / "state") << "old";
    CallLog::steps.clear();
    CallLog::failAt = c.failAt;

    EXPECT_EQ(platform::ReplaceFile((dir / "state").string(), "new", recorder), c.result);
    EXPECT_EQ(CallLog::steps, c.steps);
    std::ifstream in(dir / "state");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
    fs::remove_all(dir);
  }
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
