// Particles and background stars: a fixed ring of 250 particles that any
// code can throw (shapes, smoke, number popups), moved and drawn once per
// update by Buffer; the star table; the background colour wheel.
#pragma once

namespace zema {

// Overwrites the next slot of the ring; direction 0 is up, clockwise.
int ThrowParticle(float x, float y, int kind, int colour, float direction, float speed);
int DoParticles();
int ResetParticles();
int ResetStars();
int BGRot(float t, float amount, float level);

}  // namespace zema
