// Asset names to file paths, whole-file loading and the state file.
#include <gtest/gtest.h>

#include <sys/resource.h>  // RLIMIT_FSIZE: make a write fail part-way
#include <sys/stat.h>      // file modes and the umask
#include <sys/wait.h>      // the probe's exit status
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/host/bbgame.h"
#include "engine/host/datapath.h"

namespace {

TEST(FixDataPath, PrefixesOnlyPlainRelativeNames) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"gfx.png", u"vornix://data/gfx.png"},
      {u"./gfx.png", u"./gfx.png"},
      {u"/gfx.png", u"/gfx.png"},
      {u"c:/gfx.png", u"c:/gfx.png"},
      {u"vornix://data/gfx.png", u"vornix://data/gfx.png"},
      {u"a:b/c:/d", u"vornix://data/a:b/c:/d"},  // its first "/" is not right after its ":/"
      {u"4217/sfx/001.wav", u"vornix://data/4217/sfx/001.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(FixDataPath(c.in), String(c.out)) << ToUtf8(c.in);
}

TEST(ResolveVornixPath, MapsTheSchemesAgainstTheAppFolder) {
  const String app = u"C:/Games/Q";
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"vornix://data/x/gfx.png", u"C:/Games/Q/data/x/gfx.png"},
      {u"vornix://internal/x", u"C:/Games/Q/internal/x"},
      {u"vornix://external/x", u"C:/Games/Q/external/x"},
      {u"vornix://cache/x", u""},  // an unknown scheme opens nothing
      {u"vornix:data/x", u""},
      {u"./.vornixstate", u"./.vornixstate"},
      {u"/tmp/x", u"/tmp/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveVornixPath(c.in, app), String(c.out)) << ToUtf8(c.in);
}

// The data folder is found beside the executable whatever bytes name the
// folder the executable sits in: a copy of the runtime probe in each folder
// reads data/probe.txt beside itself through the host's path functions. Each
// folder's file names its case, so a lookalike folder cannot stand in.
TEST(DataFolder, IsFoundUnderAnyFolderName) {
  namespace fs = std::filesystem;
  const fs::path probe = fs::read_symlink("/proc/self/exe").parent_path() / "runtime_probe";
  ASSERT_TRUE(fs::exists(probe));
  const fs::path base = fs::temp_directory_path() / ("quelbrook-names-" + std::to_string(getpid()));
  struct Case {
    const char* what;
    std::string folder;
  } cases[] = {
      {"plain", "plain"},
      {"accent", "caf\xC3\xA9"},
      {"CJK", "\xE6\xBC\xA2\xE5\xAD\x97"},
      {"emoji (above U+FFFF)", "dice \xF0\x9F\x8E\xB2"},
      {"raw Latin-1 byte", "caf\xE9"},
      {"encoded surrogate bytes", "\xED\xB2\x80x"},
      {"cut four-byte sequence", "x\xF0\x9F\x8E"},
      {"overlong form", "\xC0\xAF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = base / c.folder;
    fs::create_directories(dir / "data");
    fs::copy_file(probe, dir / "runtime_probe");
    std::ofstream(dir / "data" / "probe.txt") << c.what;
    const std::string command = "'" + (dir / "runtime_probe").string() + "' read-data 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[64];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(output, std::string(c.what) + "\n");
  }
  fs::remove_all(base);
}

// A host whose files live in a scratch working directory.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quelbrook-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  BBGame host_;
  std::filesystem::path dir_, old_;
};

TEST_F(FilesTest, AppPathIsTheExecutablesFolder) {
  String app = host_.AppPath();
  ASSERT_FALSE(app.empty());
  EXPECT_NE(app.back(), u'/');
  EXPECT_TRUE(std::filesystem::exists(ToUtf8(app) + "/" + std::filesystem::path(program_invocation_name).filename().string()));
}

TEST_F(FilesTest, SaveStateWritesUnitsAsUtf8AndLoadsThemBack) {
  EXPECT_EQ(host_.SaveState(u"caf\u00E9"), 0);
  EXPECT_EQ(ReadFile(".vornixstate"), "caf\xC3\xA9");
  EXPECT_EQ(host_.LoadState(), u"caf\u00E9");

  EXPECT_EQ(host_.SaveState(u""), 0);
  EXPECT_EQ(ReadFile(".vornixstate"), "");
  EXPECT_EQ(host_.LoadState(), u"");
}

TEST_F(FilesTest, MissingStateLoadsAsEmpty) { EXPECT_EQ(host_.LoadState(), u""); }

TEST_F(FilesTest, StateFileDecodingFollowsTheByteOrderMarks) {
  WriteFile(".vornixstate", std::string("\xFF\xFE\x41\x00", 4));
  EXPECT_EQ(host_.LoadState(), u"A");
  WriteFile(".vornixstate", "\x48\xE9");
  EXPECT_EQ(host_.LoadState(), (String{0x48, 0xE9}));
}

TEST_F(FilesTest, FailedSaveLeavesTheOldFileIntact) {
  ASSERT_EQ(host_.SaveState(u"scores that must survive"), 0);

  // Let no file grow beyond 16 bytes: the save of a longer record fails part-way.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = host_.SaveState(String(4000, u'x'));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, -2);
  EXPECT_EQ(host_.LoadState(), u"scores that must survive");
  // No temporary file is left behind.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A state file that is a link (into a synced folder, say) stays a link: the
// save goes to the file it points to, with the temporary beside that file.
TEST_F(FilesTest, SaveWritesThroughALinkToItsTarget) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link -> target
    std::string target;                                        // the file that receives the save
    bool existed;
  } cases[] = {
      {"relative link into a folder", {{".vornixstate", "kept/state"}}, "kept/state", true},
      {"chain of links", {{".vornixstate", "hop"}, {"hop", "kept/state"}}, "kept/state", true},
      {"absolute link to a missing file", {{".vornixstate", (dir_ / "kept" / "new").string()}}, "kept/new", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories("kept");
    if (c.existed) WriteFile(c.target.c_str(), "old");
    for (const auto& [link, target] : c.links) fs::create_symlink(target, link);

    EXPECT_EQ(host_.SaveState(u"caf\u00E9"), 0);
    EXPECT_TRUE(fs::is_symlink(".vornixstate"));
    EXPECT_EQ(ReadFile(c.target.c_str()), "caf\xC3\xA9");
    EXPECT_EQ(host_.LoadState(), u"caf\u00E9");
    // Nothing but the target is left in its folder.
    int files = 0;
    for (auto& entry : fs::directory_iterator("kept")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    for (const auto& link : c.links) fs::remove(link.first);
    fs::remove_all("kept");
  }
  // A link that leads back to itself names no file: nothing opens.
  fs::create_symlink(".vornixstate", ".vornixstate");
  EXPECT_EQ(host_.SaveState(u"x"), -1);
  EXPECT_TRUE(fs::is_symlink(".vornixstate"));
}

// A new state file gets the mode any new file gets (0666 less the umask); a
// replaced one keeps the mode it had.
TEST_F(FilesTest, SavedFileModeFollowsTheUmaskOrTheOldFile) {
  namespace fs = std::filesystem;
  auto modeOf = [](const char* name) {
    struct stat info {};
    return stat(name, &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  };
  const mode_t oldMask = umask(027);
  EXPECT_EQ(host_.SaveState(u"a"), 0);
  EXPECT_EQ(modeOf(".vornixstate"), 0640);
  fs::remove(".vornixstate");
  umask(002);
  EXPECT_EQ(host_.SaveState(u"a"), 0);
  EXPECT_EQ(modeOf(".vornixstate"), 0664);

  chmod(".vornixstate", 0600);
  EXPECT_EQ(host_.SaveState(u"b"), 0);
  EXPECT_EQ(modeOf(".vornixstate"), 0600);
  umask(oldMask);
}

// Temporaries left by a save that died half-way are removed by the next
// save; one that a live process is still writing, and files of other names,
// are left alone.
TEST_F(FilesTest, SaveRemovesTemporariesOfDeadSaves) {
  namespace fs = std::filesystem;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);

  const std::string stale = ".vornixstate.tmp-" + std::to_string(dead) + "-1";
  const std::string live = ".vornixstate.tmp-" + std::to_string(getppid()) + "-1";
  const std::string leftByThisProcess = ".vornixstate.tmp-" + std::to_string(getpid()) + "-7";
  const char* oldStyleStale = ".vornixstate.tmp-aB3xY9";  // named by an earlier build
  const char* oldStyleFresh = ".vornixstate.tmp-Qw12Er";
  const char* others[] = {".vornixstate.tmp-notes", "vornixstate.tmp-1-1", ".vornixstate.bak",
                          ".vornixstate.tmp-1x-1"};
  for (const std::string& name : {stale, live, leftByThisProcess}) WriteFile(name.c_str(), "half");
  WriteFile(oldStyleStale, "half");
  WriteFile(oldStyleFresh, "half");
  fs::last_write_time(oldStyleStale, fs::file_time_type::clock::now() - std::chrono::hours(1));
  for (const char* name : others) WriteFile(name, "keep");

  EXPECT_EQ(host_.SaveState(u"x"), 0);

  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(leftByThisProcess));
  EXPECT_FALSE(fs::exists(oldStyleStale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(oldStyleFresh));  // may still be in use
  for (const char* name : others) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_EQ(ReadFile(".vornixstate"), "x");
}

TEST_F(FilesTest, SaveIntoAMissingFolderReportsNotOpened) {
  class ElsewhereHost : public BBGame {
    String PathToFilePath(const String&) override { return u"no-such-folder/.vornixstate"; }
  } host;
  EXPECT_EQ(host.SaveState(u"x"), -1);
}

TEST_F(FilesTest, LoadDataReadsWholeFiles) {
  std::string big(10000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFile("big.bin", big);
  WriteFile("empty.bin", "");
  auto data = host_.LoadData(u"./big.bin");
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), big);
  auto empty = host_.LoadData(u"./empty.bin");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(host_.LoadData(u"./missing.bin"));
  EXPECT_FALSE(host_.LoadData(u"vornix://cache/big.bin"));
  EXPECT_EQ(host_.LoadString(u"./missing.bin"), u"");
}

}  // namespace
