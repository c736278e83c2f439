// The menu backdrop shared by the options, credits and name-entry screens:
// the cycling background colour and a drifting pattern of faint tiles.
#pragma once

namespace zema {

// How the tile pattern's drift follows the clock.
enum class TileDrift {
  kWhole,   // whole units: (ms div 64) mod 64
  kSmooth,  // the floating-point remainder of ms / 64 by 64
};

// Records the backdrop: the background colour cycling (backdrop 0 warm and
// bright, any other value the softer cycle), then image 81's tile in white
// at alpha 0.2 over the whole screen, drifting up and right. Leaves the
// drawing style reset. Returns 0.
int MenuBackdrop(int backdrop, TileDrift drift = TileDrift::kWhole);

}  // namespace zema
