// One game from its start to the return to the menu: MyGame::GotoGame
// (mode 11, set by the main menu once a difficulty is chosen) and
// MyGame::GotoMenu (mode 1, set by the end-of-game banner). Called by the
// game shell's mode dispatch, one update each; main thread.
#include "game/my_game.h"
#include "zema/controls.h"
#include "zema/gametables.h"
#include "zema/globals.h"
#include "zema/particles.h"
#include "zema/scores.h"
#include "zema/settings.h"  // Save
#include "zema/sound.h"
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr float kStartX = 32;  // the character starts at the left edge, halfway down
constexpr float kStartLives = 3;
constexpr int kLoop = 1;       // PlayTune: play the tune in a loop

}  // namespace

// Clear tables, a fresh player of the chosen difficulty, the tune, the first
// board; then play.
int MyGame::GotoGame() {
  ResetGrid();
  ResetPlrs();
  ResetObjs();
  ResetParticles();
  ResetStars();
  ZEMA_EndofGame = 0;
  ZEMA_EndReason = 0;

  float* p = Player(1);
  p[player::kCreatureSpeed] = difficulty::Of(ZEMA_GameType).creatureSpeed;
  p[player::kPosX] = kStartX;
  p[player::kPosY] = static_cast<float>(jscrh / 2);
  p[player::kLives] = kStartLives;

  PlayTune(u"garden", kLoop);
  GetLev();
  ZEMA_GameMode = gamemode::kPlaying;
  return 0;
}

// Back to the menu: the music stops, nothing held acts on the menu, and the
// score is filed in the local tables and the play counted.
int MyGame::GotoMenu() {
  ZEMA_GameMode = gamemode::kMenu;
  StopTune();  // stops only a tune that is playing or paused
  LockKeys();
  if (RecordGame().submit) SendScores(0);
  Save();  // after the submission
  return 0;
}
