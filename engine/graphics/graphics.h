// PLACEHOLDER until the graphics module lands.
#pragma once

#include "engine/graphics/graphics_device.h"

class Image;
void SetGraphicsDevice(gxtkGraphics* device);
gxtkGraphics* GetGraphicsDevice();
void SetFont(Image* font, int firstChar = 32);
void BeginRender();
void EndRender();
