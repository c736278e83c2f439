// The menu backdrop (see backdrop.h). Recorded once per update by the
// screens that use it, on the main thread; nothing here allocates.
#include "zema/backdrop.h"

#include <cmath>  // fmod

#include "engine/host/app/app.h"  // Millisecs
#include "zema/draw.h"
#include "zema/particles.h"  // BGRot
#include "zema/tables.h"

namespace zema {
namespace {

constexpr int kTileFrame = 48;  // image 81: the backdrop tile
constexpr int kTile = 64;       // spacing of the pattern, and the clock's divisor
constexpr int kFirstColumn = -1, kLastColumn = 14;
constexpr int kLastRow = 14;
constexpr float kTileAlpha = 0.2f;

}  // namespace

int MenuBackdrop(int backdrop, TileDrift drift) {
  const int ms = Millisecs();
  const float t = static_cast<float>(ms) / kTile;
  if (backdrop == 0)
    BGRot(t, 1, 0.4f);
  else
    BGRot(t, 0.3f, 1.5f);

  float f;
  if (drift == TileDrift::kWhole) {
    int whole = (ms / kTile) % kTile;
    if (whole < 0) whole += kTile;
    f = static_cast<float>(whole);
  } else {
    f = static_cast<float>(std::fmod(ms / static_cast<double>(kTile), static_cast<double>(kTile)));
    if (f < 0) f += kTile;
  }
  SetCol(255, 255, 255, kTileAlpha);
  for (int i = kFirstColumn; i <= kLastColumn; ++i)
    for (int j = 0; j <= kLastRow; ++j)
      DrawImg(slot::kOptions, static_cast<float>(kTile * i) + f, static_cast<float>(kTile * j) - f, kTileFrame);
  ResetDraw();
  return 0;
}

}  // namespace zema
