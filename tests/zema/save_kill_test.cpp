// Saving survives a sudden end: a child process saves the settings record
// to the real state file in a loop and is killed with SIGKILL at random
// moments, many times. After every kill the file on disk must be one whole
// record, the last one or an earlier one, that Load takes in full (every
// check passes, so nothing falls back to defaults or zeroes).
#include <gtest/gtest.h>

#include <signal.h>    // kill, SIGKILL
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, pipe, read, write, chdir, _exit

#include <algorithm>  // fill_n
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "engine/host/bbgame.h"
#include "tests/support/headless_game.h"
#include "zema/globals.h"
#include "zema/settings.h"
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr int kGame = 4217;
constexpr int kGenerationEntry = 150;  // settings entry that numbers each save (no default)
constexpr int kKills = 100;

// The tables of save number g: every check covers values that change with g.
void FillGeneration(int g) {
  ZEMA_Set[set::kMusicVolume] = 3;  // not the default, so a failed settings check shows
  ZEMA_Set[kGenerationEntry] = g;
  for (int k = 0; k < kUsernameSize; ++k) ZEMA_Username[k] = (g + k) % 90;
  ZEMA_UserIDA = 20200000 + g % 1000;
  ZEMA_UserIDB = g;
  for (int i = 0; i < kScoreSize; ++i) ZEMA_Score[i] = g * 7 + i;
}

// The child: the real host's state file (written beside and renamed over),
// in `folder`, saved again and again until the parent kills it; one byte
// down `progress` after each save.
[[noreturn]] void SaveForever(const std::filesystem::path& folder, int firstGeneration, int progress) {
  if (chdir(folder.c_str()) != 0) _exit(2);
  BBGame host;  // the plain host: SaveState writes ./.vornixstate
  ZEMA_GameNum = kGame;
  for (int g = firstGeneration;; ++g) {
    FillGeneration(g);
    Save();
    const char done = 1;
    if (write(progress, &done, 1) != 1) _exit(3);
  }
}

// A folder in memory when there is one: the kills test the process's end,
// not the disk, and syncing a disk shared with builds takes long.
std::filesystem::path ScratchFolder() {
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
  return base / ("quelbrook-save-kill-" + std::to_string(getpid()));
}

// Only what a record holds is cleared between kills (InitGlobals clears
// megabytes of other tables).
void ClearRecordTables() {
  std::fill_n(ZEMA_Set, kSetSize, 0);
  std::fill_n(ZEMA_Username, kUsernameSize, 0);
  std::fill_n(ZEMA_Score, kScoreSize, 0);
  ZEMA_UserIDA = ZEMA_UserIDB = 0;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveKill, TheStateFileIsAlwaysAWholeRecordThatLoadTakesInFull) {
  const std::filesystem::path folder = ScratchFolder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path stateFile = folder / ".vornixstate";

  std::mt19937 random(20161203);
  std::uniform_int_distribution<int> savesFirst(0, 3);  // 0: possibly before the child's first save
  std::uniform_int_distribution<int> delayMicroseconds(0, 1500);  // about a save or two
  HeadlessGame reader;  // NewUser inside Load needs a host
  InitGlobals();
  ZEMA_GameNum = kGame;
  int lastGeneration = -1;
  int sawNewer = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int first = kill * 1000000;
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      SaveForever(folder, first, progress[1]);
    }
    close(progress[1]);

    // The first child saves once in full; later ones are killed after 0 to
    // 3 saves and a random moment more, often in the middle of a save.
    int saves = kill == 0 ? 1 : savesFirst(random);
    char byte;
    while (saves > 0 && read(progress[0], &byte, 1) == 1) --saves;
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

    const std::string bytes = ReadFile(stateFile);
    ASSERT_FALSE(bytes.empty()) << "kill " << kill;
    ASSERT_EQ(bytes.back(), '|') << "kill " << kill << ": a record cut short";
    ClearRecordTables();
    LoadRecord(FromLatin1(bytes));
    const int g = ZEMA_Set[kGenerationEntry];
    ASSERT_GE(g, lastGeneration) << "kill " << kill << ": an older record came back";
    if (g > lastGeneration) ++sawNewer;
    lastGeneration = g;
    ASSERT_EQ(ZEMA_Set[set::kMusicVolume], 3) << "kill " << kill << ": the settings check failed";
    ASSERT_EQ(ZEMA_UserIDB, g) << "kill " << kill << ": the identity check failed";
    ASSERT_EQ(ZEMA_Username[5], (g + 5) % 90);
    for (int i = 0; i < kScoreSize; ++i)
      ASSERT_EQ(ZEMA_Score[i], g * 7 + i) << "kill " << kill << ": score entry " << i;
  }
  EXPECT_GT(sawNewer, kKills / 4) << "most kills should come after at least one new save";
  InitGlobals();
  std::filesystem::remove_all(folder);
}

}  // namespace
