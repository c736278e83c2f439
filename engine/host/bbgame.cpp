// The platform-neutral host (see bbgame.h).
#include "bbgame.h"

#include <cmath>  // trunc for the sleep before the pump

#include "platform.h"

// Default host behaviour that platform hosts build on. Every delegate call goes through a wrapper
// that checks started_/suspended_ and turns an escaping ThrowableObject into Die. The key and
// mouse wrappers record what the delegate saw held, so SetDeviceWindow can release it before the
// window is replaced. SleepBeforePump, CheckFocus and RunUpdates share nextUpdate_ as one
// fixed-step schedule, where 0 means none. The window, clock and joystick defaults do nothing;
// GetTime stays at 0 and every ReplaceWindow counts as unshared, so each SetDeviceWindow bumps
// glfwGraphicsSeq.
int glfwGraphicsSeq = 0;
BBGame* BBGame::_game = nullptr;

BBGame::BBGame() { _game = this; }

BBGame::~BBGame() {
  // Clears the pointer only if this host is still the registered one, so destroying an older host
  // leaves a newer host's registration alone.
  if (_game == this) _game = nullptr;
}

void BBGame::SetDelegate(BBGameDelegate* delegate) { delegate_ = delegate; }
BBGameDelegate* BBGame::Delegate() { return delegate_; }
void BBGame::SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
bool BBGame::KeyboardEnabled() { return keyboardEnabled_; }

void BBGame::SetUpdateRate(int rate) {
  updateRate_ = rate;
  // A rate of 0 leaves updatePeriod_ as it was; RunUpdates never reads it then. Zeroing
  // nextUpdate_ restarts the schedule, and if this runs inside an update, RunUpdates sees the 0
  // and stops.
  if (rate != 0) updatePeriod_ = 1.0 / rate;
  nextUpdate_ = 0;
}

int BBGame::UpdateRate() { return updateRate_; }
bool BBGame::Started() { return started_; }
bool BBGame::Suspended() { return suspended_; }
// Truncates toward zero, e.g. 1.2349 s gives 1234.
int BBGame::Millisecs() { return static_cast<int>(GetTime() * 1000.0); }
double BBGame::GetTime() { return 0.0; }

void BBGame::GetDate(int* date, int length) {
  if (length <= 0) return;
  int now[6];
  platform::LocalTime(now);
  // Writes at most seven entries: six from LocalTime, then a 0. With length 3 only now[0..2] are
  // copied; with length 10, entries 7..9 are left untouched.
  for (int i = 0; i < length && i < 7; ++i) date[i] = i < 6 ? now[i] : 0;
}

int BBGame::CountJoysticks(bool) { return 0; }
bool BBGame::PollJoystick(int, BBJoystickReading&) { return false; }
void BBGame::OpenUrl(const String&) {}
void BBGame::SetMouseVisible(bool) {}
int BBGame::GetDeviceWidth() { return 0; }
int BBGame::GetDeviceHeight() { return 0; }
std::vector<BBDisplayMode> BBGame::GetDisplayModes() { return {}; }
std::optional<BBDisplayMode> BBGame::GetDesktopMode() { return std::nullopt; }
void BBGame::SetSwapInterval(int) {}

// ---------------------------------------------------------------------------
// Files and the state file

String BBGame::ComputeAppPath() { return PathFromSystem(platform::ExecutableFolder()); }

const String& BBGame::AppPath() {
  // Computed once and cached; an empty result is recomputed on every call.
  if (appPath_.empty()) appPath_ = ComputeAppPath();
  return appPath_;
}

String ResolveVornixPath(const String& path, const String& appPath) {
  static const String kScheme = u"vornix:";
  static const String kData = u"vornix://data/";
  static const String kInternal = u"vornix://internal/";
  static const String kExternal = u"vornix://external/";
  if (path.compare(0, kScheme.size(), kScheme) != 0) return path;
  if (path.compare(0, kData.size(), kData) == 0) return appPath + u"/data/" + path.substr(kData.size());
  if (path.compare(0, kInternal.size(), kInternal) == 0)
    return appPath + u"/internal/" + path.substr(kInternal.size());
  if (path.compare(0, kExternal.size(), kExternal) == 0)
    return appPath + u"/external/" + path.substr(kExternal.size());
  return String();
}

String BBGame::PathToFilePath(const String& path) { return ResolveVornixPath(path, AppPath()); }

std::FILE* BBGame::OpenFile(const String& path, const char* mode) {
  String filePath = PathToFilePath(path);
  // An empty result (an unknown vornix scheme or an empty input path) fails here without reaching
  // the platform.
  if (filePath.empty()) return nullptr;
  return platform::OpenFile(PathToSystem(filePath), mode);
}

std::optional<std::vector<uint8_t>> BBGame::LoadData(const String& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + n);
  std::fclose(file);
  return bytes;
}

String BBGame::LoadString(const String& path) {
  auto bytes = LoadData(path);
  // A missing file and an empty file both give an empty String.
  return bytes ? DecodeText(*bytes) : String();
}

// The name does not start with "vornix:", so it passes through ResolveVornixPath unchanged and
// stays relative to the working directory.
String BBGame::LoadState() { return LoadString(FromLatin1(kStateFileName)); }

// The record is written beside the old one and renamed over it, so a crash
// in the middle of a save never leaves a truncated state file.
int BBGame::SaveState(const String& text) {
  String filePath = PathToFilePath(FromLatin1(kStateFileName));
  return platform::ReplaceFile(PathToSystem(filePath), EncodeUnitsUtf8(text));
}

// The exception itself is not inspected; the process always exits with -1.
void BBGame::Die(const ThrowableObject&) {
  bbPrint("Vornix Runtime Error : Uncaught Vornix Exception");
  bbExitProcess(-1);
}

// ---------------------------------------------------------------------------
// Guarded wrappers

#define BB_GUARDED(call)              \
  try {                               \
    call;                             \
  } catch (const ThrowableObject& e) { \
    Die(e);                           \
  }

// started_ is set before the delegate runs, so a StartGame re-entered from the delegate, or any
// later call, returns at once.
void BBGame::StartGame() {
  if (started_) return;
  started_ = true;
  if (delegate_) BB_GUARDED(delegate_->StartGame())
}

void BBGame::SuspendGame() {
  // The guards make suspend and resume alternate, and both are ignored before the game starts.
  if (!started_ || suspended_) return;
  suspended_ = true;
  if (delegate_) BB_GUARDED(delegate_->SuspendGame())
}

void BBGame::ResumeGame() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  if (delegate_) BB_GUARDED(delegate_->ResumeGame())
}

void BBGame::UpdateGame() {
  // Joystick readings reach the delegate through JoystickEvent before its update in the same pass.
  if (!started_ || suspended_ || !delegate_) return;
  PollJoysticks();
  BB_GUARDED(delegate_->UpdateGame())
}

void BBGame::RenderGame() {
  // Unlike UpdateGame, rendering carries on while suspended.
  if (!started_ || !delegate_) return;
  BB_GUARDED(delegate_->RenderGame())
}

void BBGame::KeyEvent(int event, int data) {
  if (!started_ || !delegate_) return;
  // Only key-down and key-up with a code in range change keyHeld_; key-char events carry a
  // character, not a key code, and pass through untracked.
  if (data >= 0 && data < kKeyCodes && (event == kEventKeyDown || event == kEventKeyUp)) {
    keyHeld_[data] = event == kEventKeyDown;
  }
  BB_GUARDED(delegate_->KeyEvent(event, data))
}

void BBGame::MouseEvent(int event, int data, float x, float y) {
  if (!started_ || !delegate_) return;
  if (data >= 0 && data < kMouseButtons && (event == kEventMouseDown || event == kEventMouseUp)) {
    mouseHeld_[data] = event == kEventMouseDown;
  }
  // Every mouse event, moves included, updates the position that ReleaseHeldKeys reports with its
  // releases.
  mouseX_ = x;
  mouseY_ = y;
  BB_GUARDED(delegate_->MouseEvent(event, data, x, y))
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
  if (!started_ || !delegate_) return;
  BB_GUARDED(delegate_->TouchEvent(event, data, x, y))
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
  if (!started_ || !delegate_) return;
  BB_GUARDED(delegate_->MotionEvent(event, data, x, y, z))
}

void BBGame::DiscardGraphics() {
  if (!started_ || !delegate_) return;
  BB_GUARDED(delegate_->DiscardGraphics())
}

void BBGame::JoystickEvent(int port, const BBJoystickReading& reading) {
  if (!started_ || !delegate_) return;
  BB_GUARDED(delegate_->JoystickEvent(port, reading))
}

#undef BB_GUARDED

// ---------------------------------------------------------------------------
// Joysticks

void BBGame::PollJoysticks() {
  for (int port = 0; port < kJoystickPorts; ++port) {
    BBJoystickReading reading;
    // Resetting on failure gives a missing port the at-rest reading, whatever the failed poll left
    // in it.
    if (!PollJoystick(port, reading)) reading = BBJoystickReading();
    JoystickEvent(port, reading);
  }
}

// ---------------------------------------------------------------------------
// Window

void BBGame::SetDeviceWindow(int width, int height, int flags) {
  // Until the new window reports focus, CheckFocus will not suspend the game for that window being
  // unfocused.
  focusSeen_ = false;
  // The releases go through the KeyEvent/MouseEvent wrappers, which clear keyHeld_ and mouseHeld_,
  // so the new window starts with nothing held.
  ReleaseHeldKeys();
  // With the default ReplaceWindow, which always returns false, every call here increments the
  // counter.
  if (!ReplaceWindow(width, height, flags)) ++glfwGraphicsSeq;
}

bool BBGame::ReplaceWindow(int width, int height, int flags) {
  CloseWindow();
  OpenWindow(width, height, flags);
  return false;
}

void BBGame::ReleaseHeldKeys() {
  for (int code = 0; code < kKeyCodes; ++code) {
    if (keyHeld_[code]) KeyEvent(kEventKeyUp, code);
  }
  for (int button = 0; button < kMouseButtons; ++button) {
    if (mouseHeld_[button]) MouseEvent(kEventMouseUp, button, mouseX_, mouseY_);
  }
}

// ---------------------------------------------------------------------------
// Loop scheduling

int BBGame::SleepBeforePump() {
  // No sleep when nothing is scheduled. Otherwise the delay is truncated to whole ms, e.g. next
  // 10.050 and now 10.0423 gives 7 ms.
  if (nextUpdate_ == 0) return 0;
  double delay = nextUpdate_ - GetTime();
  return delay > 0 ? static_cast<int>(delay * 1000.0) : 0;
}

void BBGame::CheckFocus(bool hasFocus) {
  if (hasFocus) {
    focusSeen_ = true;
    if (suspended_) {
      ResumeGame();
      // Clearing the schedule on resume makes RunUpdates restart from the current time, instead of
      // catching up the suspended interval in bursts.
      nextUpdate_ = 0;
    }
  } else if (focusSeen_ && !suspended_) {
    SuspendGame();
    nextUpdate_ = 0;
  }
}

// Frame-by-frame at 60 updates per second (period p):
//   on time      : update, next += p, next > now  -> stop (1 update)
//   200 ms late  : update x4, next still <= now   -> next := 0 (backlog dropped)
//   rate changed : the update set next := 0       -> stop at once
void BBGame::RunUpdates() {
  if (suspended_) return;
  // Rate 0 means exactly one update per pass and no schedule, so SleepBeforePump never sleeps.
  if (updateRate_ == 0) {
    UpdateGame();
    return;
  }
  // The first scheduled pass counts from now.
  if (nextUpdate_ == 0) nextUpdate_ = GetTime();
  // The cap of four bounds the catch-up a slow frame can trigger.
  for (int i = 0; i < 4; ++i) {
    UpdateGame();
    if (nextUpdate_ == 0) return;
    nextUpdate_ += updatePeriod_;
    if (nextUpdate_ > GetTime()) return;
  }
  nextUpdate_ = 0;
}
