// The name-entry screen (see name_entry.h): thirteen boxes over the menu
// backdrop, each holding one name code of ZEMA_Username (character - 32).
// Runs on the main thread, once per update while ZEMA_OptCred is
// kNameEntry; a frame allocates nothing.
//
// Locks (kdis):
//   lock::kMenu             : once per press for the cursor moves, the edits and finishing;
//                             cleared on a frame with no button and no direction held
//   lock::kNameRepeat       : frames until a held up or down steps the character again
//   lock::kNameRepeatDelay  : the wait after the next step: 30, 15, then 2 while held
#include "zema/name_entry.h"

#include <algorithm>  // fill_n, max
#include <string_view>

#include "engine/host/app/app.h"  // Millisecs
#include "engine/input/input_device.h"  // KeyDown
#include "engine/input/keycodes.h"
#include "zema/backdrop.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/settings.h"  // Save
#include "zema/sound.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr int kMoveSound = 98;
constexpr int kChooseSound = 99;

constexpr int kBoxes = 13;          // name codes 0..12
constexpr int kLastBox = kBoxes - 1;
constexpr int kBoxSpacing = 32;
constexpr int kFirstBoxOffset = -192;  // box 0's centre from the screen's centre
constexpr int kCursorLift = 8;
constexpr int kArrowOffset = 60;       // the ">" and "<" above and below the cursor box
constexpr float kArrowW = 64, kArrowH = 40;

constexpr int kFirstRepeat = 30;    // a held up or down steps at once, then after 30 frames,
constexpr int kRepeatShrink = 15;   // 15 fewer each time,
constexpr int kFastestRepeat = 2;   // down to every 2 frames

constexpr float kFinishX = 48, kFinishY = 38;
constexpr int kFinishFrame = 11;   // image 90: the round back-arrow button
constexpr float kFinishSize = 0.75f;
constexpr int kPromptPeriod = 2000;  // ms: the prompt shows pad glyphs in the first half, keys in the second

// Name codes: 0 space, 16..25 the digits, 33..58 "A".."Z", 65..90 "a".."z", 94 "~".
constexpr int kSpace = 0;
constexpr int kLetterA = 33;
constexpr int kTilde = 94;
constexpr int kNine = 25;
constexpr int kGreater = 30;  // ">": up from here returns to the space
constexpr int kAt = 32;       // "@": down from here returns to the space
constexpr int kBang = 1;      // "!": down from here wraps to "~"
constexpr int kLastGlyph = 128;  // codes above are drawn blank

bool Pressed(int control) { return PlayKey(control, kAllRecords) != 0; }

// Up walks the letters and the signs after them, then wraps to "A".
int StepNameUp(int code) {
  if (code == kSpace || code == kTilde) return kLetterA;
  if (code == kGreater) return kSpace;
  return code + 1;
}

// Down walks the digits and signs, then "~" down through the letters to "@" and the space.
int StepNameDown(int code) {
  if (code == kSpace) return kNine;
  if (code == kBang) return kTilde;
  if (code == kAt) return kSpace;
  return code - 1;
}

}  // namespace

int EnterName(int mode) {
  if (mode == 0 || mode == 1) MenuBackdrop(mode, TileDrift::kSmooth);

  int& lock = kdis[lock::kMenu];
  const bool anyHeld = Pressed(ctl::kAction) || Pressed(ctl::kButton2) || Pressed(ctl::kButton3) ||
                       Pressed(ctl::kButton4) || Pressed(ctl::kPause) || Pressed(ctl::kUp) || Pressed(ctl::kLeft) ||
                       Pressed(ctl::kRight) || Pressed(ctl::kDown);
  if (!anyHeld) lock = 0;

  const int cxInt = jscrw / 2, cyInt = jscrh / 2;
  const float cx = static_cast<float>(cxInt), cy = static_cast<float>(cyInt);
  SetSize(1.25f);
  Text(cx, cy - 128, u"Enter Your Name", 1, 1);
  SetSize(1);

  // The cursor shares its entry with the options screen; whatever that left
  // there must not index outside the name.
  int& cursor = ZEMA_MenuPos[menupos::kNameCursor];
  if (cursor < 0 || cursor > kLastBox) cursor = 0;

  // The boxes.
  const bool fontLoaded = ZEMA_Font >= 1 && ZEMA_Font < slot::kDrawable && ZEMA_Img[ZEMA_Font];
  bool upPress = false, downPress = false;
  for (int i = 0; i < kBoxes; ++i) {
    const float x = static_cast<float>(cxInt + kFirstBoxOffset + kBoxSpacing * i);
    const float y = cy - (i == cursor ? kCursorLift : 0);
    if (i == cursor)
      SetCol(100, 200, 100, 0.75f);
    else
      SetCol(180, 100, 0, 0.5f);
    Rect(x - 16, y - 16, 30, 30);
    if (mdAll > 0 && MouseIn(x - 16, y - 16, 30, 30)) cursor = i;

    SetCol(255, 255, 255, 1);
    SetSize(1);
    if (fontLoaded) {
      const int code = ZEMA_Username[i];
      DrawImg(ZEMA_Font, x + 8, y - 8, code < 0 || code > kLastGlyph ? 0 : code);
    }

    if (i == cursor) {
      SetRot(90);
      Text(x, y - kArrowOffset, u">", 1, 1);
      Text(x, y + kArrowOffset, u"<", 1, 1);
      if (mdAll > 0 && lock == 0) {
        if (MouseIn_Centered(x - 8, y - kArrowOffset, kArrowW, kArrowH)) upPress = true;
        if (MouseIn_Centered(x - 8, y + kArrowOffset, kArrowW, kArrowH)) downPress = true;
      }
      SetRot(0);
    }
  }

  // Stepping the character under the cursor, with repeat; down wins.
  int& countdown = kdis[lock::kNameRepeat];
  int& delay = kdis[lock::kNameRepeatDelay];
  countdown = std::max(0, countdown - 1);
  const bool down = Pressed(ctl::kDown) || downPress;
  const bool up = Pressed(ctl::kUp) || upPress;
  if (!down && !up) {
    countdown = 0;
    delay = kFirstRepeat;
  } else if (countdown == 0) {
    int& code = ZEMA_Username[cursor];
    code = down ? StepNameDown(code) : StepNameUp(code);
    countdown = delay;
    delay = std::max(kFastestRepeat, delay - kRepeatShrink);
    PlaySFX(kMoveSound);
  }

  // Cursor moves and edits, one per press.
  const bool enterHeld = KeyDown(key::kEnter);
  auto act = [&] {
    lock = 1;
    PlaySFX(kMoveSound);
  };
  if (Pressed(ctl::kLeft) && lock == 0) {
    act();
    --cursor;
  }
  if (Pressed(ctl::kRight)) {
    if (lock == 0) {
      act();
      ++cursor;
    }
  } else if (Pressed(ctl::kButton2) && lock == 0) {  // clears the box and steps back
    act();
    ZEMA_Username[cursor] = kSpace;
    if (cursor > 0) --cursor;
  }
  if (Pressed(ctl::kAction) && !enterHeld && lock == 0) {  // steps on, carrying the letter into a blank box
    act();
    if (cursor < kLastBox) {
      ++cursor;
      if (ZEMA_Username[cursor] == kSpace) ZEMA_Username[cursor] = ZEMA_Username[cursor - 1];
    }
  }
  if (cursor < 0) cursor = kLastBox;
  if (cursor > kLastBox) cursor = 0;

  // The finish button, and the prompt alternating between pad and key glyphs.
  SetSize(kFinishSize);
  DrawImg(slot::kIcons, kFinishX, kFinishY, kFinishFrame);
  const float finishBox = ZEMA_ImgW[slot::kIcons] * kFinishSize;
  const bool finishPress = mdAll > 0 && MouseIn_Centered(kFinishX, kFinishY, finishBox, finishBox);
  KeyPadMouse = Millisecs() % kPromptPeriod < kPromptPeriod / 2 ? 1 : 0;
  SetSize(0.5f);
  Text(kFinishX, 84, u"Finish", 1, 1);
  Text(kFinishX, 66, u"\u00ACI", 1, 1);
  ResetDraw();

  // Finishing: back to the menu, the scores sent with the new name, saved.
  if (lock == 0 && (Pressed(ctl::kButton4) || Pressed(ctl::kPause) || enterHeld || finishPress)) {
    ZEMA_ForceSend = 1;
    ZEMA_OptCred = overlay::kNone;
    PlaySFX(kChooseSound);
    std::fill_n(kdis, kLockSize, 1);
    std::fill_n(mdis, kLockSize, 1);
    Save();
  }
  return 0;
}

}  // namespace zema
