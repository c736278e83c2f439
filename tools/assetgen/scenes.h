// Shared between the scene and interface makers of the asset generator.
#pragma once

#include "assets.h"

namespace ag {

// The framework emblem, drawn at 1024 x 1024 and resized to size x size.
Image Emblem(const Face& face, int size);
// The character sheets, for scenes that show the hero.
inline void MakeSpritesForScenes(const Face& face, std::vector<Sheet>& out) { MakeSprites(face, out); }

}  // namespace ag
