// Contact sheet of the asset generator: one PNG showing every picture sheet,
// the creatures in colour and in grey, and two mock screens built from the
// sheets, for reviewing the art at a glance. Called by main.cpp on request.
#pragma once

#include <string>
#include <vector>

#include "assets.h"

namespace ag {

// game is the game number, which names the game's folder in the labels.
bool WriteContactSheet(const std::string& path, int game, const std::vector<Sheet>& sheets);

}  // namespace ag
