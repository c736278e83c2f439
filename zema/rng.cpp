// Seeding and integer draws (see rng.h).
#include "zema/rng.h"

#include <cmath>  // floor

#include "engine/host/app/app.h"
#include "engine/host/random.h"
#include "zema/globals.h"

namespace zema {

int SeedRnd(int seed) {
  ZEMA_Seed = seed == kSeedFromClock ? Millisecs() : seed;
  Seed = static_cast<uint32_t>(ZEMA_Seed);
  for (int i = 0; i < 21; ++i) Rnd();
  return 0;
}

int Rand(float lo, float hi) { return static_cast<int>(std::floor(lo + Rnd() * (hi + 0.99f - lo))); }

}  // namespace zema
