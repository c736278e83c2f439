// Translation tables of the desktop host: GLFW key codes to engine key codes,
// editing keys to characters, and the joystick axis and button maps. Pure
// functions, so tests can check them without GLFW.
#pragma once

#include "engine/host/bbgame.h"  // BBJoystickReading, what the host hands on

namespace keymap {

// Engine key code for a GLFW key code, or 0 when the key has none.
int TransKey(int glfwKey);

// Character sent after the key-down of an editing key, or 0.
int KeyToChar(int code);

// The six stick/trigger values and 32 buttons of one joystick, computed
// from GLFW's axes and buttons with the five-axis maps (exactly 5 axes and
// 14 buttons) or the general maps. Values with no map entry stay 0.
using JoystickReading = BBJoystickReading;
JoystickReading MapJoystick(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount);

}  // namespace keymap
