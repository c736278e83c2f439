// Menu building blocks and the in-game overlay (see menus.h): the image
// button, the mode switch, and InGame, which runs beside the play every
// update of mode 10 and owns pausing. The options screen is in options.cpp,
// the pause menu in pause.cpp. Main thread only; nothing here allocates.
#include <cmath>  // sqrt

#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/menus.h"
#include "zema/sound.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr float kCorner = 48;       // a touch this close to (0, 0) pauses
constexpr float kIconAt = 24;       // the pause icon's centre, x and y
constexpr float kIconScale = 0.4f;
constexpr int kIconFrame = 0;       // image 90
constexpr int kPointerMethod = 2;   // KeyPadMouse: the pointer was used last

// A touch that is down within the corner, the mouse being touch 0.
bool CornerTouched() {
  for (int k = 0; k < touch::kCount; ++k) {
    const float* t = ZEMA_Touch + k * touch::kStride;
    if (t[touch::kDown] == 1 && std::sqrt(t[touch::kX] * t[touch::kX] + t[touch::kY] * t[touch::kY]) <= kCorner)
      return true;
  }
  return false;
}

}  // namespace

int Button(int image, float x, float y, int frame) {
  if (image < 1 || image >= slot::kDrawable) return 0;
  DrawImg(image, x, y, frame);
  const float w = ZEMA_ImgW[image];
  return MouseIn_Centered(x, y, w * ZEMA_DrawStyle[style::kSizeX], w * ZEMA_DrawStyle[style::kSizeY]);
}

int Goto(int mode, int type) {
  ZEMA_GameMode = mode;
  if (type >= 0) ZEMA_GameType = type;
  return 0;
}

// The pause toggle, frame by frame (kdis 20):
//   frame N   : pause reads 1, lock 0 -> paused flips, every lock set
//   frame N+1 : pause still 1         -> nothing (held)
//   frame N+k : pause reads 0         -> lock 0, the next press flips again
int InGame() {
  if (PlayKey(ctl::kPause, kAllRecords) == 0) {
    kdis[lock::kPause] = 0;
  } else if (kdis[lock::kPause] == 0) {
    ZEMA_Paused = 1 - ZEMA_Paused;
    kdis[lock::kPause] = 1;
    if (ZEMA_Paused == 1) PauseTune();  // each does nothing unless the tune is playing / paused
    if (ZEMA_Paused == 0) ResumeTune();
    LockKeys();
  }

  if (ZEMA_EndofGame > 0) {
    ZEMA_Paused = 0;  // the end-of-game banner cannot be paused
  } else if (ZEMA_Paused == 1) {
    Pause_Menu();
    if (ZEMA_Paused != 0) return 0;
  }

  // Running: the pause menu opens afresh next time.
  ZEMA_MenuPos[menupos::kPauseColumnX] = menupos::kPauseColumnOut;
  ZEMA_MenuPos[menupos::kPauseIdle] = 0;
  for (int f : {pausetoy::kPaddleAngle, pausetoy::kBallX, pausetoy::kBallY, pausetoy::kRally, pausetoy::kBestRally})
    paused[f] = 0;

  ResetDraw();
  SetSize(kIconScale, kIconScale);
  Alpha(KeyPadMouse == kPointerMethod ? 0.5f : 0.1f);
  if (ZEMA_ScreenshotMode == 0) DrawImg(slot::kIcons, kIconAt, kIconAt, kIconFrame);

  if (CornerTouched() && mdis[lock::kPointerPress] == 0) {
    ZEMA_Paused = 1;
    mdis[lock::kPointerPress] = 1;
    LockKeys();
    PauseTune();
  }
  return 0;
}

}  // namespace zema
