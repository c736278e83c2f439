// The game shell: start-up, the per-update mode and overlay dispatch, the
// render and the loading screen. Called by the game delegate on the main
// thread.
#include "game/my_game.h"

#include <algorithm>  // fill_n

#include "build_config.h"
#include "engine/net/asyncevent.h"  // UpdateAsyncEvents
#include "game/assets.h"  // what each loading stage loads
#include "zema/credits.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/menus.h"  // InGame, Options
#include "zema/name_entry.h"
#include "zema/particles.h"
#include "zema/scores.h"  // GameOver
#include "zema/settings.h"
#include "zema/sound.h"
#include "zema/tables.h"
#include "zema/world.h"

using namespace zema;

namespace {

constexpr int kFontStage = 1;    // the text font loads first, so the caption shows at once
constexpr int kJingleStage = 5;  // the logo jingle plays

constexpr bool EveryAssetLoadsBeforeLoadingEnds() {
  for (const assets::Asset& a : assets::kAssets)
    if (a.stage > MyGame::kLastLoadingStage) return false;
  return true;
}
static_assert(EveryAssetLoadsBeforeLoadingEnds(), "an asset's loading stage comes after loading has finished");

}  // namespace

int MyGame::OnCreate() {
  SetGameNumber(QUELBROOK_GAME_NUMBER);
  SetKeyword(FromLatin1(QUELBROOK_SCRAMBLE_KEYWORD));
  ZEMA_AllowName = 1;
  ZEMA_Levels = difficulty::kCount;
  isOuya = 0;
  ZEMA_AllowMouseControl = 1;
  ZEMA_MixControls = 1;
  HasQuit = 1;
  SetUpdateRate(kUpdatesPerSecond);
  SetCLSCol(0, 0, 0, 1);
  ResetDraw();
  ZEMA_Loader = 1;
  ZEMA_GameMode = gamemode::kMenu;
  Load();  // the player's settings, name, id and scores from the state file
  std::fill_n(kdis, kLockSize, 1);  // nothing already held acts before it is released
  std::fill_n(mdis, kLockSize, 1);
  ZEMA_OptCred = overlay::kNone;
  ZEMA_MenuPos[menupos::kStage] = menupos::kStageMain;
  ZEMA_MenuPos[menupos::kDifficultyRow] = difficulty::kNormal - 1;
  ZEMA_MenuPos[menupos::kPanelOffset] = jscrw - menupos::kPanelsOutMargin;
  ClearBytes(grid, sizeof(float) * cell::kClearedFloats);  // writes only the blocks already written
  std::fill_n(plr, kPlrSize, 0.0f);
  std::fill_n(obj, object::kClearedFloats, 0.0f);
  std::fill_n(part, particle::kClearedFloats, 0.0f);
  ResetStars();
  ZEMA_EndofGame = 0;
  ZEMA_EndReason = 0;
  std::fill_n(Joy_Disable, kJoyDisableSize, 0);
  DefaultCredits();
  AddCredit(u"", u"", u"", u"", u"");  // the empty entry that ends the list
  SendScores(0);  // a player with a name gets the online tables at once
  ZEMA_ForceSend = 0;
  return 0;
}

int MyGame::OnResume() {
  ZEMA_CanSend = 1;
  return 0;
}

int MyGame::OnUpdate() {
  Sprtup = 0;
  ResetDraw();
  UpdateWorld();
  if (ZEMA_Loader > 0) LoadScreen();
  if (ZEMA_Loader == 0) {  // read again: the update that ends loading already dispatches
    if (ZEMA_GameMode != gamemode::kMenu) ZEMA_MenuPos[menupos::kSlideIn] = menupos::kSlideInStart;
    if (ZEMA_OptCred == overlay::kNone) RunModeHandler();
    RunOverlays();
  }
  Buffer();
  if (ZEMA_ForceSend == 1) {  // name entry finished in this update
    ZEMA_CanSend = 1;
    SendScores(0);
    ZEMA_ForceSend = 0;
  }
  UpdateAsyncEvents();  // completed score requests reach OnHttpRequestComplete here
  return 0;
}

int MyGame::OnRender() { return RenderWorld(0); }

// One handler per mode; the screens are connected here as they land.
void MyGame::RunModeHandler() {
  switch (ZEMA_GameMode) {
    case gamemode::kMenu: MainMenu(); break;
    case gamemode::kStarting: GotoGame(); break;
    case gamemode::kPlaying:
      // The play runs under the end-of-game banner even if it was paused.
      if (ZEMA_EndofGame > 0) ZEMA_Paused = 0;
      if (ZEMA_Paused == 0) Game();
      InGame();
      break;
    case gamemode::kReturning: GotoMenu(); break;
    default:
      break;
  }
  if (ZEMA_EndofGame > 0) GameOver();  // the banner runs over every mode
}

// Each overlay closes itself by setting ZEMA_OptCred back to 0; the value
// is read again before each step, so a handler that opens one shows it now.
void MyGame::RunOverlays() {
  if (ZEMA_OptCred == overlay::kOptions) Options(0);
  if (ZEMA_OptCred == overlay::kCredits) Credits(0);
  if (ZEMA_OptCred == overlay::kNameEntry) EnterName(0);
}

// The loads of each stage come from the asset manifest, in its order; the
// stages without loads only let the logo play.
void MyGame::RunLoadingStage(int stage) {
  if (stage == kFontStage) ZEMA_Set[set::kFontLoaded] = 1;
  for (const assets::Asset& a : assets::kAssets) {
    if (a.stage != stage) continue;
    switch (a.kind) {
      case assets::Kind::kImage: LoadImg(a.slot, FromLatin1(a.name), a.frameW, a.frameH, a.frames); break;
      case assets::Kind::kFont: LoadFont(a.slot, FromLatin1(a.name)); break;
      case assets::Kind::kEffect: LoadSFX(a.slot); break;
      case assets::Kind::kTune:
      case assets::Kind::kDefaultFont: break;  // not slot assets
    }
  }
  if (stage == kJingleStage) PlaySFX(assets::sfx::kJingle);
  if (stage > kLastLoadingStage) ZEMA_Loader = 0;  // loading is finished
}

// One loading frame: the stage's loads, then the backdrop, the emblem
// falling into place tile by tile (bottom rows first) and the caption.
int MyGame::LoadScreen() {
  RunLoadingStage(ZEMA_Loader);
  if (ZEMA_Loader > 0) {
    ++ZEMA_Loader;
    ZEMA_MenuPos[menupos::kSlideIn] = menupos::kSlideInStart;
  }

  ResetDraw();
  SetCol(180, 160, 120);
  Rect(-128, -128, static_cast<float>(jscrw + 256), static_cast<float>(jscrh + 256));
  ResetDraw();

  if (ZEMA_Loader > 2) {
    SetSize(0.5f, 0.5f);
    const float left = static_cast<float>(jscrw / 2) - 239.85f;
    const float top = static_cast<float>(jscrh / 2) - 239.85f;
    for (int i = 0; i < 32; ++i) {
      for (int j = 0; j < 32; ++j) {
        float o = 30 - (j - 0.3f * i) * 0.25f - ZEMA_Loader;
        float drop = o >= 0 ? 5 * o * o : 0;
        DrawImg(slot::kLoadingTiles, i * 15.99f + left, j * 15.99f + top - drop, i + 32 * j);
      }
    }
  }

  ResetDraw();
  int dots = ZEMA_Loader % 4 + 1;
  char16_t caption[16];
  int n = 0;
  for (int k = 0; k < dots; ++k) caption[n++] = u'.';
  for (char16_t c : std::u16string_view(u"Loading")) caption[n++] = c;
  for (int k = 0; k < dots; ++k) caption[n++] = u'.';
  if (ZEMA_Font != 0)
    Text(static_cast<float>(jscrw / 2), static_cast<float>(jscrh - 64), std::u16string_view(caption, n), 1, 1);
  return 0;
}
