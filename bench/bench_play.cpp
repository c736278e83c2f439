// What the busiest frame of play costs, beside the framework core's busy
// frame (busy_frame.h), measured in one run frame by frame alternating, in
// the game's own 640 x 480 window with the real data folder.
//
// The busiest play: all 16 cards turning (12, at angles all round the flip)
// or flying off (4), 95 creatures (every object slot but the six that hold
// shots in flight; two of the shots hit this frame and throw their bursts),
// half of the creatures aiming again this frame, and the particle ring full of
// bursts. Before every measured play update the tables are put back to that
// state (not timed), so every frame is the same frame.
//
// Reports the median CPU time of this thread for the update (the host's
// UpdateGame: joysticks, UpdateWorld, MyGame::Game, Buffer) and for the
// render (RenderWorld and the flush), the GL draw calls per render, and the
// play update as a share of a 60 Hz frame. Run it with bench/run-play.sh
// (see bench/README.md); it needs an X display.
#include <GLFW/glfw3.h>

#include <algorithm>  // sort for the medians, copy for the saved tables
#include <cstdint>
#include <cstdio>
#include <ctime>  // clock_gettime: CPU time of this thread
#include <vector>

#include "bench/busy_frame.h"
#include "engine/graphics/graphics.h"
#include "engine/host/glfw/glfw_game.h"
#include "engine/host/random.h"  // Seed, put back with the tables
#include "game/my_game.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

constexpr int kShots = 6;
constexpr int kCreatures = object::kSlots - kShots;  // 95
constexpr int kBoardFloats = 160;                     // cells (3, 3) end at float 160
constexpr int kObjectFloats = object::kSlots * object::kStride;
constexpr int kParticleFloats = particle::kCount * particle::kStride;

// The tables of the busiest frame, saved once and put back before each update.
struct Saved {
  float grid[kBoardFloats];
  float plr[player::kStride];
  float obj[kObjectFloats];
  float part[kParticleFloats];
  int partto;
  uint32_t seed;
  void Take() {
    std::copy_n(zema::grid, kBoardFloats, grid);
    std::copy_n(zema::plr, player::kStride, plr);
    std::copy_n(zema::obj, kObjectFloats, obj);
    std::copy_n(zema::part, kParticleFloats, part);
    partto = ZEMA_Partto;
    seed = Seed;
  }
  void Put() const {
    std::copy_n(grid, kBoardFloats, zema::grid);
    std::copy_n(plr, player::kStride, zema::plr);
    std::copy_n(obj, kObjectFloats, zema::obj);
    std::copy_n(part, kParticleFloats, zema::part);
    ZEMA_Partto = partto;
    Seed = seed;
  }
};

void MakeBusiestPlay() {
  float* me = Player(1);
  me[player::kPosX] = 400;
  me[player::kPosY] = 560;
  me[player::kLives] = 3;
  me[player::kTurnState] = player::kCreaturesLoose;
  me[player::kCreatureSpeed] = 0.8f;
  for (int i = 0; i < cell::kColumns * cell::kRows; ++i) {
    float* cl = Cell(i / cell::kRows, i % cell::kRows);
    if (i < 12) {
      cl[cell::kTurnUp] = static_cast<float>(i % 2);
      cl[cell::kAngle] = 8.0f + 14 * i;  // 8 .. 162: every card part-way through its flip
    } else {
      cl[cell::kLift] = -static_cast<float>(1 << (i - 12));  // -1, -2, -4, -8: flying off
    }
  }
  // Creatures on a grid over the upper screen, clear of the character.
  for (int s = 0; s < kCreatures; ++s) {
    float* o = Object(s);
    o[object::kKind] = static_cast<float>(1 + s % 17);
    o[object::kX] = 40.0f + (s % 19) * 40;
    o[object::kY] = 40.0f + (s / 19) * 80;
    o[object::kVelX] = s % 2 ? 3.0f : -3.0f;
    o[object::kVelY] = 2;
    o[object::kDir] = 1;
    o[object::kTilt] = static_cast<float>(s % 13 - 6);
    o[object::kAimTimer] = static_cast<float>(s % 2);  // half of them aim again this frame
    o[object::kHitPoints] = 5;
  }
  // Shots: two about to hit the creatures of the lowest row, four in open air.
  for (int k = 0; k < kShots; ++k) {
    float* o = Object(kCreatures + k);
    o[object::kKind] = object::kShot;
    o[object::kX] = k < 2 ? 40.0f + 40 * k + 16 : 100.0f + 120 * k;
    o[object::kY] = k < 2 ? 360 : 460;
    o[object::kVelX] = k % 2 ? 16.0f : -16.0f;
    o[object::kDir] = k % 2 ? -1.0f : 1.0f;
  }
  // The particle ring full of bursts in flight.
  for (int i = 0; i < particle::kCount; ++i) {
    float* p = part + i * particle::kStride;
    p[particle::kKind] = particle::kStraight;
    p[particle::kX] = 400.0f + (i % 25) * 8;
    p[particle::kY] = 300.0f + (i / 25) * 8;
    p[particle::kVelX] = static_cast<float>(i % 7 - 3);
    p[particle::kVelY] = static_cast<float>(i % 5 - 2);
    p[particle::kLife] = 1;
    p[particle::kColour] = static_cast<float>(1 + i % 9);
  }
}

struct Figures {
  std::vector<double> update, render;
  long long calls = 0;
  int records = 0;
};

}  // namespace

int main() {
  if (!glfwInit()) return 1;
  auto* host = new BBGlfwGame();
  InitGlobals();
  new MyGame();
  host->SetDeviceWindow(640, 480, BBGame::kWindowed);
  host->StartGame();
  while (ZEMA_Loader > 0) host->UpdateGame();  // the loading screen fills the image slots
  ZEMA_GameType = difficulty::kHard;
  ZEMA_GameMode = gamemode::kStarting;
  host->UpdateGame();  // the game starts: play from the next update on

  MakeBusiestPlay();
  Saved busiest;
  busiest.Take();

  const int frames = 300, warmUp = 30;
  Figures play, core;
  for (int f = 0; f < 2 * (frames + warmUp); ++f) {
    const bool isPlay = f % 2 == 0;
    Figures& fig = isPlay ? play : core;
    if (isPlay) busiest.Put();
    const double t0 = ThreadSeconds();
    if (isPlay)
      host->UpdateGame();
    else
      bench::RecordBusyFrame(f);
    const double t1 = ThreadSeconds();
    const long long before = GetGraphicsDevice()->DrawCalls();
    host->RenderGame();
    const double t2 = ThreadSeconds();
    const long long drawn = GetGraphicsDevice()->DrawCalls() - before;
    glfwSwapBuffers(host->Window());
    glfwPollEvents();
    if (f < 2 * warmUp) continue;
    fig.update.push_back(t1 - t0);
    fig.render.push_back(t2 - t1);
    fig.calls = drawn;
    fig.records = Bufferup;
  }
  if (ZEMA_GameMode != gamemode::kPlaying || ZEMA_EndofGame != 0) {
    std::printf("the busiest play did not stay in play (mode %d)\n", ZEMA_GameMode);
    return 1;
  }

  const double frameMs = 1000.0 / MyGame::kUpdatesPerSecond;
  std::printf("median CPU time per frame over %d frames each, alternating\n", frames);
  std::printf("%-34s %8s %10s %10s %11s\n", "frame", "records", "update ms", "render ms", "draw calls");
  std::printf("%-34s %8d %10.3f %10.3f %11lld\n", "play, busiest (MyGame::Game)", play.records,
              Median(play.update) * 1e3, Median(play.render) * 1e3, play.calls);
  std::printf("%-34s %8d %10.3f %10.3f %11lld\n", "framework core busy frame", core.records,
              Median(core.update) * 1e3, Median(core.render) * 1e3, core.calls);
  std::printf("play update: %.2f %% of the %.1f ms frame (goal: under 2 %%)\n",
              100.0 * Median(play.update) * 1e3 / frameMs, frameMs);
  std::fflush(stdout);
  glfwTerminate();
  std::_Exit(0);
}
