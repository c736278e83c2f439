// Controls: keyboard, up to four joysticks and the pointer turned into one
// control table (ZEMA_Control) once per update, read by number; the lock
// tables kdis and mdis that make a held button act once; pointer hit tests.
//
// A use of a lock (kdis[n] or mdis[n]) behaves like this, frame by frame:
//   frame N   : control reads 1, lock 0  -> act, lock := 1
//   frame N+1 : control still 1, lock 1  -> nothing (held)
//   frame N+k : control reads 0          -> lock := 0 (ready for the next press)
// LockKeys sets every lock, so the press that changed the screen acts nowhere else.
#pragma once

namespace zema {

inline constexpr int kAllRecords = -2;  // PlayKey: any device
inline constexpr int kKeyboard = -3;    // PlayKey: the keyboard record
inline constexpr int kPlayer = -1;      // the player's record (mixed keyboard + joystick 0)

int DoControls();
float PlayKey(int control, int who);
float ControlX(int who, int stick);
float ControlY(int who, int stick);
int LockKeys();
int MixControls(int on);
int AllowMouseAnalogue(int on);
int GuessControlMethod();
int MouseIn(float x, float y, float w, float h);
int MouseIn_Centered(float cx, float cy, float w, float h);
int MouseIn_Radius(float x, float y, float r);

}  // namespace zema
