// The player's settings: their defaults.
#pragma once

namespace zema {

// Writes the default of every settings entry that has one (volumes,
// stick inversion, overscan, frame-rate display); other entries keep
// their values.
int SetDefaults();

}  // namespace zema
