// Drawing for the framework: the drawing style, the draw list that every
// screen records into during an update, bitmap-font text, publication of
// the finished list, image slots and the window-mode toggle. Recording never
// touches the graphics module; the render replays the published list
// (world.h). Main thread only.
#pragma once

#include <string_view>

#include "engine/host/text.h"

namespace zema {

inline constexpr float kNoAlpha = -100.0f;     // SetCol: keep the current alpha
inline constexpr float kSameSize = -37171.0f;  // SetSize: second size as the first

int SetCol(float r, float g, float b, float a = kNoAlpha);
int Alpha(float a);
int SetSize(float x, float y = kSameSize);
int SetRot(float angle);
int SetSkew(float x, float y);
int ResetDraw();
int Ink(int colour, float brightness);
int InkRot(float hue, float saturation, float brightness, float unused = 0);
int SetCLSCol(int r, int g, int b, float a);

// Records (in virtual units; positions of images are frame centres).
int DrawImg(int slot, float x, float y, int frame);
int Rect(float x, float y, float w, float h, float hx = 0, float hy = 0);
int Line(float x1, float y1, float x2, float y2);
int Triangle(float x1, float y1, float x2, float y2, float x3, float y3);

// Records the glyphs of a text; returns the final pen x (0 with no font).
// alignX 0 left, 1 centred, 2 right; alignY 1 centres the line on y.
// "\n" written as a backslash and n breaks the line; "¬" followed by a
// letter shows a control icon.
int Text(float x, float y, std::u16string_view text, float alignX = 0, float alignY = 0, float wavePhase = 0,
         float waveHeight = 0);

// Ends the update's drawing: particles, the rate line, publication.
int Buffer();

int FullscreenFlip();
int LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frameCount);
int LoadFont(int slot, const String& name);

// The virtual screen for the current window (fixedWidth 0: the longer side
// is 800 units).
void ComputeVirtualScreen(int fixedWidth);

// The path of an image slot's file inside the data folder.
String ImagePath(int slot, const String& name);

}  // namespace zema
