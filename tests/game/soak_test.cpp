// The soak: the whole game driven headless by random input for a long stretch
// of play — keys, pointer and a gamepad pressed, held and let go at random,
// reaching every screen: menus, options, name entry, credits, play, pause,
// banners. "Quit" on the main menu ends the program as it would for a player;
// the soak then starts the program again from the state it last saved, the
// way a player comes back, and goes on until the updates are used up.
//
// Each session runs in a child process so that the program's own exit is
// just the end of a session. The child reports through shared memory how
// many updates it has run and the last record it saved. The parent fails on
// any exit that is not the program's own (a crash, a sanitizer report) and
// on live heap that keeps growing inside a session.
//
// Length: QUELBROOK_SOAK_UPDATES updates in all (default below, sized for the
// test command); QUELBROOK_SOAK_SEED picks the input. 216000 updates are an
// hour of play at 60 updates per second.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/input/keycodes.h"
#include "tests/support/game_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime's count of live heap bytes (its header is not
// shipped with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
static size_t LiveHeapBytes() { return __sanitizer_get_current_allocated_bytes(); }
static void LeakCheck() { __lsan_do_leak_check(); }  // reports and exits non-zero on a leak
#else
static void LeakCheck() {}
#include <malloc.h>
static size_t LiveHeapBytes() { return mallinfo2().uordblks; }
#endif

namespace {

// Three hours of play: about 45 s of one core in the plain build and two
// minutes under the sanitizers.
constexpr long kDefaultUpdates = 3 * 216000;
constexpr size_t kMaxRecord = 512 * 1024;  // a saved record is about 60 KB
// The live heap is sampled every kSampleEvery updates of a session once the
// first kWarmUpdates have passed (by then every screen and sound has been
// used). Growth is judged by the floor, the smallest sample: a tune being
// replaced holds two decoded copies for a moment, which raises peaks but
// not the floor, while a leak raises the floor steadily.
constexpr long kWarmUpdates = 20000;
constexpr int kSampleEvery = 1000;
constexpr int kMaxSamples = 4096;
constexpr int kMinSamples = 8;  // a shorter session is not judged
constexpr size_t kGrowthAllowed = 1024 * 1024;

// What a session leaves for the next one and for the parent.
struct Shared {
  long updatesDone;
  uint64_t seed;
  int sessions;
  int quits;             // sessions ended by the program's own "Quit"
  long gamesStarted;     // times play began (mode 10 entered)
  int heapSamples;       // this session's samples after warm-up
  size_t heap[kMaxSamples];
  size_t recordLength;   // units of the last saved record
  char16_t record[kMaxRecord];
};

// The floors of the first and the second half of a session's samples.
struct Floors {
  size_t early, late;
};
Floors HeapFloors(const Shared& s) {
  const int half = s.heapSamples / 2;
  return {*std::min_element(s.heap, s.heap + half), *std::min_element(s.heap + half, s.heap + s.heapSamples)};
}

long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// The random player: every input has a chance to start, and is held for a
// while. Biased toward what keeps a game going (directions and the action),
// with the pointer and the gamepad in turns.
class RandomPlayer {
 public:
  RandomPlayer(HeadlessGame& host, uint64_t seed) : host_(host), rng_(seed) {
    host_.joysticks.resize(1);
    host_.joysticks[0].axes.assign(4, 0.0f);
    host_.joysticks[0].buttons.assign(16, 0);
  }

  void Step() {
    for (Held& h : held_) {
      if (h.code == 0) continue;
      if (--h.left <= 0) {
        host_.ReleaseKey(h.code);
        h.code = 0;
      }
    }
    if (Chance(0.12)) PressKey();
    StepPointer();
    StepPad();
  }

 private:
  struct Held {
    int code = 0;
    int left = 0;
  };

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void PressKey() {
    static constexpr int kKeys[] = {
        key::kLeft, key::kRight, key::kUp, key::kDown, key::kLeft, key::kRight, key::kUp, key::kDown,
        key::kA + ('W' - 'A'), key::kA + ('S' - 'A'), key::kA, key::kA + ('D' - 'A'),
        key::kA + ('Z' - 'A'), key::kA + ('Z' - 'A'), key::kSpace, key::kEnter, key::kEnter,
        key::kA + ('X' - 'A'), key::kA + ('C' - 'A'), key::kA + ('V' - 'A'), key::kShift, key::kControl,
        key::kEscape, key::kBackspace, key::kF1, key::kF1 + 1, key::kA + ('B' - 'A'), key::kA + ('N' - 'A')};
    const int code = kKeys[Between(0, static_cast<int>(std::size(kKeys)) - 1)];
    for (Held& h : held_) {
      if (h.code == code) return;  // already down
    }
    for (Held& h : held_) {
      if (h.code != 0) continue;
      host_.PressKey(code);
      h.code = code;
      // Mostly taps, now and then a long hold (repeats, ramps, held locks).
      h.left = Chance(0.8) ? Between(1, 6) : Between(20, 120);
      return;
    }
  }

  void StepPointer() {
    if (pointerLeft_ > 0) {
      x_ = std::clamp(x_ + static_cast<float>(Between(-12, 12)), 0.0f, static_cast<float>(host_.width - 1));
      y_ = std::clamp(y_ + static_cast<float>(Between(-12, 12)), 0.0f, static_cast<float>(host_.height - 1));
      host_.MoveMouse(x_, y_);
      if (--pointerLeft_ == 0) host_.ReleaseMouse(0, x_, y_);
      return;
    }
    if (!Chance(0.02)) return;
    x_ = static_cast<float>(Between(0, host_.width - 1));
    y_ = static_cast<float>(Between(0, host_.height - 1));
    host_.MoveMouse(x_, y_);
    host_.PressMouse(0, x_, y_);
    pointerLeft_ = Chance(0.7) ? Between(1, 4) : Between(10, 90);  // clicks and drags
  }

  void StepPad() {
    HeadlessGame::FakeJoystick& pad = host_.joysticks[0];
    if (Chance(0.01)) {
      for (float& a : pad.axes) a = Chance(0.5) ? 0.0f : static_cast<float>(Between(-100, 100)) / 100.0f;
    }
    if (Chance(0.02)) {
      auto& b = pad.buttons[static_cast<size_t>(Between(0, static_cast<int>(pad.buttons.size()) - 1))];
      b = b ? 0 : 1;
    }
    if (Chance(0.005)) pad.connected = !pad.connected;  // unplugged and plugged back
  }

  HeadlessGame& host_;
  std::mt19937_64 rng_;
  Held held_[6];
  float x_ = 0, y_ = 0;
  int pointerLeft_ = 0;
};

// One session, in the child: the program started from the last saved record,
// played until the updates are used up or the player quits (the program
// exits on its own then, status 0).
[[noreturn]] void RunSession(Shared& shared, long totalUpdates) {
  GameHarness game(false);
  game.host.state.assign(shared.record, shared.recordLength);
  game.host.Start();
  RandomPlayer player(game.host, shared.seed + static_cast<uint64_t>(shared.sessions) * 7919u);
  int savesSeen = game.host.saves;
  long sessionUpdates = 0;
  int lastMode = zema::ZEMA_GameMode;
  shared.heapSamples = 0;
  while (shared.updatesDone < totalUpdates) {
    player.Step();
    game.Update();
    ++shared.updatesDone;
    ++sessionUpdates;
    if (zema::ZEMA_GameMode == zema::gamemode::kPlaying && lastMode != zema::gamemode::kPlaying)
      ++shared.gamesStarted;
    lastMode = zema::ZEMA_GameMode;
    if (game.host.saves != savesSeen) {  // keep the record for the next session
      savesSeen = game.host.saves;
      shared.recordLength = std::min(game.host.state.size(), kMaxRecord);
      std::copy_n(game.host.state.data(), shared.recordLength, shared.record);
    }
    if (sessionUpdates > kWarmUpdates && sessionUpdates % kSampleEvery == 0 && shared.heapSamples < kMaxSamples)
      shared.heap[shared.heapSamples++] = LiveHeapBytes();
  }
  LeakCheck();
  std::fflush(nullptr);
  _exit(0);
}

TEST(Soak, RandomInputForHoursOfPlay) {
  const long total = EnvLong("QUELBROOK_SOAK_UPDATES", kDefaultUpdates);
  auto* shared = static_cast<Shared*>(
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(shared, MAP_FAILED);
  std::memset(static_cast<void*>(shared), 0, sizeof(Shared));
  shared->seed = static_cast<uint64_t>(EnvLong("QUELBROOK_SOAK_SEED", 20261215));
  std::printf("soak: %ld updates (%.1f hours of play at 60 per second), seed %llu\n", total,
              static_cast<double>(total) / (60.0 * 3600.0), static_cast<unsigned long long>(shared->seed));

  int judged = 0;  // sessions long enough to judge the heap
  while (shared->updatesDone < total) {
    const long before = shared->updatesDone;
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunSession(*shared, total);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ++shared->sessions;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "session " << shared->sessions << " ended abnormally after update " << shared->updatesDone
        << (WIFSIGNALED(status) ? " (signal " : " (status ")
        << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)) << ")";
    if (shared->updatesDone < total) ++shared->quits;  // the program ended itself: "Quit"
    ASSERT_GT(shared->updatesDone, before) << "a session ran no update";
    if (shared->heapSamples >= kMinSamples) {
      ++judged;
      const Floors f = HeapFloors(*shared);
      EXPECT_LE(f.late, f.early + kGrowthAllowed)
          << "the live heap's floor rose from " << f.early << " to " << f.late << " bytes over "
          << shared->heapSamples * kSampleEvery << " updates of session " << shared->sessions;
    }
  }
  std::printf("soak: %d sessions (%d ended by Quit, %d long enough to judge the heap), %ld games started, "
              "last record %zu characters\n",
              shared->sessions, shared->quits, judged, shared->gamesStarted, shared->recordLength);
  // The random player does reach play, and the program keeps saving.
  EXPECT_GT(shared->gamesStarted, 0);
  if (total >= 4 * (kWarmUpdates + kMinSamples * kSampleEvery)) {
    EXPECT_GT(judged, 0) << "no session was judged";
  }
  munmap(shared, sizeof(Shared));
}

}  // namespace
