// What a busy frame costs: one update that records a full draw list (5000
// records: cards, creatures, text, rectangles and a burst of particles)
// followed by one render that replays it through the batched renderer, in
// the game's own 640 x 480 window. Reports the median CPU time of each half
// and the GL draw calls per render. Run it with bench/run-frame.sh (see
// bench/README.md); it needs an X display.
#include <GLFW/glfw3.h>

#include <algorithm>  // sort for the medians
#include <cstdio>
#include <ctime>      // clock_gettime: CPU time of this thread
#include <vector>

#include "bench/busy_frame.h"
#include "engine/graphics/graphics.h"
#include "engine/host/glfw/glfw_game.h"
#include "game/my_game.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/particles.h"
#include "zema/tables.h"
#include "zema/world.h"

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

}  // namespace

int main() {
  if (!glfwInit()) return 1;
  auto* host = new BBGlfwGame();
  InitGlobals();
  new MyGame();
  host->SetDeviceWindow(640, 480, BBGlfwGame::kResizable | BBGlfwGame::kDecorated);
  host->StartGame();
  while (ZEMA_Loader > 0) host->UpdateGame();  // the loading screen fills the image slots

  const int frames = 300, warmUp = 30;
  std::vector<double> update, render;
  long long calls = 0;
  int records = 0;
  for (int f = 0; f < frames + warmUp; ++f) {
    double t0 = ThreadSeconds();
    bench::RecordBusyFrame(f);
    double t1 = ThreadSeconds();
    long long before = GetGraphicsDevice()->DrawCalls();
    host->RenderGame();
    double t2 = ThreadSeconds();
    long long drawn = GetGraphicsDevice()->DrawCalls() - before;
    glfwSwapBuffers(host->Window());
    glfwPollEvents();
    if (f < warmUp) continue;
    update.push_back(t1 - t0);
    render.push_back(t2 - t1);
    calls = drawn;
    records = Bufferup;
  }
  std::printf("busy frame: %d records replayed (the render caps a list at 4999)\n", records);
  std::printf("  update (UpdateWorld + recording + Buffer): median %.3f ms CPU\n", Median(update) * 1e3);
  std::printf("  render (RenderWorld + flush):              median %.3f ms CPU\n", Median(render) * 1e3);
  std::printf("  GL draw calls per render: %lld\n", calls);
  std::fflush(stdout);
  glfwTerminate();
  std::_Exit(0);
}
