// Particles and stars (see particles.h).
#include "zema/particles.h"

#include <algorithm>  // clamp, fill_n
#include <cmath>      // sin, cos, fmod

#include "engine/host/app/app.h"
#include "engine/host/random.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/rng.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
// A particle more than this many pixels outside the screen, on any side, is dropped after it is
// drawn.
constexpr float kMargin = 128;

// How a kind looks and how fast it fades.
struct Look {
  int slot;     // image slot (0: the number as text)
  // Smoke's scale is 5 - 4 * life, so it grows from 1 at life 1 to 5 at life 0.
  float scale;  // < 0: smoke, grows as it fades
  // Life starts at 1, so a loss of 0.02 lasts 50 updates and 0.015 about 67.
  float loss;   // life lost per update
};

// Any kind not listed falls back to the full shape at scale 1.
Look LookOf(int kind) {
  switch (kind) {
    case particle::kSmoke: return {slot::kPartSmoke, -1, 0.02f};
    case particle::kSlowSmoke: return {slot::kPartSmoke, -1, 0.01f};
    case particle::kFalling: return {slot::kPartShapeFull, 0.3f, 0.02f};
    case particle::kBouncing: return {slot::kPartShapeFull, 0.3f, 0.02f};
    case particle::kStraight: return {slot::kPartShape, 0.3f, 0.015f};
    case particle::kSlowing: return {slot::kPartShape, 0.5f, 0.015f};
    case particle::kNumber: return {0, 0.3f, 0.02f};
    default: return {slot::kPartShapeFull, 1, 0.02f};
  }
}

// The kind's own motion for one update.
void Move(float* p, int kind, int slotIndex) {
  float& vx = p[particle::kVelX];
  float& vy = p[particle::kVelY];
  switch (kind) {
    case particle::kSmoke:
    case particle::kSlowSmoke: {
      // Slow smoke rises at half the rate of smoke.
      float rise = kind == particle::kSmoke ? 1.0f : 0.5f;
      vy -= (0.025f + Rnd() * 0.075f) * rise;
      vx *= 0.95f + Rnd() * 0.03f;
      // The slot index offsets the phase by 35 degrees per slot, so neighbouring puffs sway out of
      // step.
      p[particle::kX] += 0.3f * std::sin(static_cast<float>(Millisecs() / 24 + 35 * slotIndex) * kDegToRad);
      break;
    }
    case particle::kFalling:
      vy += 0.1f + Rnd() * 0.15f;
      vx *= 0.95f + Rnd() * 0.03f;
      break;
    case particle::kBouncing:
      vy += 0.15f + Rnd() * 0.15f;
      // kExtra holds the floor line set by ThrowParticle; once the particle passes below it, it is
      // kicked upward at 2.5 to 4.
      if (p[particle::kY] > p[particle::kExtra]) vy = -(2.5f + Rnd() * 1.5f);
      vx *= 0.985f + Rnd() * 0.014f;
      break;
    case particle::kSlowing:
      vx *= 0.92f + Rnd() * 0.04f;
      vy *= 0.92f + Rnd() * 0.04f;
      break;
    case particle::kNumber:
      // Number popups speed upward by 0.02 per update, capped at -0.35.
      vy = std::max(vy - 0.02f, -0.35f);
      break;
    default:
      break;
  }
}

}  // namespace

int ThrowParticle(float x, float y, int kind, int colour, float direction, float speed) {
  // The slot index is advanced before writing, so each throw overwrites the slot after the last
  // one used, the oldest in the ring.
  ZEMA_Partto = (ZEMA_Partto + 1) % particle::kCount;
  float* p = part + ZEMA_Partto * particle::kStride;
  p[particle::kKind] = static_cast<float>(kind);
  p[particle::kX] = x;
  p[particle::kY] = y;
  p[particle::kVelX] = std::sin(direction * kDegToRad) * speed;
  // y grows downward, so direction 0 gives (0, -speed) and 90 gives (speed, 0).
  p[particle::kVelY] = -std::cos(direction * kDegToRad) * speed;
  p[particle::kLife] = 1;
  p[particle::kRotation] = Rnd() * 360;
  p[particle::kSpin] = Rnd() * 6 - 3;
  p[particle::kColour] = static_cast<float>(colour);
  // The bounce floor lies within 16 pixels above or below the throw height.
  if (kind == particle::kBouncing) p[particle::kExtra] = y - 16 + Rnd() * 32;
  return 0;
}

int DoParticles() {
  ResetDraw();
  for (int i = 0; i < particle::kCount; ++i) {
    float* p = part + i * particle::kStride;
    // Kind 0 marks a free slot.
    if (p[particle::kKind] <= 0) continue;
    int kind = static_cast<int>(p[particle::kKind]);
    p[particle::kX] += p[particle::kVelX];
    p[particle::kY] += p[particle::kVelY];
    // fmod keeps the rotation within one turn; a negative spin can leave it negative.
    p[particle::kRotation] = std::fmod(p[particle::kRotation] + p[particle::kSpin], 360.0f);
    Move(p, kind, i);

    Look look = LookOf(kind);
    float life = p[particle::kLife];
    // For example, smoke at life 0.5 is drawn at scale 3.
    float scale = look.scale < 0 ? 5 - 4 * life : look.scale;
    Ink(static_cast<int>(p[particle::kColour]), 1);  // the colour index is the ink palette's
    Alpha(life);
    SetSize(scale, scale);
    SetRot(p[particle::kRotation]);
    float x = p[particle::kX] - scrx, y = p[particle::kY] - scry;
    if (kind == particle::kNumber) {
      char16_t digits[16];
      int value = static_cast<int>(p[particle::kExtra]);
      int n = 0;
      // The magnitude is negated in unsigned arithmetic, so the most negative int still yields its
      // digits.
      unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
      do {
        // Digits are filled backward from the end; -42 gives '2', '4', '-' and a view of the last
        // 3 characters.
        digits[15 - n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude && n < 15);
      if (value < 0) digits[15 - n++] = u'-';
      Text(x, y, std::u16string_view(digits + 16 - n, static_cast<size_t>(n)), 1, 1);
    } else {
      DrawImg(look.slot, x, y, i % 16);
    }

    // Life drops after drawing, so each particle first appears at full alpha.
    p[particle::kLife] -= look.loss;
    if (p[particle::kLife] <= 0) {
      p[particle::kLife] = 0;
      p[particle::kKind] = 0;
    }
    // The check uses the screen position just drawn, after this update's motion.
    if (x < -kMargin || y < -kMargin || x > jscrw + kMargin || y > jscrh + kMargin) p[particle::kKind] = 0;
  }
  ResetDraw();
  return 0;
}

int ResetParticles() {
  std::fill_n(part, particle::kClearedFloats, 0.0f);
  return 0;
}

int ResetStars() {
  // Reseeding from the clock gives a new layout on each reset and also restarts the shared Rnd
  // sequence for later callers.
  SeedRnd(kSeedFromClock);
  for (int i = 0; i < star::kCount; ++i) {
    float* s = astar + i * star::kStride;
    s[star::kFrame] = std::floor(Rnd() * 15.99f);
    // Stars spread 128 pixels beyond each screen edge.
    s[star::kX] = Rnd() * (jscrw + 256) - 128;
    s[star::kY] = Rnd() * (jscrh + 256) - 128;
    s[star::kScale] = Rnd() * 0.65f + 0.25f;
    s[star::kRotation] = Rnd() * 360;
    s[star::kSpin] = Rnd() * 4 - 2;
  }
  return 0;
}

int BGRot(float t, float amount, float level) {
  for (int k = 0; k < 3; ++k) {
    // The three channels follow cosines 120 degrees apart; with amount 1, level 1 and t 0, red is
    // 255 and green and blue are about 63.75.
    float channel = 255 * (0.5f * amount * std::cos((t + 120.0f * k) * kDegToRad) + 0.5f + level - 1);
    ZEMA_DrawStyle[style::kBgTargetRed + k] = std::clamp(channel, 0.0f, 255.0f);
  }
  ZEMA_DrawStyle[style::kBgAlpha] = 1;
  return 0;
}

}  // namespace zema
