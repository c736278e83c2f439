// The random module (see random.h).
#include "random.h"

uint32_t Seed = 1234;

float Rnd() {
  Seed = Seed * 1664525u + 1013904223u;
  // Uses the top 24 bits, which a float holds exactly, scaled by 2^-24 into [0, 1).
  return static_cast<float>(Seed >> 8) * (1.0f / 16777216.0f);
}

float Rnd(float range) { return Rnd() * range; }

float Rnd(float low, float high) {
  float r = Rnd();
  return low + r * (high - low);
}
