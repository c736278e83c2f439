// The two brackets of every frame: UpdateWorld at the start of each update
// (rates, function keys, background fade, pointer, controls, music volume)
// and RenderWorld as the whole render (virtual screen, background, base
// matrix, replay of the published draw list). Main thread only.
#pragma once

namespace zema {

int UpdateWorld();
int RenderWorld(int fixedWidth);

}  // namespace zema
