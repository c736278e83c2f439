// The platform-neutral host: the delegate and its guarded wrappers, the
// update schedule of the main loop, files and the state file. The GLFW host
// (glfw_game.h) and the test host (tests/support) derive from it. Main
// thread only.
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
};

struct BBDisplayMode {
  int width = 0;
  int height = 0;
};

// Incremented each time a window (and with it a GL context) is created;
// texture owners compare against it to notice that their textures died.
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
  virtual bool PollJoystick(int port, float* joyx, float* joyy, float* joyz, bool* buttons);
  virtual void OpenUrl(const String& url);
  virtual void SetMouseVisible(bool visible);
  virtual int GetDeviceWidth();
  virtual int GetDeviceHeight();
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
  // Sends key-up for every held key; hosts call it before a window dies.
  // The desktop host asks GLFW, so the base does nothing.
  virtual void ReleaseHeldKeys() {}

  BBGameDelegate* delegate_ = nullptr;  // set by SetDelegate
  bool keyboardEnabled_ = false;        // stored only
  int updateRate_ = 0;                  // updates per second; 0 = one per pass
  bool started_ = false;                // set just before the delegate's StartGame
  bool suspended_ = false;              // between SuspendGame and ResumeGame
  bool focusSeen_ = true;               // cleared on window creation, set when focused
  double updatePeriod_ = 0;             // seconds per update
  double nextUpdate_ = 0;               // clock time of the next update; 0 = no schedule
  String appPath_;                      // folder of the executable, no trailing "/"
  String internalPath_;                 // appPath_ + "/internal"
};

// Resolves the "vornix://" schemes of an asset path against the executable's
// folder (exposed for tests; BBGame::PathToFilePath uses it).
String ResolveVornixPath(const String& path, const String& appPath);
