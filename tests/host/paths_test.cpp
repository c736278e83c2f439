// Asset names to file paths, whole-file loading and the state file.
#include <gtest/gtest.h>

#include <sys/resource.h>  // RLIMIT_FSIZE: make a write fail part-way
#include <unistd.h>

#include <csignal>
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
