// The framework's use of the engine's random generator: seeding (from the
// clock on request) and integer draws.
#pragma once

namespace zema {

inline constexpr int kSeedFromClock = -37171650;

// Stores the seed (or the millisecond clock for kSeedFromClock) in
// ZEMA_Seed and sets the generator to it advanced by 21 steps.
int SeedRnd(int seed);

// One step: floor(lo + rnd * (hi + 0.99 - lo)), an integer lo..hi.
int Rand(float lo, float hi);

}  // namespace zema
