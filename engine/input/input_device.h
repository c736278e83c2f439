// The input device: turns the host's input events into the state the game
// polls once per update (keys down and hit, pointer, touches, joysticks,
// typed characters), and the input module functions that read it. Events
// and joystick readings arrive from the host through the delegate, the
// readings just before each update; the delegate calls EndUpdate after every
// update. Main thread only.
#pragma once

#include "engine/host/bbgame.h"  // event numbers, BBJoystickReading
#include "engine/input/keycodes.h"

// One port's sticks, triggers and buttons as last read.
using JoyState = BBJoystickReading;

class InputDevice {
 public:
  static constexpr int kHitQueueLength = 33;
  static constexpr int kCharQueueLength = 32;
  static constexpr int kTouchCount = 32;
  static constexpr int kJoyPorts = BBGame::kJoystickPorts;

  void EndUpdate();  // clears this update's hits and characters

  // A port's new reading: a button that went down is down and hit, one
  // that is up is released; the sticks and triggers are replaced.
  void JoystickEvent(int port, const JoyState& reading);
  void KeyEvent(int event, int code);
  void MouseEvent(int event, int button, float x, float y);
  void TouchEvent(int event, int finger, float x, float y);
  void MotionEvent(int event, int data, float x, float y, float z);

  void PutKeyHit(int code);
  int KeyHit(int code) const;
  bool KeyDown(int code) const;
  float MouseX() const { return mouseX_; }
  float MouseY() const { return mouseY_; }
  float TouchX(int i) const;
  float TouchY(int i) const;
  float JoyX(int index, int port) const;
  float JoyY(int index, int port) const;
  float JoyZ(int index, int port) const;
  float AccelX() const { return accelX_; }
  float AccelY() const { return accelY_; }
  float AccelZ() const { return accelZ_; }
  // The typed characters of this update, oldest first (0 when none left).
  int GetChar();

 private:
  void Down(int code);
  void Up(int code);
  void RecordMouse(float x, float y);
  void RecordTouch(int finger, float x, float y);

  JoyState joyStates_[kJoyPorts];
  bool keyDown_[key::kCount] = {};           // per code: held
  int keyHitPut_ = 0;                        // entries used in keyHitQueue_
  int keyHitQueue_[kHitQueueLength] = {};    // codes hit since the last EndUpdate
  int keyHit_[key::kCount] = {};             // per code: presses since the last EndUpdate
  int charGet_ = 0;                          // read position in charQueue_
  int charPut_ = 0;                          // write position in charQueue_
  int charQueue_[kCharQueueLength] = {};     // characters typed since the last EndUpdate
  float mouseX_ = 0, mouseY_ = 0;            // window pixels
  float touchX_[kTouchCount] = {}, touchY_[kTouchCount] = {};  // entry 0 doubles as the mouse
  float accelX_ = 0, accelY_ = 0, accelZ_ = 0;
};

// --- The input module: reads the device the delegate installed. -----------
void SetInputDevice(InputDevice* device);
InputDevice* GetInputDevice();
int KeyHit(int code);
bool KeyDown(int code);
bool MouseDown(int button);
float MouseX();
float MouseY();
bool TouchDown(int finger);
float TouchX(int finger);
float TouchY(int finger);
bool JoyDown(int slot, int port);
float JoyX(int index, int port);
float JoyY(int index, int port);
float JoyZ(int index, int port);
int GetChar();
