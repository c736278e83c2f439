// The control table (see controls.h).
#include "zema/controls.h"

#include <algorithm>  // clamp, fill_n
#include <cmath>      // fabs

#include "engine/input/input_device.h"
#include "engine/input/keycodes.h"  // the named key codes of the key table
#include "zema/globals.h"
#include "zema/tables.h"

namespace zema {
namespace {

// Stick readings up to 0.3 in magnitude count as centred.
constexpr float kDeadZone = 0.3f;
// From rest, a held key reaches full deflection in three updates: 0.4, 0.8, then 1.2 clamped to 1.
constexpr float kRampStep = 0.4f;    // per update while a direction key is held
// After letting go, a full axis returns in four updates: 0.75, 0.5, 0.25, then 0.
constexpr float kReturnStep = 0.25f; // per update back to the centre

// Relies on the letter key codes being consecutive from key::kA.
constexpr int Letter(char c) { return key::kA + (c - 'A'); }
constexpr int Keypad(int digit) { return key::kNumpad0 + digit; }

// Keys of the keyboard record, per field; 0 ends a row.
struct KeyRow {
  int field;
  // Unused slots are zero and are skipped when reading.
  int keys[5];
};
constexpr KeyRow kKeyRows[] = {
    {ctl::kUp, {key::kUp, Letter('W'), Keypad(8)}},
    {ctl::kDown, {key::kDown, Letter('S'), Keypad(2), Keypad(5)}},
    {ctl::kLeft, {key::kLeft, Letter('A'), Keypad(4)}},
    {ctl::kRight, {key::kRight, Letter('D'), Keypad(6)}},
    // The right mouse button acts too, so a player steering with the mouse
    // (the left button held: the pointer pad) turns cards and fires with it.
    {ctl::kAction, {Letter('Z'), Letter('J'), key::kSpace, key::kEnter, key::kMouseRight}},
    {ctl::kButton2, {Letter('X'), Letter('K'), key::kControl}},
    {ctl::kButton3, {Letter('C'), Letter('L'), key::kShift}},
    {ctl::kButton4, {Letter('V'), Letter('I')}},
    {ctl::kButton5, {Letter('B'), Letter('U')}},
    {ctl::kButton6, {Letter('N'), Letter('O')}},
    {ctl::kPause, {key::kEscape, key::kBackQuote, key::kDelete, key::kBackspace}},
};

// Joystick buttons (slot k of the pad) per field; -1 ends a row.
struct ButtonRow {
  int field;
  int buttons[3];
};
// Pause answers to buttons 6, 7 and 14. Left, up, right and down sit on buttons 8 to 11.
constexpr ButtonRow kButtonRows[] = {
    {ctl::kAction, {0, -1, -1}},  {ctl::kButton2, {1, -1, -1}}, {ctl::kButton3, {2, -1, -1}},
    {ctl::kButton4, {3, -1, -1}}, {ctl::kButton5, {4, -1, -1}}, {ctl::kButton6, {5, -1, -1}},
    {ctl::kPause, {6, 7, 14}},    {ctl::kLeft, {8, -1, -1}},    {ctl::kUp, {9, -1, -1}},
    {ctl::kRight, {10, -1, -1}},  {ctl::kDown, {11, -1, -1}},
};

// These fields are reset at the start of every read. The left-stick axes kStickX and kStickY are
// not among them, so they keep the last update's value and the key ramps in Steer build on it.
constexpr int kClearedFields[] = {ctl::kUp,      ctl::kLeft,    ctl::kRight,   ctl::kDown,    ctl::kAction,
                                  ctl::kButton2, ctl::kButton3, ctl::kButton4, ctl::kButton5, ctl::kButton6,
                                  ctl::kPause,   ctl::kRightX,  ctl::kRightY};

// Record 0 is the keyboard and records 1 to 4 are joysticks 0 to 3, each kStride floats into
// ZEMA_Control.
float* RecordOf(int index) { return ZEMA_Control + index * ctl::kStride; }

// Moves v toward 0 by step without crossing it.
float TowardZero(float v, float step) {
  // For example, v = 0.3 with step 0.25 gives 0.05, then 0.
  if (v > 0) return std::max(v - step, 0.0f);
  if (v < 0) return std::min(v + step, 0.0f);
  return 0;
}

// Steps 3..6 of a record: ramps, stick override and direction flags.
void Steer(float* r, bool up, bool down, bool left, bool right, float sx, float sy) {
  float& ax = r[ctl::kStickX];
  float& ay = r[ctl::kStickY];
  // An axis drifts back only when neither of its keys is held and the stick gives exactly 0 on it.
  if (!left && !right && sx == 0) ax = TowardZero(ax, kReturnStep);
  if (!up && !down && sy == 0) ay = TowardZero(ay, kReturnStep);
  // Opposite keys held together cancel: −0.4 then +0.4.
  if (left) ax -= kRampStep;
  if (right) ax += kRampStep;
  if (up) ay -= kRampStep;
  if (down) ay += kRampStep;
  ax = std::clamp(ax, -1.0f, 1.0f);
  ay = std::clamp(ay, -1.0f, 1.0f);
  // A stick past the dead zone on either axis replaces both ramped axes with the raw stick values.
  if (std::fabs(sx) >= kDeadZone || std::fabs(sy) >= kDeadZone) {
    ax = sx;
    ay = sy;
  }
  // Direction flags come from keys or a stick beyond the dead zone. At exactly 0.3 the axis is
  // overridden above but no flag is set, because these tests are strict.
  r[ctl::kUp] = (up || sy < -kDeadZone) ? 1.0f : 0.0f;
  r[ctl::kLeft] = (left || sx < -kDeadZone) ? 1.0f : 0.0f;
  r[ctl::kRight] = (right || sx > kDeadZone) ? 1.0f : 0.0f;
  r[ctl::kDown] = (down || sy > kDeadZone) ? 1.0f : 0.0f;
}

void ReadKeyboard() {
  float* r = RecordOf(0);
  for (int f : kClearedFields) r[f] = 0;
  // Indexed by field number, so every field named in the tables must be below kStride.
  bool held[ctl::kStride] = {};
  for (const KeyRow& row : kKeyRows) {
    // A field is held if any listed key is down. Zero slots are skipped.
    for (int k : row.keys) held[row.field] = held[row.field] || (k != 0 && KeyDown(k));
  }
  // The button fields are the contiguous range kAction..kPause.
  for (int f = ctl::kAction; f <= ctl::kPause; ++f) r[f] = held[f] ? 1.0f : 0.0f;
  // The keyboard passes no stick, so its axes come only from the ramps.
  Steer(r, held[ctl::kUp], held[ctl::kDown], held[ctl::kLeft], held[ctl::kRight], 0, 0);
}

void ReadJoystick(int j) {
  float* r = RecordOf(1 + j);
  for (int f : kClearedFields) r[f] = 0;
  bool held[ctl::kStride] = {};
  for (const ButtonRow& row : kButtonRows) {
    for (int b : row.buttons) held[row.field] = held[row.field] || (b >= 0 && JoyDown(b, j));
  }
  for (int f = ctl::kAction; f <= ctl::kPause; ++f) r[f] = held[f] ? 1.0f : 0.0f;

  // The right stick is written only past the dead zone. Otherwise it stays at the 0 set by the
  // clear above.
  float rx = JoyX(1, j), ry = JoyY(1, j);
  // Inverting before the dead-zone test changes nothing there, since that test uses magnitudes
  // only.
  if (ZEMA_Set[set::kInvertRightY] == 1) ry = -ry;
  if (std::fabs(rx) > kDeadZone || std::fabs(ry) > kDeadZone) {
    r[ctl::kRightX] = rx;
    r[ctl::kRightY] = ry;
  }
  float sx = JoyX(0, j), sy = JoyY(0, j);
  if (ZEMA_Set[set::kInvertLeftY] == 1) sy = -sy;
  // The left stick is zeroed only when both axes are inside the dead zone. A diagonal push with
  // one small axis keeps that small value.
  if (std::fabs(sx) < kDeadZone && std::fabs(sy) < kDeadZone) sx = sy = 0;
  Steer(r, held[ctl::kUp], held[ctl::kDown], held[ctl::kLeft], held[ctl::kRight], sx, sy);
  // For a disabled pad, every field up to kRightY is zeroed after reading.
  if (Joy_Disable[j] == 1) std::fill_n(r, ctl::kRightY + 1, 0.0f);
}

// Tests every touch point that is down, edges included.
bool TouchInside(float left, float top, float w, float h) {
  for (int k = 0; k < touch::kCount; ++k) {
    const float* t = ZEMA_Touch + k * touch::kStride;
    if (t[touch::kDown] == 1 && t[touch::kX] >= left && t[touch::kX] <= left + w && t[touch::kY] >= top &&
        t[touch::kY] <= top + h)
      return true;
  }
  return false;
}

}  // namespace

// The keyboard and joysticks are read before the merge, because the merge uses both records.
int DoControls() {
  ReadKeyboard();
  for (int j = 0; j < 4; ++j) ReadJoystick(j);
  if (ZEMA_MixControls == 1) {
    float* keys = RecordOf(0);
    float* mixed = RecordOf(1);
    // For buttons and directions, record 1 becomes 1 wherever the keyboard or joystick 0 has the
    // field set.
    for (int f = 0; f <= ctl::kPause; ++f) mixed[f] = (keys[f] + mixed[f]) != 0 ? 1.0f : 0.0f;
    // For analogue fields from kStickX on, a non-zero keyboard value replaces the joystick's.
    // Keyboard 0.8 over pad −0.2 gives 0.8.
    for (int f = ctl::kStickX; f < ctl::kStride; ++f) {
      if (keys[f] != 0) mixed[f] = keys[f];
    }
  }
  return 0;
}

float PlayKey(int control, int who) {
  if (control == ctl::kPauseAlias) control = ctl::kPause;
  if (control < 0 || control >= ctl::kStride) return 0;
  // Sums every record, so the result can exceed 1. A key held on keyboard and pad reads 2, and
  // with mixing on, a keyboard press counts again in record 1.
  if (who == kAllRecords) {
    float sum = 0;
    for (int r = 0; r < ctl::kRecords; ++r) sum += RecordOf(r)[control];
    return sum;
  }
  if (who == kKeyboard) return RecordOf(0)[control];
  // kPlayer reads the merged record when mixing is on, else the keyboard record.
  if (who == kPlayer) return RecordOf(ZEMA_MixControls == 1 ? 1 : 0)[control];
  // who 0–3 selects a joystick record. Any other value reads 0.
  if (who >= 0 && who <= 3) return RecordOf(who + 1)[control];
  return 0;
}

namespace {
float Axis(int who, int field) {
  // Without mixing, kPlayer maps to record 0. kKeyboard (−3) and kAllRecords (−2) give negative
  // records and read 0.
  int record = (ZEMA_MixControls == 1 && who == kPlayer) ? 1 : who + 1;
  if (record < 0 || record >= ctl::kRecords) return 0;
  return RecordOf(record)[field];
}
}  // namespace

float ControlX(int who, int stick) {
  // While the pointer pad is active (mdAll > 0), every who up to 0 (kPlayer, kKeyboard,
  // kAllRecords and joystick 0) reads the pointer pad for either stick.
  if (mdAll > 0 && who <= 0) return mPadx;
  // Stick 1 reads the field ten places after stick 0's.
  return Axis(who, ctl::kStickX + 10 * stick);
}

float ControlY(int who, int stick) {
  if (mdAll > 0 && who <= 0) return mPady;
  return Axis(who, ctl::kStickY + 10 * stick);
}

// Sets all kLockSize entries of both lock tables.
int LockKeys() {
  std::fill_n(kdis, kLockSize, 1);
  std::fill_n(mdis, kLockSize, 1);
  return 0;
}

int MixControls(int on) {
  ZEMA_MixControls = on;
  return 0;
}

int AllowMouseAnalogue(int on) {
  ZEMA_AllowMouseControl = on;
  return 0;
}

// KeyPadMouse ends as 1 by default, 0 if any keyboard field kAction..kButton4 is set, and 2 when
// the pointer pad is active. Later tests override earlier ones.
int GuessControlMethod() {
  KeyPadMouse = 1;
  const float* keys = RecordOf(0);
  for (int f = ctl::kAction; f <= ctl::kButton4; ++f) {
    if (keys[f] != 0) KeyPadMouse = 0;
  }
  if (mdAll > 0) KeyPadMouse = 2;
  return 0;
}

int MouseIn(float x, float y, float w, float h) { return TouchInside(x, y, w, h) ? 1 : 0; }

int MouseIn_Centered(float cx, float cy, float w, float h) {
  return TouchInside(cx - w * 0.5f, cy - h * 0.5f, w, h) ? 1 : 0;
}

// Compares squared distances, so no square root is needed. A touch exactly r away counts as
// inside.
int MouseIn_Radius(float x, float y, float r) {
  for (int k = 0; k < touch::kCount; ++k) {
    const float* t = ZEMA_Touch + k * touch::kStride;
    float dx = t[touch::kX] - x, dy = t[touch::kY] - y;
    if (t[touch::kDown] == 1 && dx * dx + dy * dy <= r * r) return 1;
  }
  return 0;
}

}  // namespace zema
