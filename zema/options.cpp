// The options screen and its rows (see menus.h): a scrolling list of eight
// rows over a cycling backdrop, driven by keys, pads and the pointer. Called
// by the game shell's overlay dispatch while ZEMA_OptCred is kOptions, once
// per update, on the main thread. Nothing here allocates.
//
// [SECTION] One row
// [SECTION] The screen
#include <algorithm>  // clamp, min
#include <cmath>      // trunc
#include <cstdlib>    // abs
#include <string_view>

#include "zema/backdrop.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/menus.h"
#include "zema/settings.h"  // Save
#include "zema/sound.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr int kMoveSound = 98;
constexpr int kChooseSound = 99;

constexpr int kBarHalfWidth = 210;   // the row's bar is 420 x 68, centred on the screen
constexpr int kBarWidth = 420;
constexpr int kBarHalfHeight = 34;
constexpr int kBarHeight = 68;
constexpr int kEdge = 63;            // a selected row this close to an edge scrolls the list
constexpr int kEdgeScroll = 16;      // ... by this much per frame
constexpr int kCullMargin = 96;      // rows further off screen do nothing
constexpr int kValueX = 72;          // switch text: from the screen's centre
constexpr float kSwitchBoxW = 220, kSwitchBoxH = 62;
constexpr int kSliderStep = 22;      // slider: dot spacing, first dot at centre - 88
constexpr int kSliderFirst = -88;
constexpr float kSliderBoxW = 22, kSliderBoxH = 46;
constexpr int kSliderBoxShift = -6;  // the dot's hit box sits a little left of it

constexpr int kRowSpacing = 116;
constexpr int kLastRow = 7;
constexpr int kScrollCeiling = 128;  // the list's target offset never starts a frame above this
constexpr int kFlingMax = 8;
constexpr int kFlungAbove = 3;       // a drag faster than this lets the selection scroll away
constexpr int kEndPush = 8;          // pushes the list back when its end is above the middle
constexpr int kTile = 64;            // the "Back" row's click area leaves this margin

constexpr int kActionSetting = 99;   // rows that only act use this unused settings entry

// The rows, top to bottom.
struct Row {
  std::u16string_view text;
  int setting;  // ZEMA_Set entry, or kActionSetting
  int icon;     // image 81 frame
  int max;      // min is 0 for every row
  int style;    // switches: 0 On/Off, 2 Inverted/Standard
};
constexpr Row kRows[] = {
    {u"Back", kActionSetting, 0, 0, 0},                       // 0: closes the screen
    {u"Fullscreen [F11]", kActionSetting, 3, 0, 0},           // 1: toggles full screen
    {u"SFX", set::kEffectVolume, 1, 10, 0},                   // 2
    {u"Music", set::kMusicVolume, 2, 10, 0},                  // 3
    {u"Invert Y - Left Stick", set::kInvertLeftY, 4, 1, 2},   // 4
    {u"Invert Y - Right Stick", set::kInvertRightY, 5, 1, 2}, // 5
    {u"Screenshot Mode [F2]", set::kScreenshotMode, 3, 1, 0}, // 6
    {u"Framerate [F1]", set::kDebugMode, 47, 1, 0},           // 7
};
static_assert(sizeof kRows / sizeof kRows[0] == kLastRow + 1);
constexpr int kBackRow = 0;
constexpr int kFullscreenRow = 1;

bool Pressed(int control) { return PlayKey(control, kAllRecords) != 0; }
bool PointerDown() { return mdAll > 0; }
int& Pos(int entry) { return ZEMA_MenuPos[entry]; }

// Closing the screen: back to what was under it, nothing held acts there.
// "Back" also returns the selection to itself; leaving by button 3 or pause
// keeps the selection and lets it scroll into view at the next opening.
void Close(bool fromBack) {
  ZEMA_OptCred = overlay::kNone;
  if (fromBack) Pos(menupos::kOptionsRow) = kBackRow;
  LockKeys();
  PlaySFX(kChooseSound);
  if (!fromBack) kdis[lock::kOptionsFlung] = 0;
  Save();
}

}  // namespace

// [SECTION] One row
//
// Pointer locks of a row, frame by frame (kdis 33 row, 34 pointer):
//   press on an unselected bar : row selected, 33 = 34 = 1 (the press acts no further)
//   press on a selected switch : value flips, 33 = 34 = 1
//   press on a slider dot      : 34 = kSliding, value follows the pointer while held
//   release (and Up/Down up)   : the screen clears 33 and 34
int Option(int y, int setting, int row, int icon, std::u16string_view text, int min, int max, int style) {
  int& selected = Pos(menupos::kOptionsRow);
  const int centre = jscrw / 2;
  const float fy = static_cast<float>(y);

  if (selected == row && kdis[lock::kOptionsFlung] == 0) {
    if (y <= kEdge) Pos(menupos::kOptionsScrollTarget) += kEdgeScroll;
    if (y >= jscrh - kEdge) Pos(menupos::kOptionsScrollTarget) -= kEdgeScroll;
  }
  if (y < -kCullMargin || y > jscrh + kCullMargin) return 0;

  // Bar, selecting the row under a pointer.
  const float x0 = static_cast<float>(centre - kBarHalfWidth);
  if (selected == row) {
    Ink(row % 9 + 1, 1.25f);
    Alpha(0.75f);
  } else {
    Ink(row % 9 + 1, 0.6f);
    Alpha(0.5f);
  }
  Rect(x0, fy - kBarHalfHeight, kBarWidth, kBarHeight);
  if (MouseIn(x0, fy - kBarHalfHeight, kBarWidth, kBarHeight) && kdis[lock::kOptionsPointer] == 0) {
    kdis[lock::kOptionsFlung] = 0;
    if (selected != row) {
      selected = row;
      kdis[lock::kOptionsPointer] = 1;
      kdis[lock::kOptionsRowPointer] = 1;
      PlaySFX(kMoveSound);
    }
  }

  // Icon and label.
  SetCol(0, 0, 0, 0.5f);
  Rect(x0 + 1, fy - 33, 66, 66);
  SetCol(255, 255, 255, 1);
  DrawImg(slot::kOptions, x0 + 33, fy, icon);
  SetSize(0.5f);
  Text(x0 + 4, fy - 44, text, 0, 1);
  SetSize(1);

  // Value.
  int& value = ZEMA_Set[setting];
  if (min == 0 && max == 1) {
    const float vx = static_cast<float>(centre + kValueX);
    std::u16string_view shown = style == 2 ? (value == 1 ? u"Inverted   " : u"   Standard")
                                           : (value == 1 ? u"    On" : u"Off   ");
    Text(vx, fy - 8, shown, 1, 1);
    const int pointer = kdis[lock::kOptionsPointer];
    if (selected == row && MouseIn_Centered(vx, fy, kSwitchBoxW, kSwitchBoxH) &&
        kdis[lock::kOptionsRowPointer] == 0 && (pointer == 0 || pointer == lock::kSliding)) {
      kdis[lock::kOptionsRowPointer] = 1;
      kdis[lock::kOptionsPointer] = 1;
      value = 1 - value;
      PlaySFX(kMoveSound);
    }
  } else if (min == 0 && max == 10) {
    for (int i = 0; i <= 10; ++i) {
      const float xi = static_cast<float>(centre + kSliderStep * i + kSliderFirst);
      if (i == value)
        Text(xi, fy + 2, u"#", 1, 1);
      else
        Text(xi, fy - 2.0f * i + 2, u".", 1, 1);
      if (selected == row && MouseIn_Centered(xi + kSliderBoxShift, fy, kSliderBoxW, kSliderBoxH)) {
        kdis[lock::kOptionsPointer] = lock::kSliding;
        if (i != value) {
          value = i;
          PlaySFX(kMoveSound);
        }
      }
    }
  }

  // Keys.
  if (selected == row) {
    if (Pressed(ctl::kLeft) && kdis[lock::kOptionsLeftRight] == 0) {
      kdis[lock::kOptionsLeftRight] = 1;
      value -= 1;
      PlaySFX(kMoveSound);
    }
    if (Pressed(ctl::kRight) && kdis[lock::kOptionsLeftRight] == 0) {
      kdis[lock::kOptionsLeftRight] = 1;
      value += 1;
      PlaySFX(kMoveSound);
    }
    value = std::clamp(value, min, max);
    if (kdis[lock::kOptionsActivate] == 0 && (Pressed(ctl::kAction) || Pressed(ctl::kButton2))) {
      value = value == min ? max : min;
      PlaySFX(kChooseSound);
      LockKeys();
      return 1;
    }
  }

  // A click on the "Back" row, or on another row that only acts ("Fullscreen
  // [F11]", min = max), once it is selected: the mouse alone reaches what the
  // action button does there. Held, it acts once: the screen turns the press
  // into a list drag (kdis 34 = kDragging) in the same frame.
  if (MouseIn(kTile, fy - kBarHalfHeight, static_cast<float>(jscrw - 2 * kTile), kBarHeight) &&
      kdis[lock::kOptionsPointer] == 0 && selected == row && (row == kBackRow || min == max))
    return 1;
  return 0;
}

// [SECTION] The screen

int Options(int backdrop) {
  MenuBackdrop(backdrop);

  // Scroll: ease toward the target, then the target takes the fling.
  int& fling = Pos(menupos::kOptionsFling);
  int& target = Pos(menupos::kOptionsScrollTarget);
  int& current = Pos(menupos::kOptionsScroll);
  current = static_cast<int>(std::trunc(current - (current - target) * 0.125f));
  if (std::abs(current - target) < 1) current = target;
  target = fling + std::min(target, kScrollCeiling);
  fling = std::clamp(fling, -kFlingMax, kFlingMax);
  if (fling > 0)
    fling = static_cast<int>(std::trunc(fling - 0.9f));
  else if (fling < 0)
    fling = static_cast<int>(std::trunc(fling + 0.9f));

  // Rows.
  const int h = current;
  for (int row = 0; row <= kLastRow; ++row) {
    const Row& r = kRows[row];
    const int activated = Option(h + kRowSpacing * row, r.setting, row, r.icon, r.text, 0, r.max, r.style);
    if (r.setting == set::kScreenshotMode) ZEMA_ScreenshotMode = ZEMA_Set[set::kScreenshotMode];
    if (r.setting == set::kDebugMode) ZEMA_DebugMode = ZEMA_Set[set::kDebugMode];
    if (activated == 0) continue;
    if (row == kBackRow) {
      Close(true);
    } else if (row == kFullscreenRow) {
      FullscreenFlip();
    }
  }

  // The end stop: the list cannot be pushed far above its last row.
  if (h + kRowSpacing * (kLastRow + 1) < jscrh / 2) target += kEndPush;

  // Dragging the list.
  int& pointer = kdis[lock::kOptionsPointer];
  if (PointerDown() && (pointer == lock::kDragging || pointer == 0)) {
    pointer = lock::kDragging;
    fling = static_cast<int>(std::trunc(fling + 2.0f * msy));
    if (std::abs(fling) > kFlungAbove) kdis[lock::kOptionsFlung] = 1;
  }

  // Locks released with their controls.
  if (!Pressed(ctl::kAction) && !Pressed(ctl::kButton2)) kdis[lock::kOptionsActivate] = 0;
  if (!Pressed(ctl::kLeft) && !Pressed(ctl::kRight)) kdis[lock::kOptionsLeftRight] = 0;
  if (!Pressed(ctl::kUp) && !Pressed(ctl::kDown)) {
    kdis[lock::kOptionsUpDown] = 0;
    if (!PointerDown()) kdis[lock::kOptionsRowPointer] = kdis[lock::kOptionsPointer] = 0;
  }

  // Up and down through the rows.
  int& selected = Pos(menupos::kOptionsRow);
  if (Pressed(ctl::kUp) && kdis[lock::kOptionsUpDown] == 0) {
    if (selected > 0) --selected;
    kdis[lock::kOptionsUpDown] = 1;
    PlaySFX(kMoveSound);
    kdis[lock::kOptionsFlung] = 0;
  }
  if (Pressed(ctl::kDown) && kdis[lock::kOptionsUpDown] == 0) {
    if (selected < kLastRow) ++selected;
    kdis[lock::kOptionsUpDown] = 1;
    PlaySFX(kMoveSound);
    kdis[lock::kOptionsFlung] = 0;
  }

  // Leaving with button 3 or pause.
  const bool leave = Pressed(ctl::kButton3) || Pressed(ctl::kPause);
  if (leave && kdis[lock::kOptionsLeave] == 0) Close(false);
  if (!leave) kdis[lock::kOptionsLeave] = 0;
  return 0;
}

}  // namespace zema
