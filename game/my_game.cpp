// The game shell: start-up, the per-update mode and overlay dispatch, the
// render and the loading screen. Called by the game delegate on the main
// thread.
#include "game/my_game.h"

#include <algorithm>  // fill_n

#include "build_config.h"
#include "zema/globals.h"

using namespace zema;

// Menu state entries the shell sets.
namespace menupos {
inline constexpr int kSelected = 0;
inline constexpr int kEntry2 = 2;
inline constexpr int kRightEdge = 5;
inline constexpr int kSlideIn = 10;  // the main menu's slide-in counter
inline constexpr int kSlideInStart = -64;
}  // namespace menupos

int MyGame::OnCreate() {
  ZEMA_GameNum = QUELBROOK_GAME_NUMBER;
  ZEMA_Keyword = FromLatin1(QUELBROOK_SCRAMBLE_KEYWORD);
  ZEMA_AllowName = 1;
  ZEMA_Levels = 3;
  isOuya = 0;
  ZEMA_AllowMouseControl = 1;
  ZEMA_MixControls = 1;
  HasQuit = 1;
  SetUpdateRate(kUpdatesPerSecond);
  ZEMA_Loader = 1;
  ZEMA_GameMode = kModeMenu;
  std::fill_n(kdis, kLockSize, 1);  // nothing already held acts before it is released
  std::fill_n(mdis, kLockSize, 1);
  ZEMA_OptCred = kOverlayNone;
  ZEMA_MenuPos[menupos::kSelected] = 1;
  ZEMA_MenuPos[menupos::kEntry2] = 1;
  ZEMA_MenuPos[menupos::kRightEdge] = jscrw - 32;
  std::fill_n(grid, 5000000, 0.0f);
  std::fill_n(plr, kPlrSize, 0.0f);
  std::fill_n(obj, 5100, 0.0f);
  std::fill_n(part, 2501, 0.0f);
  ZEMA_EndofGame = 0;
  ZEMA_EndReason = 0;
  std::fill_n(Joy_Disable, kJoyDisableSize, 0);
  ZEMA_ForceSend = 0;
  return 0;
}

int MyGame::OnResume() {
  ZEMA_CanSend = 1;
  return 0;
}

int MyGame::OnUpdate() {
  Sprtup = 0;
  if (ZEMA_Loader > 0) LoadScreen();
  if (ZEMA_Loader == 0) {  // read again: the update that ends loading already dispatches
    if (ZEMA_GameMode != kModeMenu) ZEMA_MenuPos[menupos::kSlideIn] = menupos::kSlideInStart;
    if (ZEMA_OptCred == kOverlayNone) RunModeHandler();
    RunOverlays();
  }
  if (ZEMA_ForceSend == 1) {
    ZEMA_CanSend = 1;
    ZEMA_ForceSend = 0;
  }
  return 0;
}

int MyGame::OnRender() { return 0; }

// One handler per mode; the screens are connected here as they land.
void MyGame::RunModeHandler() {
  switch (ZEMA_GameMode) {
    case kModePlaying:
      if (ZEMA_EndofGame > 0) ZEMA_Paused = 0;
      break;
    default:
      break;
  }
}

// Each overlay closes itself by setting ZEMA_OptCred back to 0; the value
// is read again before each step, so a handler that opens one shows it now.
void MyGame::RunOverlays() {}

// The loads of each stage; the stages in between only let the logo play.
void MyGame::RunLoadingStage(int stage) {
  if (stage > kLastLoadingStage) ZEMA_Loader = 0;  // loading is finished
}

int MyGame::LoadScreen() {
  RunLoadingStage(ZEMA_Loader);
  if (ZEMA_Loader > 0) {
    ++ZEMA_Loader;
    ZEMA_MenuPos[menupos::kSlideIn] = menupos::kSlideInStart;
  }
  return 0;
}
