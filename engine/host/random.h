// The random module (one 32-bit linear congruential generator) and the
// small math module. Rnd is used by the engine and the framework alike.
#pragma once

#include <cstdint>

// Generator state; the framework's SeedRnd writes it directly.
extern uint32_t Seed;

float Rnd();                        // [0, 1) with 24 significant bits
float Rnd(float range);             // Rnd() * range
float Rnd(float low, float high);   // low + Rnd() * (high - low)

inline int Abs(int x) { return x < 0 ? -x : x; }
inline float Abs(float x) { return x < 0 ? -x : x; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
