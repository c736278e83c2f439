// Seeding and integer draws over the engine's generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "engine/host/app/app.h"
#include "engine/host/random.h"
#include "tests/support/game_harness.h"
#include "zema/rng.h"

using namespace zema;

namespace {

constexpr uint32_t kMul = 1664525u, kAdd = 1013904223u;

uint32_t Step(uint32_t s) { return s * kMul + kAdd; }

// The state that the next step turns into `next`.
uint32_t StateBefore(uint32_t next) {
  uint32_t inverse = kMul;  // Newton's iteration for the inverse of an odd number mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - kMul * inverse;
  return (next - kAdd) * inverse;
}

// Makes the next Rnd() return r (to 24 bits).
void NextRndIs(double r) { Seed = StateBefore(static_cast<uint32_t>(r * 16777216.0) << 8); }

TEST(SeedRnd, ThrowsAwayTwentyOneSteps) {
  GameHarness h;
  for (int seed : {0, 1, 123456, -5}) {
    SeedRnd(seed);
    uint32_t expected = static_cast<uint32_t>(seed);
    for (int i = 0; i < 21; ++i) expected = Step(expected);
    EXPECT_EQ(ZEMA_Seed, seed);
    EXPECT_EQ(Seed, expected) << "seed " << seed;
  }
}

TEST(SeedRnd, TheClockSeedIsTheMillisecondClock) {
  GameHarness h;
  h.host.AdvanceTime(12.345);
  SeedRnd(kSeedFromClock);
  EXPECT_EQ(ZEMA_Seed, Millisecs());
  uint32_t seed = Seed;
  SeedRnd(Millisecs());  // the same millisecond deals the same numbers
  EXPECT_EQ(Seed, seed);
}

TEST(Rand, IsLoPlusRndTimesTheWidthPlusPointNineNine) {
  GameHarness h;
  struct Case {
    float lo, hi;
    double rnd;
    int expected;
  } cases[] = {
      {10, 30, 0.0, 10},  {10, 30, 0.5, 20},  {10, 30, 0.95, 29}, {10, 30, 0.96, 30},
      {10, 30, 0.99999994, 30}, {1, 9, 0.0, 1}, {1, 9, 0.99999994, 9}, {1, 3, 0.6, 2},
  };
  for (const Case& c : cases) {
    NextRndIs(c.rnd);
    EXPECT_EQ(Rand(c.lo, c.hi), c.expected) << c.lo << ".." << c.hi << " at " << c.rnd;
  }
}

TEST(Rand, ReachesEveryValueAndNothingElse) {
  GameHarness h;
  SeedRnd(2024);
  std::set<int> seen;
  for (int i = 0; i < 3000; ++i) seen.insert(Rand(10, 30));
  std::set<int> all;
  for (int v = 10; v <= 30; ++v) all.insert(v);
  EXPECT_EQ(seen, all);
  seen.clear();
  for (int i = 0; i < 1000; ++i) seen.insert(Rand(1, 9));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
