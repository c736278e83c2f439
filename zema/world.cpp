// UpdateWorld and RenderWorld (see world.h).
#include "zema/world.h"

#include <algorithm>  // clamp
#include <cmath>      // floor, fabs

#include "engine/audio/audio.h"
#include "engine/graphics/graphics.h"
#include "engine/host/app/app.h"
#include "engine/host/runtime.h"
#include "engine/input/input_device.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/sound.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr int kRateWindowMs = 1000;
constexpr float kFade = 0.0625f;  // background colour: 1/16 of the way per update
constexpr int kPadRange = 64;     // pointer pad: units for full deflection
constexpr int kPadDrag = 8;       // pad centre follows a far pointer by this per update
constexpr int kNotSet = -100;

// Counts one event into a rate window of ZEMA_Data.
void CountRate(int countField, int windowField, int rateField) {
  ZEMA_Data[countField] += 1;
  if (std::fabs(Millisecs() - ZEMA_Data[windowField]) >= kRateWindowMs) {
    ZEMA_Data[rateField] = ZEMA_Data[countField];
    ZEMA_Data[countField] = 0;
    ZEMA_Data[windowField] = static_cast<float>(Millisecs());
  }
}

void FunctionKeys() {
  if (KeyHit(key::kF1 + 0)) ZEMA_Set[set::kDebugMode] = ZEMA_DebugMode = 1 - ZEMA_DebugMode;
  if (KeyHit(key::kF1 + 1)) ZEMA_Set[set::kScreenshotMode] = ZEMA_ScreenshotMode = 1 - ZEMA_ScreenshotMode;
  if (KeyHit(key::kF1 + 10)) FullscreenFlip();
  if (KeyHit(key::kF1 + 3)) bbError(u"");  // F4 quits at once
}

void FadeBackground() {
  for (int k = 0; k < 3; ++k) {
    float& shown = ZEMA_DrawStyle[style::kBgRed + k];
    shown += (ZEMA_DrawStyle[style::kBgTargetRed + k] - shown) * kFade;
  }
}

void PointerTable() {
  ZEMA_Touch[touch::kPointerDown] = KeyDown(key::kMouseLeft) ? 1.0f : 0.0f;
  ZEMA_Touch[touch::kPointerX] = MouseX() / ZEMA_Scale;
  ZEMA_Touch[touch::kPointerY] = MouseY() / ZEMA_Scale;
  bool lowerDown = false;
  for (int k = 0; k < touch::kCount; ++k) {
    float* t = ZEMA_Touch + k * touch::kStride;
    t[touch::kDown] = 0;
    if (!KeyDown(key::kTouchBase + k)) continue;
    t[touch::kDown] = 1;
    t[touch::kX] = TouchX(k) / ZEMA_Scale;
    t[touch::kY] = TouchY(k) / ZEMA_Scale;
    if (!lowerDown) {
      ZEMA_Touch[touch::kPointerDown] = 1;
      ZEMA_Touch[touch::kPointerX] = t[touch::kX];
      ZEMA_Touch[touch::kPointerY] = t[touch::kY];
    }
    lowerDown = true;
  }
}

// One axis of the pointer pad: deflection from the centre, the centre
// dragged after a pointer further than the pad's range.
void PadAxis(int position, int& centre, float& deflection) {
  float g = (position - centre) / static_cast<float>(kPadRange);
  if (g < -1) {
    deflection = -1;
    centre -= kPadDrag;
  } else if (g > 1) {
    deflection = 1;
    centre += kPadDrag;
  } else {
    deflection = g;
  }
}

void PointerGlobals() {
  mdAll = static_cast<int>(ZEMA_Touch[touch::kPointerDown]);
  mx = static_cast<int>(ZEMA_Touch[touch::kPointerX]);
  my = static_cast<int>(ZEMA_Touch[touch::kPointerY]);
  if (mdAll > 0) {
    if (mPadcx == kNotSet) {
      mPadcx = mx;
      mPadcy = my;
    }
    if (mPadcx >= kNotSet + 1 && ZEMA_AllowMouseControl == 1) {
      PadAxis(mx, mPadcx, mPadx);
      PadAxis(my, mPadcy, mPady);
    }
    if (mwx >= kNotSet + 1) {
      msx = mx - mwx;
      msy = my - mwy;
    }
    mwx = mx;
    mwy = my;
  } else {
    mwx = mwy = kNotSet;
    mPadcx = kNotSet;
    mdis[0] = 0;
  }
}

// The image of a record's slot, or null when the slot holds none.
Image* SlotImage(float slotField) {
  int n = static_cast<int>(std::floor(slotField));
  if (n < 0 || n >= kImageSlots) return nullptr;
  return ZEMA_Img[n].get();
}

void Replay() {
  for (int i = 0; i < Bufferup; ++i) {
    const float* r = ZEMA_Buffer + i * rec::kStride;
    SetAlpha(r[style::kAlpha]);
    SetColor(r[style::kRed], r[style::kGreen], r[style::kBlue]);
    switch (static_cast<int>(r[rec::kKind])) {
      case rec::kImage: {
        Image* image = SlotImage(r[rec::kSlot]);
        int frame = static_cast<int>(std::floor(r[rec::kV3]));
        // A slot whose file failed to load, or a frame it does not have, is skipped.
        if (image && frame >= 0 && frame < image->Frames())
          DrawImage2(image, r[rec::kV1], r[rec::kV2], r[style::kRotation], r[style::kSizeX], r[style::kSizeY], frame);
        break;
      }
      case rec::kRect: DrawRect(r[rec::kV1], r[rec::kV2], r[rec::kV3], r[rec::kV4]); break;
      case rec::kTriangle: DrawPoly(std::span<const float>(r + rec::kV1, 6)); break;
      case rec::kLine: DrawLine(r[rec::kV1], r[rec::kV2], r[rec::kV3], r[rec::kV4]); break;
      case rec::kSkew: SetMatrix(ZEMA_Scale, r[style::kSkewY], r[style::kSkewX], ZEMA_Scale, 0, 0); break;
      default: break;
    }
  }
}

}  // namespace

int UpdateWorld() {
  CountRate(data::kUpdateCount, data::kUpdateWindow, data::kUpdateRate);
  if (ZEMA_GameMode != gamemode::kPlaying) {
    ZEMA_Paused = 0;
    ZEMA_MenuPos[menupos::kPauseSelected] = menupos::kPauseResume;
  }
  FunctionKeys();
  FadeBackground();
  PointerTable();
  PointerGlobals();
  DoControls();
  SetMusicVolume(MusicVolume());
  ZEMA_Set[set::kEffectVolume] = std::clamp(ZEMA_Set[set::kEffectVolume], 0, 10);
  return 0;
}

int RenderWorld(int fixedWidth) {
  ZEMA_Orientation = jscrh > jscrw ? 1 : 0;
  for (int i = 0; i < slot::kDrawable; ++i) {
    if (ZEMA_ImgD[i] <= 0) ZEMA_ImgD[i] = 1;
  }
  if (Bufferup > rec::kMaxReplayed) Bufferup = rec::kMaxReplayed;
  CountRate(data::kRenderCount, data::kRenderWindow, data::kRenderRate);
  ComputeVirtualScreen(fixedWidth);
  float aspect = RealW > 0 ? RealH / static_cast<float>(RealW) : 0.0f;

  // Background: a rectangle over the whole window replaces a clear.
  SetMatrix(1, 0, 0, 1, 0, 0);
  if (ZEMA_Paused == 1) {
    SetColor(0, 0, 0);
    SetAlpha(1);
  } else {
    SetColor(ZEMA_DrawStyle[style::kBgRed], ZEMA_DrawStyle[style::kBgGreen], ZEMA_DrawStyle[style::kBgBlue]);
    SetAlpha(ZEMA_DrawStyle[style::kBgAlpha]);
  }
  DrawRect(-128, -128, static_cast<float>(RealW + 256), static_cast<float>(RealH + 256));

  // Base matrix: virtual units to pixels, shrunk towards the centre by the overscan.
  float overscan = static_cast<float>(ZEMA_Set[set::kOverscan]);
  float s = (1 - 2 * overscan / 101) * ZEMA_Scale;
  SetMatrix(s, 0, 0, s, 10 * overscan * s, 10 * overscan * aspect * s);
  SetBlend(0);

  Replay();
  ResetDraw();
  ZEMA_Data[data::kRecords] = static_cast<float>(Bufferup);
  ZEMA_ScrollX = (scrx - aimx) / ZEMA_ScrollSpeedX;
  ZEMA_ScrollY = (scry - aimy) / ZEMA_ScrollSpeedY;
  scrx -= ZEMA_ScrollX;
  scry -= ZEMA_ScrollY;
  return 0;
}

}  // namespace zema
