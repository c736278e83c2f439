// PLACEHOLDER until the graphics module lands.
#include "engine/graphics/graphics.h"

namespace {
gxtkGraphics* gDevice = nullptr;
}
void SetGraphicsDevice(gxtkGraphics* device) { gDevice = device; }
gxtkGraphics* GetGraphicsDevice() { return gDevice; }
void SetFont(Image*, int) {}
void BeginRender() {}
void EndRender() {}
