// The headless test host (see headless_game.h).
#include "tests/support/headless_game.h"

#include "engine/input/keymap.h"

HeadlessGame::HeadlessGame() = default;

HeadlessGame::~HeadlessGame() {
  // Destroys the App this host owns before ForgetApp detaches whatever App is still registered
  // globally.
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
  // The loop's sleep, in milliseconds, is added to the fake clock instead of being waited out.
  // RunUpdates then sees the next update as due.
  now_ += SleepBeforePump() / 1000.0;
  CheckFocus(focused);
  RunUpdates();
}

void HeadlessGame::UpdateGame() {
  // Counts only the updates that can reach a delegate: started, not suspended and with one set.
  // The base update still runs on every call.
  if (Started() && !Suspended() && Delegate()) ++updatesRun_;
  BBGame::UpdateGame();
}

// Reports at most 4 ports. Further entries in joysticks are never polled.
int HeadlessGame::CountJoysticks(bool) { return static_cast<int>(joysticks.size() < 4 ? joysticks.size() : 4); }

bool HeadlessGame::PollJoystick(int port, BBJoystickReading& reading) {
  if (port < 0 || port >= CountJoysticks(false)) return false;
  const FakeJoystick& j = joysticks[port];
  // An unplugged entry keeps its port number but yields no reading.
  if (!j.connected) return false;
  reading = keymap::MapJoystick(j.axes.data(), static_cast<int>(j.axes.size()), j.buttons.data(),
                                static_cast<int>(j.buttons.size()));
  return true;
}

void HeadlessGame::OpenWindow(int w, int h, int flags) {
  width = w;
  height = h;
  lastWindowFlags = flags;
}

int HeadlessGame::SaveState(const String& text) {
  // Each save replaces the whole text and is counted, and it always reports success with 0.
  state = text;
  ++saves;
  return 0;
}
