// The "OnlineScores" answer the game reads: "{"-separated fields, field 0
// "OnlineScores", then per game type b = 1..3 a block of 22 fields from
// field 22(b - 1) + 1: five places of 4 fields each (rank, name, score,
// events; the game reads the name and the score), then 2 closing fields
// (the game type and the number of filled places; the game skips them).
#pragma once

#include <string>

#include "scoreservice/store.h"

namespace scoreservice {

inline constexpr int kFieldsPerPlace = 4;
inline constexpr int kFieldsPerBlock = kPlaces * kFieldsPerPlace + 2;

std::string FormatOnlineScores(const Board& board);

}  // namespace scoreservice
