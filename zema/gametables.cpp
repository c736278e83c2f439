// Game tables: resets, the free-slot search and distance (see gametables.h).
// Called by the game when a game starts and by its rules; main thread.
#include "zema/gametables.h"

#include <algorithm>  // fill_n
#include <cmath>      // sqrt for Dist

#include "zema/globals.h"
#include "zema/particles.h"  // ResetParticles, ResetStars
#include "zema/tables.h"

namespace zema {

int ResetGrid() {
  ClearBytes(grid, sizeof(float) * cell::kClearedFloats);  // 20 MB, nearly all never written
  return 0;
}

int ResetPlrs() {
  std::fill_n(plr, kPlrSize, 0.0f);
  return 0;
}

int ResetObjs() {
  std::fill_n(obj, object::kClearedFloats, 0.0f);
  return 0;
}

int FlushGame(int clearGrid, int clearPlayers, int clearObjects) {
  if (clearGrid == 1) ResetGrid();
  if (clearPlayers == 1) ResetPlrs();
  if (clearObjects == 1) ResetObjs();
  ResetParticles();
  ResetStars();
  ZEMA_EndofGame = 0;
  ZEMA_EndReason = 0;
  return 0;
}

int FreeObj(int count, int stride) {
  for (int i = 0; i <= count; ++i) {
    const long long at = static_cast<long long>(stride) * i;
    if (at < 0 || at >= kObjSize) break;  // past the table: nothing free there
    if (obj[at] == 0) return 10 * i;
  }
  return -1;
}

float Dist(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace zema
