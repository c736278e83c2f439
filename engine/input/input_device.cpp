// The input device and the input module (see input_device.h).
#include "engine/input/input_device.h"

static_assert(key::kCount == BBGame::kKeyCodes, "the host releases held keys by engine key code");

// Raises the code's count and queues the code so EndUpdate resets only what was raised; once
// kHitQueueLength hits are queued in a frame, later ones are dropped, count included, keeping
// queue and counts in step.
void InputDevice::PutKeyHit(int code) {
  if (!key::IsValid(code) || keyHitPut_ >= kHitQueueLength) return;
  ++keyHit_[code];
  keyHitQueue_[keyHitPut_++] = code;
}

int InputDevice::KeyHit(int code) const { return key::IsValid(code) ? keyHit_[code] : 0; }
bool InputDevice::KeyDown(int code) const { return key::IsValid(code) && keyDown_[code]; }

// Held keys collect no further hits from the system's key repeat; the left
// mouse button and touch 0 mirror each other.
void InputDevice::Down(int code) {
  if (!key::IsValid(code) || keyDown_[code]) return;
  keyDown_[code] = true;
  PutKeyHit(code);
  // The mirror is set directly rather than through Down, so it cannot bounce back; a left click
  // marks kMouseLeft and kTouchBase down and queues a hit for each.
  int mirror = code == key::kMouseLeft ? key::kTouchBase : code == key::kTouchBase ? key::kMouseLeft : 0;
  if (mirror) {
    keyDown_[mirror] = true;
    PutKeyHit(mirror);
  }
}

void InputDevice::Up(int code) {
  if (!key::IsValid(code)) return;
  // No held check, so a release without a press only clears the flag; releasing either mirrored
  // code releases both.
  keyDown_[code] = false;
  if (code == key::kMouseLeft) keyDown_[key::kTouchBase] = false;
  if (code == key::kTouchBase) keyDown_[key::kMouseLeft] = false;
}

void InputDevice::KeyEvent(int event, int code) {
  switch (event) {
    case kEventKeyDown: Down(code); break;
    case kEventKeyUp: Up(code); break;
    case kEventKeyChar:
      // For character events code is queued as given for GetChar; past kCharQueueLength in one
      // frame they are dropped.
      if (charPut_ < kCharQueueLength) charQueue_[charPut_++] = code;
      break;
    default: break;
  }
}

void InputDevice::RecordMouse(float x, float y) {
  // The mouse position is touch 0's position too, in step with the button mirroring in Down.
  mouseX_ = touchX_[0] = x;
  mouseY_ = touchY_[0] = y;
}

void InputDevice::RecordTouch(int finger, float x, float y) {
  if (finger < 0 || finger >= kTouchCount) return;
  touchX_[finger] = x;
  touchY_[finger] = y;
  if (finger == 0) {
    mouseX_ = x;
    mouseY_ = y;
  }
}

void InputDevice::MouseEvent(int event, int button, float x, float y) {
  switch (event) {
    case kEventMouseDown:
      // button counts from kMouseLeft, so button 0 is the one mirrored with touch 0.
      Down(key::kMouseLeft + button);
      RecordMouse(x, y);
      break;
    // A release records no position; x and y are ignored.
    case kEventMouseUp: Up(key::kMouseLeft + button); break;
    case kEventMouseMove: RecordMouse(x, y); break;
    default: break;
  }
}

void InputDevice::TouchEvent(int event, int finger, float x, float y) {
  // Checked first so the key code stays inside the touch block.
  if (finger < 0 || finger >= kTouchCount) return;
  switch (event) {
    case kEventTouchDown:
      Down(key::kTouchBase + finger);
      RecordTouch(finger, x, y);
      break;
    case kEventTouchUp: Up(key::kTouchBase + finger); break;
    case kEventTouchMove: RecordTouch(finger, x, y); break;
    default: break;
  }
}

void InputDevice::MotionEvent(int event, int, float x, float y, float z) {
  // Only acceleration is kept; the second argument is ignored.
  if (event != kEventMotionAccel) return;
  accelX_ = x;
  accelY_ = y;
  accelZ_ = z;
}

float InputDevice::TouchX(int i) const { return i >= 0 && i < kTouchCount ? touchX_[i] : 0.0f; }
float InputDevice::TouchY(int i) const { return i >= 0 && i < kTouchCount ? touchY_[i] : 0.0f; }

namespace {
bool ValidStick(int index, int port) { return index >= 0 && index < 2 && port >= 0 && port < InputDevice::kJoyPorts; }
}  // namespace

float InputDevice::JoyX(int index, int port) const { return ValidStick(index, port) ? joyStates_[port].joyx[index] : 0.0f; }
float InputDevice::JoyY(int index, int port) const { return ValidStick(index, port) ? joyStates_[port].joyy[index] : 0.0f; }
float InputDevice::JoyZ(int index, int port) const { return ValidStick(index, port) ? joyStates_[port].joyz[index] : 0.0f; }

// Characters come back in arrival order, and 0 once this frame's are used up; EndUpdate resets
// both indices, so unread ones are lost.
int InputDevice::GetChar() { return charGet_ < charPut_ ? charQueue_[charGet_++] : 0; }

void InputDevice::JoystickEvent(int port, const JoyState& reading) {
  if (port < 0 || port >= kJoyPorts) return;
  joyStates_[port] = reading;
  // Each port owns 32 key codes from kJoyBase, e.g. port 1 button 3 is kJoyBase + 35; a button
  // turning on gets one hit, one staying on none, one off is released.
  for (int b = 0; b < 32; ++b) {
    int code = key::kJoyBase + port * 32 + b;
    if (!reading.buttons[b]) {
      keyDown_[code] = false;
    } else if (!keyDown_[code]) {
      keyDown_[code] = true;
      PutKeyHit(code);
    }
  }
}

void InputDevice::EndUpdate() {
  // Only codes queued this frame are cleared, not the whole table; keyDown_ is untouched so held
  // keys stay held into the next frame.
  for (int i = 0; i < keyHitPut_; ++i) keyHit_[keyHitQueue_[i]] = 0;
  keyHitPut_ = 0;
  charGet_ = 0;
  charPut_ = 0;
}

// ---------------------------------------------------------------------------
// Input module

namespace {
// Read by the module functions below, which give 0, false or 0.0 while it is null; nothing here
// deletes the device.
InputDevice* gDevice = nullptr;
}  // namespace

void SetInputDevice(InputDevice* device) { gDevice = device; }
InputDevice* GetInputDevice() { return gDevice; }
int KeyHit(int code) { return gDevice ? gDevice->KeyHit(code) : 0; }
bool KeyDown(int code) { return gDevice && gDevice->KeyDown(code); }
bool MouseDown(int button) { return KeyDown(key::kMouseLeft + button); }
float MouseX() { return gDevice ? gDevice->MouseX() : 0.0f; }
float MouseY() { return gDevice ? gDevice->MouseY() : 0.0f; }
// The finger range is checked here so an out-of-range finger cannot reach another key's code.
bool TouchDown(int finger) { return finger >= 0 && finger < InputDevice::kTouchCount && KeyDown(key::kTouchBase + finger); }
float TouchX(int finger) { return gDevice ? gDevice->TouchX(finger) : 0.0f; }
float TouchY(int finger) { return gDevice ? gDevice->TouchY(finger) : 0.0f; }
bool JoyDown(int slot, int port) { return KeyDown(key::kJoyBase | (port * 32) | slot); }
float JoyX(int index, int port) { return gDevice ? gDevice->JoyX(index, port) : 0.0f; }
float JoyY(int index, int port) { return gDevice ? gDevice->JoyY(index, port) : 0.0f; }
float JoyZ(int index, int port) { return gDevice ? gDevice->JoyZ(index, port) : 0.0f; }
int GetChar() { return gDevice ? gDevice->GetChar() : 0; }
