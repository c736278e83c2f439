// The desktop host on GLFW 3 (see glfw_game.h).
#include "engine/host/glfw/glfw_game.h"

#include <GLFW/glfw3.h>

#include <cstdio>   // the GLFW error report
#include <cstdlib>  // abort when no window can be made

#include "engine/host/platform.h"
#include "engine/input/keycodes.h"
#include "engine/input/keymap.h"

// Last: Xlib's macros (None, Bool, Status ...) must not reach the headers above.
#include <X11/Xlib.h>  // XSetIOErrorHandler for the loss of the display

// Desktop host on GLFW. The constructor snapshots the primary monitor's video mode, which later
// centres windowed windows and answers GetDesktopMode. Window replacement first tries a context
// sharing the old one's objects; if that fails, it discards graphics and makes an unshared window.
// Static GLFW callbacks translate input through keymap and reach the guarded BBGame wrappers
// through _glfwGame. Run renders, swaps, sleeps, pumps events and runs updates while GLFW does not
// flag the window to close; the close callback clears that flag and sends the close key instead,
// leaving the decision to the game.
BBGlfwGame* BBGlfwGame::_glfwGame = nullptr;

namespace {
// Title of every window MakeWindow creates.
constexpr const char* kWindowTitle = "Quelbrook";

void OnGlfwError(int error, const char* description) {
  // Flushed so the report appears even if the process aborts right after.
  std::printf("GLFW Error: err=%i, msg=%s\n", error, description);
  std::fflush(stdout);
}

// Xlib calls it on the main thread, inside whichever Xlib call found the
// connection dead, and exits itself if it returns; so it never returns.
int OnDisplayLost(Display*) {
  bbPrint(BBGlfwGame::kDisplayLostMessage);
  bbExitProcess(-1);
}
}  // namespace

BBGlfwGame::BBGlfwGame() {
  _glfwGame = this;
  // Without a monitor or video mode, desktopMode_ keeps its initial values.
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
      desktopMode_[0] = mode->width;
      desktopMode_[1] = mode->height;
      desktopMode_[2] = mode->redBits;
      desktopMode_[3] = mode->greenBits;
      desktopMode_[4] = mode->blueBits;
      desktopMode_[5] = mode->refreshRate;
    }
  }
}

// Main calls it before glfwInit, so it also covers the display connection GLFW opens there.
void BBGlfwGame::InstallDisplayLossHandler() { XSetIOErrorHandler(OnDisplayLost); }

double BBGlfwGame::GetTime() { return glfwGetTime(); }
// Truncates to whole milliseconds, e.g. 0.0159 s sleeps 15 ms.
void BBGlfwGame::Sleep(double seconds) { platform::SleepMillis(static_cast<int>(seconds * 1000.0)); }
void BBGlfwGame::OpenUrl(const String& url) { platform::OpenUrl(ToLatin1(url)); }

void BBGlfwGame::SetMouseVisible(bool visible) {
  // Without a window the request is dropped and not remembered; a window made later keeps GLFW's
  // default cursor.
  if (window_) glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void BBGlfwGame::SetSwapInterval(int interval) {
  // Stored even without a window so MakeWindow applies it to the next one; a negative interval is
  // stored but never applied.
  swapInterval_ = interval;
  if (interval >= 0 && window_) glfwSwapInterval(interval);
}

std::vector<BBDisplayMode> BBGlfwGame::GetDisplayModes() {
  std::vector<BBDisplayMode> modes;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  if (!monitor) return modes;
  int count = 0;
  const GLFWvidmode* list = glfwGetVideoModes(monitor, &count);
  for (int i = 0; list && i < count; ++i) {
    // Only 60 Hz or unspecified-rate modes are kept, e.g. 1920x1080 at 60 and 144 Hz yields one
    // entry; a size offered at several bit depths can still appear more than once.
    if (list[i].refreshRate == 0 || list[i].refreshRate == 60) modes.push_back({list[i].width, list[i].height});
  }
  return modes;
}

std::optional<BBDisplayMode> BBGlfwGame::GetDesktopMode() {
  // Always has a value, taken from the constructor's snapshot; later desktop changes are not seen.
  return BBDisplayMode{desktopMode_[0], desktopMode_[1]};
}

// ---------------------------------------------------------------------------
// Joysticks

int BBGlfwGame::CountJoysticks(bool update) {
  // The first call always counts; after that the cached count is returned unless update is true.
  if (!update && joysticksCounted_) return joystickCount_;
  joysticksCounted_ = true;
  joystickCount_ = 0;
  // Packs present GLFW joystick ids into ports in id order, stopping at four. Joysticks at ids 0
  // and 3 become ports 0 and 1.
  for (int joy = GLFW_JOYSTICK_1; joy <= GLFW_JOYSTICK_16 && joystickCount_ < 4; ++joy) {
    if (glfwJoystickPresent(joy)) joystickPorts_[joystickCount_++] = joy;
  }
  return joystickCount_;
}

// An unplugged joystick keeps its port (nothing asks for a re-count); GLFW
// then has no axes or buttons for it and the port reads false.
bool BBGlfwGame::PollJoystick(int port, BBJoystickReading& reading) {
  CountJoysticks(false);
  // Ports past the counted joysticks read false.
  if (port < 0 || port >= joystickCount_) return false;
  int axisCount = 0, buttonCount = 0;
  const float* axes = glfwGetJoystickAxes(joystickPorts_[port], &axisCount);
  const unsigned char* pressed = glfwGetJoystickButtons(joystickPorts_[port], &buttonCount);
  if (!axes || !pressed) return false;
  reading = keymap::MapJoystick(axes, axisCount, pressed, buttonCount);
  return true;
}

// ---------------------------------------------------------------------------
// Window

void BBGlfwGame::CloseWindow() {
  if (!window_) return;
  glfwDestroyWindow(window_);
  window_ = nullptr;
}

void BBGlfwGame::OpenWindow(int width, int height, int flags) {
  // Failing to create the window is fatal.
  if (!MakeWindow(width, height, flags, nullptr)) {
    bbPrint("glfwCreateWindow FAILED!");
    std::abort();
  }
}

bool BBGlfwGame::ReplaceWindow(int width, int height, int flags) {
  GLFWwindow* old = window_;
  if (old) {
    // On success MakeWindow has made the new window current and stored it in window_. The old
    // window is destroyed only afterwards, so the shared objects survive.
    if (MakeWindow(width, height, flags, old)) {
      glfwDestroyWindow(old);
      return true;
    }
    // A failed MakeWindow left window_ null; restoring the old window and its context lets
    // DiscardGraphics work on the context that owns the textures.
    window_ = old;
    glfwMakeContextCurrent(old);
    DiscardGraphics();  // the textures go with this context: their pixels are read back first
  }
  // Reached with no old window or after sharing failed; returning false makes SetDeviceWindow bump
  // glfwGraphicsSeq.
  CloseWindow();
  OpenWindow(width, height, flags);
  return false;
}

bool BBGlfwGame::MakeWindow(int width, int height, int flags, GLFWwindow* share) {
  bool fullscreen = flags & kFullscreen;
  // Hints are reset on each call, so none carry over from the previous window.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, (flags & kDepthBuffer) ? 32 : 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_RESIZABLE, (flags & kResizable) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, (flags & kDecorated) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FLOATING, (flags & kFloating) ? GLFW_TRUE : GLFW_FALSE);
  // Windowed windows are created hidden and shown only after centring, so they never appear at
  // GLFW's default position first.
  glfwWindowHint(GLFW_VISIBLE, fullscreen ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & kSingleBuffered) ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, 0);
  glfwWindowHint(GLFW_REFRESH_RATE, 60);

  GLFWmonitor* monitor = nullptr;
  if (fullscreen) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    int index = (flags & kSecondMonitor) ? 1 : 0;
    // With no monitors the index becomes -1 and monitor stays null, so GLFW makes a plain window.
    // The fullscreen flag still skips centring.
    if (index >= count) index = count - 1;  // one monitor: the primary one
    monitor = (monitors && index >= 0) ? monitors[index] : nullptr;
  }
  window_ = glfwCreateWindow(width, height, kWindowTitle, monitor, share);
  if (!window_) return false;
  // The requested size is recorded; OnWindowSize keeps it current afterwards.
  width_ = width;
  height_ = height;
  if (!fullscreen) {
    // E.g. a 1920x1080 desktop and a 640x480 window give position (640, 300).
    glfwSetWindowPos(window_, (desktopMode_[0] - width) / 2, (desktopMode_[1] - height) / 2);
    glfwShowWindow(window_);
  }

  // The swap interval applies to the current context, so this must come first.
  glfwMakeContextCurrent(window_);
  if (swapInterval_ >= 0) glfwSwapInterval(swapInterval_);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetCharCallback(window_, OnChar);
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursorPos);
  glfwSetWindowCloseCallback(window_, OnWindowClose);
  glfwSetWindowSizeCallback(window_, OnWindowSize);
  return true;
}

// ---------------------------------------------------------------------------
// Callbacks

void BBGlfwGame::OnKey(GLFWwindow*, int glfwKey, int, int action, int) {
  // GLFW keys with no engine code (0) are dropped.
  int code = keymap::TransKey(glfwKey);
  if (!code) return;
  if (action == GLFW_RELEASE) {
    _glfwGame->KeyEvent(kEventKeyUp, code);
  } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    _glfwGame->KeyEvent(kEventKeyDown, code);
    if (int chr = keymap::KeyToChar(code)) _glfwGame->KeyEvent(kEventKeyChar, chr);
  }
}

void BBGlfwGame::OnChar(GLFWwindow*, unsigned int codepoint) {
  _glfwGame->KeyEvent(kEventKeyChar, static_cast<int>(codepoint));
}

void BBGlfwGame::OnMouseButton(GLFWwindow* window, int button, int action, int) {
  // Only the three buttons BBGame tracks (0..2) are passed on.
  if (button < 0 || button > 2) return;
  double x = 0, y = 0;
  // The button callback carries no position, so it is read at event time.
  glfwGetCursorPos(window, &x, &y);
  if (action == GLFW_PRESS) {
    _glfwGame->MouseEvent(kEventMouseDown, button, static_cast<float>(x), static_cast<float>(y));
  } else if (action == GLFW_RELEASE) {
    _glfwGame->MouseEvent(kEventMouseUp, button, static_cast<float>(x), static_cast<float>(y));
  }
}

void BBGlfwGame::OnCursorPos(GLFWwindow*, double x, double y) {
  // Data -1 lies outside the button range, so the MouseEvent wrapper records the position without
  // changing any held state.
  _glfwGame->MouseEvent(kEventMouseMove, -1, static_cast<float>(x), static_cast<float>(y));
}

void BBGlfwGame::OnWindowSize(GLFWwindow*, int width, int height) {
  // Only the size behind GetDeviceWidth/Height changes; the delegate gets no event.
  _glfwGame->width_ = width;
  _glfwGame->height_ = height;
}

void BBGlfwGame::OnWindowClose(GLFWwindow* window) {
  // The close is cancelled and reported as a press and release of key::kClose.
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  _glfwGame->KeyEvent(kEventKeyDown, key::kClose);
  _glfwGame->KeyEvent(kEventKeyUp, key::kClose);
}

// ---------------------------------------------------------------------------
// Main loop

void BBGlfwGame::UpdateEvents() {
  // While suspended the loop blocks until an event arrives, so it does not spin; the focus check
  // still runs after either pump.
  if (suspended_) {
    glfwWaitEvents();
  } else {
    glfwPollEvents();
  }
  CheckFocus(glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0);
}

void BBGlfwGame::Run() {
  // The first window and its context exist before the delegate's StartGame runs.
  SetDeviceWindow(640, 480, kWindowed);
  StartGame();
  while (!glfwWindowShouldClose(window_)) {
    RenderGame();
    glfwSwapBuffers(window_);
    // Sleeps until the next scheduled update is due before pumping events and running updates.
    platform::SleepMillis(SleepBeforePump());
    UpdateEvents();
    RunUpdates();
  }
}

int BBVornixGame::Main(int argc, char** argv, void (*init)(), void (*createApp)()) {
  glfwSetErrorCallback(OnGlfwError);
  InstallDisplayLossHandler();
  if (!glfwInit()) {
    bbPrint("glfwInit failed");
    bbExitProcess(-1);
  }
  // Created once, after glfwInit, and never deleted.
  static BBVornixGame* host = new BBVornixGame();
  try {
    bbStartup(argc, argv);
    init();
    createApp();
    // Without a delegate from createApp, the host terminates GLFW and returns 0 without running.
    if (host->Delegate()) host->Run();
  } catch (const ThrowableObject& e) {
    // GLFW is shut down first because Die exits the process and never returns.
    glfwTerminate();
    host->Die(e);
  }
  glfwTerminate();
  return 0;
}
