// The platform-neutral host: the delegate and its guarded wrappers, the
// update schedule of the main loop, the steps of replacing the window, the
// joystick readings handed to the delegate before each update, files and the
// state file. The GLFW host (glfw_game.h) and the test host (tests/support)
// derive from it and supply the platform's window and joysticks. Main thread
// only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "runtime.h"
#include "text.h"

// Event numbers on the event operations.
enum EngineEvent : int {
  kEventKeyDown = 1,
  kEventKeyUp = 2,
  kEventKeyChar = 3,
  kEventMouseDown = 4,
  kEventMouseUp = 5,
  kEventMouseMove = 6,
  kEventTouchDown = 7,
  kEventTouchUp = 8,
  kEventTouchMove = 9,
  kEventMotionAccel = 10,
};

// One joystick port as the host reads it before an update. A port with no
// joystick (never plugged in, or unplugged since) reads as this record's
// defaults: sticks centred, triggers at rest, every button up.
struct BBJoystickReading {
  float joyx[2] = {};     // [0] left stick, [1] right stick, -1..1 (right = +1)
  float joyy[2] = {};     // -1..1, the sign as the joystick maps give it
  float joyz[2] = {};     // [0] left trigger, [1] right trigger
  bool buttons[32] = {};  // engine button slots 0..31
};

// The application callbacks the host drives. Every operation does nothing
// by default.
class BBGameDelegate {
 public:
  virtual ~BBGameDelegate() = default;
  virtual void StartGame() {}
  virtual void SuspendGame() {}
  virtual void ResumeGame() {}
  virtual void UpdateGame() {}
  virtual void RenderGame() {}
  virtual void KeyEvent(int /*event*/, int /*data*/) {}
  virtual void MouseEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/) {}
  virtual void TouchEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/) {}
  virtual void MotionEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/, float /*z*/) {}
  virtual void DiscardGraphics() {}
  // Every port's reading, ports 0..3 in order, just before each UpdateGame.
  virtual void JoystickEvent(int /*port*/, const BBJoystickReading& /*reading*/) {}
};

struct BBDisplayMode {
  int width = 0;
  int height = 0;
};

// Incremented each time a window is created whose GL context does not share
// the objects of the one before (the first window, or a replacement the
// platform could not make sharing); texture owners compare against it to
// notice that their textures died.
extern int glfwGraphicsSeq;

// Path of the state file, relative to the working directory.
inline constexpr const char* kStateFileName = "./.vornixstate";

class BBGame {
 public:
  BBGame();
  virtual ~BBGame();
  BBGame(const BBGame&) = delete;
  BBGame& operator=(const BBGame&) = delete;

  static BBGame* _game;  // the one host; set by the constructor

  // Window flag bits of SetDeviceWindow.
  static constexpr int kFullscreen = 1;       // on a monitor, at the size asked for
  static constexpr int kResizable = 2;
  static constexpr int kDecorated = 4;        // title bar and border
  static constexpr int kFloating = 8;         // always on top
  static constexpr int kDepthBuffer = 16;     // 32-bit depth buffer (otherwise none)
  static constexpr int kSingleBuffered = 32;  // otherwise double-buffered
  static constexpr int kSecondMonitor = 64;   // full screen on monitor 1 (the last one if fewer)
  // The game's window: 640 x 480 at start and whenever full screen ends.
  static constexpr int kWindowed = kResizable | kDecorated;

  static constexpr int kJoystickPorts = 4;  // engine joystick ports 0..3
  static constexpr int kKeyCodes = 512;     // engine key codes 0..511

  virtual void SetDelegate(BBGameDelegate* delegate);
  virtual BBGameDelegate* Delegate();
  virtual void SetKeyboardEnabled(bool enabled);
  virtual bool KeyboardEnabled();
  virtual void SetUpdateRate(int rate);
  virtual int UpdateRate();
  virtual bool Started();
  virtual bool Suspended();
  virtual int Millisecs();
  virtual void GetDate(int* date, int length);
  virtual int SaveState(const String& text);
  virtual String LoadState();
  virtual String LoadString(const String& path);
  virtual int CountJoysticks(bool update);
  // Reads the joystick on the port into the reading; false (the reading
  // untouched) when the port has no joystick or it cannot be read.
  virtual bool PollJoystick(int port, BBJoystickReading& reading);
  virtual void OpenUrl(const String& url);
  virtual void SetMouseVisible(bool visible);
  virtual int GetDeviceWidth();
  virtual int GetDeviceHeight();
  // Replaces the window: no window is seen focused yet, every key still held
  // is released through KeyEvent, the platform replaces the window and
  // glfwGraphicsSeq counts the new one unless its context kept the old one's
  // textures.
  virtual void SetDeviceWindow(int width, int height, int flags);
  virtual std::vector<BBDisplayMode> GetDisplayModes();
  virtual std::optional<BBDisplayMode> GetDesktopMode();
  virtual void SetSwapInterval(int interval);
  virtual String PathToFilePath(const String& path);
  virtual std::FILE* OpenFile(const String& path, const char* mode);
  virtual std::optional<std::vector<uint8_t>> LoadData(const String& path);
  [[noreturn]] virtual void Die(const ThrowableObject& exception);

  // Guarded wrappers: the only way the host calls the delegate.
  virtual void StartGame();
  virtual void SuspendGame();
  virtual void ResumeGame();
  virtual void UpdateGame();
  virtual void RenderGame();
  virtual void KeyEvent(int event, int data);
  virtual void MouseEvent(int event, int data, float x, float y);
  virtual void TouchEvent(int event, int data, float x, float y);
  virtual void MotionEvent(int event, int data, float x, float y, float z);
  virtual void DiscardGraphics();
  virtual void JoystickEvent(int port, const BBJoystickReading& reading);

  // Reads every joystick port and hands each reading to JoystickEvent; a
  // port whose joystick is missing gets the at-rest reading, so nothing an
  // unplugged joystick held stays held. The UpdateGame wrapper runs it
  // before the delegate's update.
  void PollJoysticks();

  // The clock in seconds (the GLFW clock on the desktop, a fake one in tests).
  virtual double GetTime();

  // -- The main loop's scheduling, shared by every host --------------------
  // Milliseconds to sleep before the event pump (0: none due).
  int SleepBeforePump();
  // The focus check after the event pump.
  void CheckFocus(bool hasFocus);
  // The pass's fixed-step updates: none while suspended, one when the rate
  // is 0, otherwise up to four, dropping the backlog after the fourth.
  void RunUpdates();

  // The folder of the executable, computed on first use.
  const String& AppPath();

 protected:
  // Where AppPath comes from; a test host may point it elsewhere.
  virtual String ComputeAppPath();
  // The platform's part of SetDeviceWindow: destroy the window if there is
  // one, then open one and record its size for GetDeviceWidth/Height.
  virtual void CloseWindow() {}
  virtual void OpenWindow(int /*width*/, int /*height*/, int /*flags*/) {}
  // The whole replacement; true when the new window's GL context shares the
  // old one's objects, so every texture stays valid. By default CloseWindow,
  // then OpenWindow, sharing nothing.
  virtual bool ReplaceWindow(int width, int height, int flags);

  BBGameDelegate* delegate_ = nullptr;  // set by SetDelegate
  bool keyboardEnabled_ = false;        // stored only
  int updateRate_ = 0;                  // updates per second; 0 = one per pass
  bool started_ = false;                // set just before the delegate's StartGame
  bool suspended_ = false;              // between SuspendGame and ResumeGame
  bool focusSeen_ = true;               // cleared on window creation, set when focused
  double updatePeriod_ = 0;             // seconds per update
  double nextUpdate_ = 0;               // clock time of the next update; 0 = no schedule
  String appPath_;                      // folder of the executable, no trailing "/"

 private:
  // Sends key-up for every key, and mouse-up for every mouse button, the
  // delegate last saw go down (their releases would go to the old window).
  void ReleaseHeldKeys();

  static constexpr int kMouseButtons = 3;     // left, right, middle
  bool keyHeld_[kKeyCodes] = {};              // per key code: down at the delegate; written by KeyEvent
  bool mouseHeld_[kMouseButtons] = {};        // per button: down at the delegate; written by MouseEvent
  float mouseX_ = 0, mouseY_ = 0;             // last pointer position passed on, window pixels
};

// Resolves the "vornix://" schemes of an asset path against the executable's
// folder (exposed for tests; BBGame::PathToFilePath uses it).
String ResolveVornixPath(const String& path, const String& appPath);
