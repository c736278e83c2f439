// The headless test host (see headless_game.h).
#include "tests/support/headless_game.h"

#include "engine/input/input_device.h"
#include "engine/input/keymap.h"

HeadlessGame::HeadlessGame() = default;

HeadlessGame::~HeadlessGame() {
  app_.reset();
  ForgetApp();
}

void HeadlessGame::ForgetApp() {
  if (_app) {
    // An App the test did not own: detach it without destroying.
    delete _delegate;
    _delegate = nullptr;
    _app = nullptr;
  }
}

void HeadlessGame::Update(int n) {
  for (int i = 0; i < n; ++i) UpdateGame();
}

void HeadlessGame::Pass(double frameSeconds) {
  now_ += frameSeconds;
  now_ += SleepBeforePump() / 1000.0;
  CheckFocus(focused);
  RunUpdates();
}

void HeadlessGame::UpdateGame() {
  if (Started() && !Suspended() && Delegate()) ++updatesRun_;
  BBGame::UpdateGame();
}

int HeadlessGame::CountJoysticks(bool) { return static_cast<int>(joysticks.size() < 4 ? joysticks.size() : 4); }

bool HeadlessGame::PollJoystick(int port, float* joyx, float* joyy, float* joyz, bool* buttons) {
  ++joystickPolls;
  if (port < 0 || port >= CountJoysticks(false)) return false;
  const FakeJoystick& j = joysticks[port];
  keymap::MapJoystick(j.axes.data(), static_cast<int>(j.axes.size()), j.buttons.data(),
                      static_cast<int>(j.buttons.size()))
      .CopyTo(joyx, joyy, joyz, buttons);
  return true;
}

void HeadlessGame::ReleaseHeldKeys() {
  InputDevice* input = GetInputDevice();
  if (!input) return;
  // Keyboard keys only, as the desktop host asks the window for them.
  for (int code = key::kMouseMiddle + 1; code < key::kJoyBase; ++code) {
    if (input->KeyDown(code)) KeyEvent(kEventKeyUp, code);
  }
}

void HeadlessGame::SetDeviceWindow(int w, int h, int flags) {
  focusSeen_ = false;
  ReleaseHeldKeys();
  ++glfwGraphicsSeq;
  width = w;
  height = h;
  lastWindowFlags = flags;
}

int HeadlessGame::SaveState(const String& text) {
  state = text;
  ++saves;
  return 0;
}
