// Test-only program for the play screenshots (play_screens_test.sh): the
// real game in its real 640 x 480 window, started straight into an Easy game
// (the way the difficulty list starts one) and played by the scripted bot
// with the arrow keys, injected through the host's key wrapper. It stops
// three times for the script to take a screenshot of the window:
//   "play ..."  creatures loose and a shot in flight; the line lists them in
//               window pixels: "creature X Y" and "shot X Y";
//   "bare"      the same frame rendered again with the creatures and shots
//               left out of the replay, so the script can tell they were
//               drawn where the rules put them;
//   "over X1 Y1 X2 Y2"  the end-of-game banner with its words at rest, at
//               these window pixels.
// At each stop it prints the line and waits for a line on standard input.
// It ends with status 0 once the game is back at the menu, 1 when it never
// gets there.
#include <GLFW/glfw3.h>

#include <cmath>  // fabs
#include <cstdio>
#include <string>

#include "engine/host/glfw/glfw_game.h"
#include "game/my_game.h"
#include "tests/game/bot.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

BBGlfwGame* gHost = nullptr;

void Show() {
  gHost->RenderGame();
  glfwSwapBuffers(gHost->Window());
  glfwPollEvents();
}

// Prints the line and waits until the script has taken its picture.
void Stop(const std::string& line) {
  Show();
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  char reply[64];
  if (std::fgets(reply, sizeof reply, stdin) == nullptr) std::_Exit(2);
}

int Px(float virtualUnits) { return static_cast<int>(virtualUnits * ZEMA_Scale); }

// Creatures loose, a shot in flight, and none of them half off the window.
bool Busy() {
  int creatures = 0, shots = 0;
  for (int s = 0; s < object::kSlots; ++s) {
    const float* o = Object(s);
    if (o[object::kKind] == object::kFree) continue;
    if (o[object::kX] < 40 || o[object::kX] > jscrw - 40 || o[object::kY] < 40 || o[object::kY] > jscrh - 40)
      return false;
    creatures += o[object::kKind] > 0 ? 1 : 0;
    shots += o[object::kKind] == object::kShot ? 1 : 0;
  }
  return creatures >= 1 && shots >= 1;
}

// The published image records drawn at an object's place: a shot is drawn
// where it now is, a creature where it was before this update's step (at
// most a few units away).
bool AtAnObject(const float* r) {
  if (static_cast<int>(r[rec::kKind]) != rec::kImage) return false;
  for (int s = 0; s < object::kSlots; ++s) {
    const float* o = Object(s);
    if (o[object::kKind] != object::kFree && std::fabs(r[rec::kV1] - o[object::kX]) < 8 &&
        std::fabs(r[rec::kV2] - o[object::kY]) < 8)
      return true;
  }
  return false;
}

}  // namespace

int main() {
  if (!glfwInit()) return 1;
  gHost = new BBGlfwGame();
  InitGlobals();
  new MyGame();
  gHost->SetDeviceWindow(640, 480, BBGame::kWindowed);
  gHost->StartGame();
  while (ZEMA_Loader > 0) {
    gHost->UpdateGame();
    Show();
  }
  ZEMA_GameType = difficulty::kEasy;
  ZEMA_GameMode = gamemode::kStarting;

  bot::KeysInput keys(*gHost, bot::kArrowKeys);
  bot::Ledger ledger;
  bot::Bot player(keys, ledger);
  bool playShown = false, overShown = false;
  for (int update = 0; update < 30000 && ZEMA_GameMode != gamemode::kMenu; ++update) {
    const bot::Snapshot before = bot::Snapshot::Take();
    if (ZEMA_GameMode == gamemode::kPlaying) player.Step();
    gHost->UpdateGame();
    ledger.Observe(before, bot::Snapshot::Take());

    if (!playShown && ZEMA_GameMode == gamemode::kPlaying && Busy()) {
      playShown = true;
      std::string line = "play";
      for (int s = 0; s < object::kSlots; ++s) {
        const float* o = Object(s);
        if (o[object::kKind] == object::kFree) continue;
        line += o[object::kKind] > 0 ? " creature " : " shot ";
        line += std::to_string(Px(o[object::kX])) + " " + std::to_string(Px(o[object::kY]));
      }
      Stop(line);
      // The same frame without the creatures and shots: their records keep
      // only their colour change.
      for (int i = 0; i < Bufferup; ++i) {
        float* r = ZEMA_Buffer + i * rec::kStride;
        if (AtAnObject(r)) r[rec::kKind] = 0;
      }
      Stop("bare");
    } else if (!overShown && ZEMA_EndofGame == 70) {
      overShown = true;  // the curtain closed, the words at rest
      const float w = static_cast<float>(jscrw), h = static_cast<float>(jscrh);
      Stop("over " + std::to_string(Px(0.35f * w)) + " " + std::to_string(Px(h / 2 - 36)) + " " +
           std::to_string(Px(0.65f * w)) + " " + std::to_string(Px(h / 2 + 36)));
    } else if (update % 3 == 0) {
      Show();
    }
  }
  player.Stop();
  const bool done = ZEMA_GameMode == gamemode::kMenu && playShown && overShown;
  std::printf("end %s: %d matches, %d hits, score %d\n", done ? "menu" : "stuck", ledger.matches, ledger.hits,
              static_cast<int>(Player(1)[player::kScore]));
  std::fflush(stdout);
  glfwTerminate();
  std::_Exit(done ? 0 : 1);
}
