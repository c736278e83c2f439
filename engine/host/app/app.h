// The application layer between the host and the game: the App base class,
// the delegate that creates the devices and brackets every update and
// render, and the app module functions through which engine modules and
// the game reach the host. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/host/bbgame.h"

class gxtkGraphics;
class gxtkAudio;
class InputDevice;

// The application. The game derives from it and overrides the four slot
// operations; constructing a second App is a runtime error.
class App {
 public:
  App();
  virtual ~App();  // the process's App lives until exit; tests destroy theirs
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  virtual int OnCreate() { return 0; }
  virtual int OnResume() { return 0; }
  virtual int OnUpdate() { return 0; }
  virtual int OnRender() { return 0; }

  int OnSuspend() { return 0; }
  int OnLoading() { return 0; }
  int OnResize() { return 0; }
  int OnClose();  // EndApp
  int OnBack();   // EndApp
};

class GameDelegate : public BBGameDelegate {
 public:
  GameDelegate();
  ~GameDelegate() override;
  void StartGame() override;
  void SuspendGame() override;
  void ResumeGame() override;
  void UpdateGame() override;
  void RenderGame() override;
  void KeyEvent(int event, int data) override;
  void MouseEvent(int event, int data, float x, float y) override;
  void TouchEvent(int event, int data, float x, float y) override;
  void MotionEvent(int event, int data, float x, float y, float z) override;
  void DiscardGraphics() override;
  void JoystickEvent(int port, const BBJoystickReading& reading) override;

  gxtkGraphics* Graphics() const { return graphics_.get(); }
  gxtkAudio* Audio() const { return audio_.get(); }  // none until OpenAudio
  // Opens OpenAL once (the audio module calls it at the first use of sound).
  gxtkAudio* OpenAudio();
  InputDevice* Input() const { return input_.get(); }

 private:
  std::unique_ptr<gxtkGraphics> graphics_;  // created by StartGame
  std::unique_ptr<gxtkAudio> audio_;        // made by OpenAudio
  std::unique_ptr<InputDevice> input_;
};

class DisplayMode {
 public:
  DisplayMode(int width, int height) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
};

// --- App module ---------------------------------------------------------------
extern App* _app;
extern GameDelegate* _delegate;
extern int _updateRate;

void SetUpdateRate(int rate);
int UpdateRate();
int Millisecs();
int DeviceWidth();
int DeviceHeight();
void SetDeviceWindow(int width, int height, int flags);
// Refreshes DeviceWidth/DeviceHeight from the host.
void ValidateDeviceWindow();
DisplayMode DesktopMode();
const std::vector<DisplayMode>& DisplayModes();
void EnumDisplayModes();
void GetDate(int* date, int length);
std::vector<int> GetDate();
String LoadState();
void SaveState(const String& text);
void OpenUrl(const String& url);
[[noreturn]] void EndApp();
