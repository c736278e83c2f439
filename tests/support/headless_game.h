// The headless test host: the neutral host with a fake clock, scripted
// input, an in-memory state file, fake joysticks and a fake window size.
// Tests create the App on it, run updates and read the framework's tables
// and draw list without a window or a GL context.
//
//   HeadlessGame host;
//   MyGame* game = host.Create<MyGame>();  // registers the App
//   host.Start();                           // devices + OnCreate
//   host.TapKey(key::kSpace);               // press and release before the next update
//   host.Update(10);                        // ten fixed-step updates
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/host/app/app.h"
#include "engine/host/bbgame.h"

class HeadlessGame : public BBGame {
 public:
  HeadlessGame();
  ~HeadlessGame() override;

  // Creates the App (after clearing any App left by an earlier test).
  template <typename T, typename... Args>
  T* Create(Args&&... args) {
    ForgetApp();
    auto app = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = app.get();
    app_ = std::move(app);
    return raw;
  }
  void Start() { StartGame(); }

  // -- Time and the loop ------------------------------------------------------
  double GetTime() override { return now_; }
  void AdvanceTime(double seconds) { now_ += seconds; }
  // Runs n fixed-step updates directly (no scheduling).
  void Update(int n = 1);
  // One pass of the main loop: (render skipped) the frame costs frameSeconds
  // of clock time, the host sleeps until the next update is due, pumps (the
  // focus check with the scripted focus) and runs its 0..4 updates.
  void Pass(double frameSeconds = 0.0);
  void UpdateGame() override;
  int UpdatesRun() const { return updatesRun_; }  // delegate updates so far
  bool focused = true;                             // what the focus check sees

  // -- Input (goes through the host's guarded wrappers) -------------------------
  void PressKey(int code) { KeyEvent(kEventKeyDown, code); }
  void ReleaseKey(int code) { KeyEvent(kEventKeyUp, code); }
  void TapKey(int code) { PressKey(code); ReleaseKey(code); }
  void TypeChar(int character) { KeyEvent(kEventKeyChar, character); }
  void MoveMouse(float x, float y) { MouseEvent(kEventMouseMove, -1, x, y); }
  void PressMouse(int button, float x, float y) { MouseEvent(kEventMouseDown, button, x, y); }
  void ReleaseMouse(int button, float x, float y) { MouseEvent(kEventMouseUp, button, x, y); }

  // -- Joysticks: what GLFW would report, one entry per port (at most 4) --------
  struct FakeJoystick {
    std::vector<float> axes;
    std::vector<unsigned char> buttons;
    bool connected = true;  // false: unplugged, the port kept (GLFW reads fail)
  };
  std::vector<FakeJoystick> joysticks;
  int CountJoysticks(bool update) override;
  bool PollJoystick(int port, BBJoystickReading& reading) override;

  // -- Window and display ---------------------------------------------------------
  int GetDeviceWidth() override { return width; }
  int GetDeviceHeight() override { return height; }
  std::vector<BBDisplayMode> GetDisplayModes() override { return displayModes; }
  std::optional<BBDisplayMode> GetDesktopMode() override { return desktopMode; }
  int width = 640, height = 480;
  int lastWindowFlags = 0;
  std::vector<BBDisplayMode> displayModes;
  std::optional<BBDisplayMode> desktopMode = BBDisplayMode{1920, 1080};

  // -- The state file, in memory ----------------------------------------------------
  int SaveState(const String& text) override;
  String LoadState() override { return state; }
  String state;
  int saves = 0;

  // -- Other services -----------------------------------------------------------------
  void OpenUrl(const String& url) override { openedUrls.push_back(url); }
  std::vector<String> openedUrls;

  // Forgets the App of an earlier test (the real program has exactly one).
  static void ForgetApp();

  // Points "vornix://data/" at another folder than the executable's.
  void SetAppFolder(const String& folder) {
    appFolder = folder;
    appPath_.clear();
  }
  String appFolder;

 protected:
  String ComputeAppPath() override { return appFolder.empty() ? BBGame::ComputeAppPath() : appFolder; }
  // The window is only its size and flags.
  void OpenWindow(int width, int height, int flags) override;

 private:
  double now_ = 1.0;  // the clock starts above 0 (0 means "no schedule" to the loop)
  int updatesRun_ = 0;
  std::unique_ptr<App> app_;
};
