// Shared between the scene and interface makers of the asset generator.
#pragma once

#include "assets.h"

namespace ag {

// The framework emblem, 1024 x 1024 (common/ZEMALogo.png; icons.png shows it small).
Image Emblem(const Face& face);
// The character standing, facing left, 128 x 128 (the menu's tree scene shows it).
Image DrawHero();

}  // namespace ag
