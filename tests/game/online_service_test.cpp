// End to end: the headless game submits to the real score service
// (quelbrook-scores, started on a free loopback port with a fresh SQLite
// file) and shows the online board that comes back.
#include <gtest/gtest.h>
#include <signal.h>    // kill
#include <spawn.h>     // posix_spawn: the service runs as a process of its own
#include <sys/wait.h>  // waitpid
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_harness.h"
#include "zema/globals.h"
#include "zema/tables.h"

extern char** environ;

using namespace zema;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The service on 127.0.0.1 at a port it picks, with its database in a
// temporary folder; stopped and cleared when the test ends.
class ScoreService {
 public:
  ScoreService() {
    char folder[] = "/tmp/quelbrook-online-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    const std::string portFile = folder_ + "/port";
    std::vector<std::string> args = {QUELBROOK_SCORES_BINARY, "--listen", "127.0.0.1:0", "--db",
                                     folder_ + "/scores.sqlite", "--port-file", portFile, "--rate-limit", "0"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      return;
    }
    for (auto end = std::chrono::steady_clock::now() + 20s; port_ == 0 && std::chrono::steady_clock::now() < end;) {
      std::ifstream in(portFile);
      if (!(in >> port_)) port_ = 0;
      if (port_ == 0) std::this_thread::sleep_for(10ms);
    }
  }
  ~ScoreService() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  int Port() const { return port_; }

 private:
  std::string folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

void SetPlayer(const char16_t* name, int idTime) {
  std::fill_n(ZEMA_Username, kUsernameSize, 0);
  for (int i = 0; name[i] != 0; ++i) ZEMA_Username[i] = name[i] - 32;
  ZEMA_UserIDA = 20160503;
  ZEMA_UserIDB = idTime;
}

bool MirroredSlateShown(const GameHarness& game) {
  for (const DrawRecord& r : game.Published(rec::kImage))
    if (r.Slot() == slot::kScoreboard && r.SizeX() < 0) return true;
  return false;
}

TEST(OnlineService, TheGameSubmitsAndShowsTheOnlineBoard) {
  ScoreService service;
  ASSERT_NE(service.Port(), 0) << "the score service did not start: " << QUELBROOK_SCORES_BINARY;

  GameHarness game(false);
  game.game->scoreHost = u"127.0.0.1:" + IntToString(service.Port());
  game.host.Start();
  game.FinishLoading();
  game.Update();
  EXPECT_FALSE(MirroredSlateShown(game)) << "no online board before an answer";

  // Bob: bests 120 (Easy) and 45 (Hard); submitted as name entry finishes.
  SetPlayer(u"Bob", 90507042);
  ScoreEntries(1)[score::kTop] = 120;
  ScoreEntries(1)[score::kEvents] = 24;
  ScoreEntries(3)[score::kTop] = 45;
  ScoreEntries(3)[score::kEvents] = 9;
  ZEMA_ForceSend = 1;
  auto answered = [&] {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (ZEMA_WebQueue != 2 && std::chrono::steady_clock::now() < end) {
      game.Update();
      std::this_thread::sleep_for(1ms);
    }
    return ZEMA_WebQueue == 2;
  };
  ASSERT_TRUE(answered());
  ASSERT_EQ(ZEMA_OnlineBoard, 1) << "answer: " << ToUtf8(ZEMA_WebReceived);
  EXPECT_TRUE(ZEMA_OnName[ScoreIndex(1, 0)].starts_with(u"Bob"));
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 0)], 120);
  EXPECT_TRUE(ZEMA_OnName[ScoreIndex(3, 0)].starts_with(u"Bob"));
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(3, 0)], 45);
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 1)], 0);
  game.Update();
  EXPECT_TRUE(MirroredSlateShown(game)) << "the main menu shows the online board";

  // Another player beats Bob on Easy: the table comes back ranked.
  SetPlayer(u"Ann", 101010001);
  ScoreEntries(1)[score::kTop] = 500;
  ScoreEntries(1)[score::kEvents] = 50;
  ScoreEntries(3)[score::kTop] = 0;
  ScoreEntries(3)[score::kEvents] = 0;
  game.game->SendScores(0);
  ASSERT_TRUE(answered());
  EXPECT_TRUE(ZEMA_OnName[ScoreIndex(1, 0)].starts_with(u"Ann"));
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 0)], 500);
  EXPECT_TRUE(ZEMA_OnName[ScoreIndex(1, 1)].starts_with(u"Bob"));
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 1)], 120);
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(3, 0)], 45);
  EXPECT_EQ(ZEMA_CanSend, 1);
}

}  // namespace
