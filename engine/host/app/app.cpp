// App, GameDelegate and the app module (see app.h).
#include "engine/host/app/app.h"

#include <cstdint>
#include <unordered_set>

#include "engine/audio/audio.h"
#include "engine/graphics/graphics.h"
#include "engine/input/input_device.h"

App* _app = nullptr;
GameDelegate* _delegate = nullptr;
int _updateRate = 0;

namespace {
int gDevWidth = 0, gDevHeight = 0;        // last device size seen by this module
std::vector<DisplayMode> gDisplayModes;   // distinct modes, filled at start
DisplayMode gDesktopMode(0, 0);           // filled at start

BBGame& Host() { return *BBGame::_game; }

// The audio module's opener: the delegate's device, made at the first call
// that needs sound (in this game the first update's loads, after the first
// frame is on screen).
gxtkAudio* OpenDelegateAudio() { return _delegate ? _delegate->OpenAudio() : nullptr; }
}  // namespace

App::App() {
  if (_app) bbError("App has already been created");
  _app = this;
  _delegate = new GameDelegate();
  Host().SetDelegate(_delegate);
}

App::~App() {
  if (_app != this) return;
  if (BBGame::_game && BBGame::_game->Delegate() == _delegate) BBGame::_game->SetDelegate(nullptr);
  delete _delegate;
  _delegate = nullptr;
  _app = nullptr;
}

int App::OnClose() { EndApp(); }
int App::OnBack() { EndApp(); }

// ---------------------------------------------------------------------------
// GameDelegate

GameDelegate::GameDelegate() = default;

GameDelegate::~GameDelegate() {
  if (GetInputDevice() == input_.get()) SetInputDevice(nullptr);
  // Without a device of ours, the opener may still be waiting: it goes too.
  if (audio_ ? CurrentAudioDevice() == audio_.get() : !CurrentAudioDevice()) SetAudioDevice(nullptr);
  if (GetGraphicsDevice() == graphics_.get()) SetGraphicsDevice(nullptr);
}

void GameDelegate::StartGame() {
  graphics_ = std::make_unique<gxtkGraphics>();
  SetGraphicsDevice(graphics_.get());
  SetFont(nullptr, 32);
  SetAudioDeviceOpener(OpenDelegateAudio);  // OpenAL starts when first needed
  input_ = std::make_unique<InputDevice>();
  SetInputDevice(input_.get());
  ValidateDeviceWindow();
  EnumDisplayModes();
  _app->OnCreate();
}

gxtkAudio* GameDelegate::OpenAudio() {
  if (!audio_) audio_ = std::make_unique<gxtkAudio>();
  return audio_.get();
}

// Before OpenAL is open nothing plays, so there is nothing to pause.
void GameDelegate::SuspendGame() {
  if (audio_) audio_->Suspend();
}

void GameDelegate::ResumeGame() {
  if (audio_) audio_->Resume();
  _app->OnResume();
}

// The host has handed this update's joystick readings to JoystickEvent.
void GameDelegate::UpdateGame() {
  ValidateDeviceWindow();
  _app->OnUpdate();
  input_->EndUpdate();
}

void GameDelegate::RenderGame() {
  ValidateDeviceWindow();
  int mode = graphics_->BeginRender();
  if (mode != 0) {
    BeginRender();
    if (mode != 2) _app->OnRender();
    EndRender();
  } else {
    _app->OnRender();
  }
  graphics_->EndRender();
}

void GameDelegate::KeyEvent(int event, int data) {
  input_->KeyEvent(event, data);
  if (event != kEventKeyDown) return;
  if (data == key::kBack) _app->OnBack();
  if (data == key::kClose) _app->OnClose();
}

void GameDelegate::MouseEvent(int event, int data, float x, float y) { input_->MouseEvent(event, data, x, y); }
void GameDelegate::TouchEvent(int event, int data, float x, float y) { input_->TouchEvent(event, data, x, y); }
void GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
  input_->MotionEvent(event, data, x, y, z);
}
void GameDelegate::DiscardGraphics() { graphics_->DiscardGraphics(); }
void GameDelegate::JoystickEvent(int port, const BBJoystickReading& reading) { input_->JoystickEvent(port, reading); }

// ---------------------------------------------------------------------------
// App module

void SetUpdateRate(int rate) {
  _updateRate = rate;
  Host().SetUpdateRate(rate);
}

int UpdateRate() { return _updateRate; }
int Millisecs() { return Host().Millisecs(); }
int DeviceWidth() { return gDevWidth; }
int DeviceHeight() { return gDevHeight; }

void SetDeviceWindow(int width, int height, int flags) {
  Host().SetDeviceWindow(width, height, flags);
  gDevWidth = Host().GetDeviceWidth();
  gDevHeight = Host().GetDeviceHeight();
}

void ValidateDeviceWindow() {
  int w = Host().GetDeviceWidth();
  int h = Host().GetDeviceHeight();
  if (w != gDevWidth || h != gDevHeight) {
    gDevWidth = w;
    gDevHeight = h;
  }
}

DisplayMode DesktopMode() { return gDesktopMode; }
const std::vector<DisplayMode>& DisplayModes() { return gDisplayModes; }

void EnumDisplayModes() {
  std::unordered_set<uint32_t> seen;
  gDisplayModes.clear();
  for (const BBDisplayMode& m : Host().GetDisplayModes()) {
    uint32_t modeKey = (static_cast<uint32_t>(m.width) << 16) + static_cast<uint32_t>(m.height);
    if (!seen.insert(modeKey).second) continue;
    gDisplayModes.emplace_back(m.width, m.height);
  }
  auto desktop = Host().GetDesktopMode();
  gDesktopMode = desktop ? DisplayMode(desktop->width, desktop->height) : DisplayMode(gDevWidth, gDevHeight);
}

void GetDate(int* date, int length) { Host().GetDate(date, length); }

std::vector<int> GetDate() {
  std::vector<int> date(7);
  Host().GetDate(date.data(), 7);
  return date;
}

String LoadState() { return Host().LoadState(); }
void SaveState(const String& text) { Host().SaveState(text); }
void OpenUrl(const String& url) { Host().OpenUrl(url); }
void EndApp() { bbError(u""); }
