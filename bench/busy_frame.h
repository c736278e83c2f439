// The framework core's busy frame, shared by the benchmarks: one update that
// records a full draw list (the playfield, 48 card images, 40 creatures, 60
// rectangles, text until the list is nearly full, a burst of 25 particles)
// through UpdateWorld and Buffer. Needs the image slots loaded (the game's
// loading screen). Main thread.
#pragma once

#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/particles.h"
#include "zema/tables.h"
#include "zema/world.h"

namespace bench {

using namespace zema;

// The drawing of a busy update, in the order a play screen records it.
inline void RecordBusyFrame(int frame) {
  Sprtup = 0;
  ResetDraw();
  UpdateWorld();
  // The playfield and 16 cards turning, 3 times over (cards, their faces, shadows).
  SetSize(2);
  DrawImg(slot::kMenu, static_cast<float>(jscrw / 2), static_cast<float>(jscrh / 2), 0);
  for (int pass = 0; pass < 3; ++pass) {
    for (int c = 0; c < 16; ++c) {
      SetSize(0.8f, 0.8f - 0.01f * ((frame + c) % 40));
      SetRot(static_cast<float>((frame * 3 + c * 7) % 360) * (pass == 2 ? 1.0f : 0.0f));
      DrawImg(slot::kSprites, 220.0f + (c % 4) * 120, 80.0f + (c / 4) * 120, 2 + (c + pass) % 14);
    }
  }
  // Creatures chasing the player, from the second sheet.
  for (int k = 0; k < 40; ++k) {
    SetSize(0.75f);
    SetRot(static_cast<float>((frame + k * 13) % 30) - 15);
    DrawImg(slot::kSprites2, 40.0f + (k * 37) % 720, 40.0f + (k * 53) % 520, k % 5);
  }
  // Panels and bars.
  ResetDraw();
  for (int k = 0; k < 60; ++k) {
    SetCol(20.0f + k, 40, 80, 0.5f);
    Rect(10.0f * k, 580, 8, 12);
  }
  // Text until the list is nearly full (leaving room for the particles).
  ResetDraw();
  SetSize(0.5f);
  int line = 0;
  while (Sprtup < 4700) {
    Text(8, 10.0f + (line % 60) * 10, u"The quick brown fox jumps over the lazy dog 0123456789", 0, 0);
    ++line;
  }
  ResetDraw();
  for (int k = 0; k < 25; ++k) ThrowParticle(400, 300, particle::kStraight, 1 + k % 9, k * 14.4f, 2);
  Buffer();  // particles, then publication
}

}  // namespace bench
