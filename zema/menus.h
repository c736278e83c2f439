// The framework's menu building blocks and screens: an image button, the mode
// switch, one options row, the options screen, the pause menu with its toy,
// and the in-game overlay that pauses and resumes play. Immediate-mode: each
// is called once per update by the game's screens, on the main thread, and
// records its own drawing.
#pragma once

#include <string_view>

#include "engine/host/text.h"  // String, which converts to the label view

namespace zema {

// Draws `frame` of image slot `image` at (x, y) in the current style; returns
// whether a pointer is inside its square hit box (0 for a slot outside 1..99).
int Button(int image, float x, float y, int frame);
// Switches the game mode; a type of 0 or more also sets the game type.
int Goto(int mode, int type);
// One row of the options list centred at y, editing settings entry `setting`;
// returns 1 when the row was activated this frame. The label is a view so a
// frame of the screen allocates nothing (a String converts to it).
int Option(int y, int setting, int row, int icon, std::u16string_view text, int min, int max, int style);
// The options screen, one frame; backdrop 0 or 1 picks the colour cycling.
int Options(int backdrop);
// The pause menu with its paddle-and-ball toy, one frame.
int Pause_Menu();
// The in-game overlay, run every frame of play after the card play: the pause
// toggle, the pause menu, the pause icon and pause by a touch in the corner.
int InGame();

}  // namespace zema
