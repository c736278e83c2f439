// The desktop host on GLFW 3: the window and its GL context, the clock,
// the main loop, input callbacks, joysticks, display modes and the end of
// the program when the display connection is lost. BBVornixGame adds the
// program entry. Main thread only; GLFW runs the callbacks inside the event
// pump.
#pragma once

#include "engine/host/bbgame.h"

struct GLFWwindow;

class BBGlfwGame : public BBGame {
 public:
  BBGlfwGame();
  static BBGlfwGame* _glfwGame;

  int CountJoysticks(bool update) override;
  bool PollJoystick(int port, BBJoystickReading& reading) override;
  void OpenUrl(const String& url) override;
  void SetMouseVisible(bool visible) override;
  int GetDeviceWidth() override { return width_; }
  int GetDeviceHeight() override { return height_; }
  std::vector<BBDisplayMode> GetDisplayModes() override;
  std::optional<BBDisplayMode> GetDesktopMode() override;
  void SetSwapInterval(int interval) override;
  double GetTime() override;

  void Sleep(double seconds);
  void UpdateEvents();  // pump events, then the focus check
  void Run();
  GLFWwindow* Window() const { return window_; }

  // Ends the process when the X connection breaks (the server stopped, the
  // window was killed): one line on standard output and exit code -1, with
  // no static destructors and nothing saved. Without it Xlib prints its own
  // line and calls exit().
  static void InstallDisplayLossHandler();
  static constexpr const char* kDisplayLostMessage = "Quelbrook: lost the connection to the display";

 protected:
  void CloseWindow() override;
  void OpenWindow(int width, int height, int flags) override;
  // The new window is made with a context that shares the old one's objects,
  // then the old window goes: textures live on. Should GLFW refuse the
  // sharing, the renderer reads its textures back into pixels (the
  // delegate's DiscardGraphics) before the old window goes.
  bool ReplaceWindow(int width, int height, int flags) override;

 private:
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void OnChar(GLFWwindow* window, unsigned int codepoint);
  static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
  static void OnCursorPos(GLFWwindow* window, double x, double y);
  static void OnWindowSize(GLFWwindow* window, int width, int height);
  static void OnWindowClose(GLFWwindow* window);
  // Creates and sets up window_, its context sharing share's objects when
  // share is a window; false (window_ none) when GLFW refuses.
  bool MakeWindow(int width, int height, int flags, GLFWwindow* share);

  int desktopMode_[6] = {};     // width, height, red, green, blue bits, refresh rate
  GLFWwindow* window_ = nullptr;
  int width_ = 0, height_ = 0;  // window size in screen pixels
  int swapInterval_ = 1;        // applied to every new context; < 0 keeps the driver's
  int joystickPorts_[4] = {};   // GLFW joystick number of each engine port
  int joystickCount_ = 0;       // ports in use
  bool joysticksCounted_ = false;
};

class BBVornixGame : public BBGlfwGame {
 public:
  // The program entry: init and createApp are the global initialisation and
  // the creation of the game's App. Returns the process exit code.
  static int Main(int argc, char** argv, void (*init)(), void (*createApp)());
};
