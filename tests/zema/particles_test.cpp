// Particles: motion, life and the ring.
#include <gtest/gtest.h>

#include "engine/host/random.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"
#include "zema/particles.h"

using namespace zema;

namespace {

// Each test gets a fresh harness, whose member is built before SetUp runs, and starts with an
// empty ring and the font in slot::kFont, so number popups draw their glyphs from it. Sprtup is
// cleared so the recordings hold only this test's records.
class ParticlesTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetParticles();
    ZEMA_Font = slot::kFont;
    ZEMA_ImgD[slot::kFont] = 128;
    Sprtup = 0;
  }
  // Particles live in the flat float array part, kStride floats each; the particle:: constants
  // index a field inside one slot.
  float* Slot(int s) { return part + s * particle::kStride; }
  // Frames until the particle in slot s is freed (at most limit).
  int Lifetime(int s, int limit = 1000) {
    // The count includes the frame on which kind drops to 0, which marks a free slot; a particle
    // still alive after limit frames gives -1.
    for (int frame = 1; frame <= limit; ++frame) {
      Sprtup = 0;
      DoParticles();
      if (Slot(s)[particle::kKind] == 0) return frame;
    }
    return -1;
  }
  GameHarness h_;
};

// kExtra is the number shown, set after the throw, so the first frame draws "150". Upward speed
// starts at -0.02 and reaches -0.35 after 31 frames.
TEST_F(ParticlesTest, APopupRisesFasterUpToItsLimitAndFadesInFiftyFrames) {
  ThrowParticle(400, 300, particle::kNumber, 9, 0, 0);
  int s = ZEMA_Partto;
  Slot(s)[particle::kExtra] = 150;
  DoParticles();
  EXPECT_NEAR(Slot(s)[particle::kVelY], -0.02f, 1e-6);
  auto glyphs = h_.Recording(rec::kImage);
  ASSERT_EQ(glyphs.size(), 3u);  // "150"
  // A glyph's frame is its character code minus 32, the same code the name boxes use.
  EXPECT_EQ(glyphs[0].Frame(), '1' - 32);
  for (int i = 0; i < 30; ++i) DoParticles();
  EXPECT_NEAR(Slot(s)[particle::kVelY], -0.35f, 1e-6);
  // 31 frames have already run, so Lifetime only counts the rest. Life 1 lost at 0.02 a frame
  // lasts 50 frames, and float rounding allows one either way.
  EXPECT_NEAR(Lifetime(s) + 31, 50, 1);  // life 1 at 0.02 per frame, in float steps
}

// One frame of a kind's own motion, with the generator's next two values r1
// and r2 (drawn in this order): smoke rises, slow smoke at half the rate,
// falling shapes gain speed downwards, slowing shapes lose speed.
TEST_F(ParticlesTest, EachKindMovesByItsOwnRule) {
  // Each case gives the expected new velocity from the old one and the two draws, so one loop
  // checks every kind.
  struct Case {
    const char* name;
    int kind;
    float (*vx)(float vx, float r1, float r2);
    float (*vy)(float vy, float r1, float r2);
  } cases[] = {
      {"smoke", particle::kSmoke, [](float v, float, float r2) { return v * (0.95f + r2 * 0.03f); },
       [](float v, float r1, float) { return v - (0.025f + r1 * 0.075f); }},
      {"slow smoke", particle::kSlowSmoke, [](float v, float, float r2) { return v * (0.95f + r2 * 0.03f); },
       [](float v, float r1, float) { return v - (0.0125f + r1 * 0.0375f); }},
      {"falling", particle::kFalling, [](float v, float, float r2) { return v * (0.95f + r2 * 0.03f); },
       [](float v, float r1, float) { return v + 0.1f + r1 * 0.15f; }},
      {"slowing", particle::kSlowing, [](float v, float r1, float) { return v * (0.92f + r1 * 0.04f); },
       [](float v, float, float r2) { return v * (0.92f + r2 * 0.04f); }},
  };
  for (const Case& c : cases) {
    // Several seeds give different r1 and r2, so a formula that ignored a draw or swapped them
    // would fail.
    for (uint32_t seed : {1u, 99999u, 0xdeadbeefu}) {
      ResetParticles();
      ThrowParticle(400, 300, c.kind, 1, 135, 4);  // down and to the right
      float* p = Slot(ZEMA_Partto);
      const float vx = p[particle::kVelX], vy = p[particle::kVelY], y = p[particle::kY];
      // Putting Seed back makes DoParticles draw the same r1 and r2 that were just peeked.
      Seed = seed;
      const float r1 = Rnd(), r2 = Rnd();
      Seed = seed;
      DoParticles();
      EXPECT_NEAR(p[particle::kY], y + vy, 1e-4) << c.name;  // moved by the old velocity first
      EXPECT_NEAR(p[particle::kVelX], c.vx(vx, r1, r2), 1e-5) << c.name << " seed " << seed;
      EXPECT_NEAR(p[particle::kVelY], c.vy(vy, r1, r2), 1e-5) << c.name << " seed " << seed;
    }
  }
}

// An angle of 90 points right, so speed 5 gives velocity (5, 0) and x is 10 after two frames.
// Those two frames are added back to Lifetime's count.
TEST_F(ParticlesTest, KindFourTravelsStraightForAboutSixtySevenFrames) {
  ThrowParticle(0, 300, particle::kStraight, 1, 90, 5);
  int s = ZEMA_Partto;
  EXPECT_FLOAT_EQ(Slot(s)[particle::kVelX], 5);
  EXPECT_NEAR(Slot(s)[particle::kVelY], 0, 1e-5);
  DoParticles();
  DoParticles();
  EXPECT_FLOAT_EQ(Slot(s)[particle::kX], 10);
  int life = Lifetime(s) + 2;
  EXPECT_GE(life, 66);
  EXPECT_LE(life, 68);
}

// The floor, kExtra, is drawn within 16 of the throw height: 84 to 116 for y = 100.
TEST_F(ParticlesTest, KindThreeBouncesOnAFloorNearWhereItWasThrown) {
  for (int i = 0; i < 50; ++i) {
    ThrowParticle(400, 100, particle::kBouncing, 3, 0, 0);
    float floor = Slot(ZEMA_Partto)[particle::kExtra];
    EXPECT_GE(floor, 84);
    EXPECT_LE(floor, 116);
  }
  ResetParticles();
  ThrowParticle(400, 100, particle::kBouncing, 3, 0, 0);
  int s = ZEMA_Partto;
  float floor = Slot(s)[particle::kExtra];
  bool bounced = false;
  for (int i = 0; i < 40 && !bounced; ++i) {
    DoParticles();
    // A bounce shows as a sharp upward velocity, and it happens only once the particle is below
    // its floor.
    if (Slot(s)[particle::kVelY] < -2.4f) {
      bounced = true;
      EXPECT_GT(Slot(s)[particle::kY], floor);
    }
  }
  EXPECT_TRUE(bounced);
}

// After the reset the first throw takes slot 1. The next 249 fill the other slots of the 250, and
// the 251st wraps back onto slot 1.
TEST_F(ParticlesTest, TheRingOverwritesTheOldestAfter250Throws) {
  ThrowParticle(1, 2, particle::kStraight, 1, 0, 0);
  int first = ZEMA_Partto;
  EXPECT_EQ(first, 1);
  for (int i = 0; i < 249; ++i) ThrowParticle(5, 5, particle::kSmoke, 1, 0, 0);
  EXPECT_EQ(Slot(first)[particle::kKind], particle::kStraight);
  ThrowParticle(7, 7, particle::kFalling, 1, 0, 0);
  EXPECT_EQ(ZEMA_Partto, first);
  EXPECT_EQ(Slot(first)[particle::kKind], particle::kFalling);
}

TEST_F(ParticlesTest, ColoursComeFromTheTableWithGreyForUnknown) {
  ThrowParticle(100, 100, particle::kStraight, 0, 0, 0);
  ThrowParticle(100, 100, particle::kStraight, 2, 0, 0);
  DoParticles();
  auto images = h_.Recording(rec::kImage);
  ASSERT_EQ(images.size(), 2u);
  // Colour 0 is drawn at 0.3 of full red and blue (76.5 of 255); records come in throw order.
  EXPECT_FLOAT_EQ(images[0].Red(), 76.5f);
  EXPECT_FLOAT_EQ(images[0].Blue(), 76.5f);
  EXPECT_FLOAT_EQ(images[1].Red(), 255);
  EXPECT_FLOAT_EQ(images[1].Green(), 127.5f);
  EXPECT_EQ(images[0].Slot(), slot::kPartShape);
}

TEST_F(ParticlesTest, ParticlesLeavingTheScreenAreFreed) {
  // Starting 120 past the right edge and moving right, it is freed on its first frame.
  ThrowParticle(static_cast<float>(jscrw + 120), 100, particle::kStraight, 1, 90, 10);
  int s = ZEMA_Partto;
  DoParticles();
  EXPECT_EQ(Slot(s)[particle::kKind], 0);
}

TEST_F(ParticlesTest, BackgroundColourWheel) {
  BGRot(0, 1, 0.4f);
  EXPECT_NEAR(ZEMA_DrawStyle[style::kBgTargetRed], 102, 1e-2);  // 255 * (0.5 + 0.5 + 0.4 - 1)
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgTargetGreen], 0);          // below zero: clamped
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgAlpha], 1);
  // A large third argument saturates red at the upper clamp of 255.
  BGRot(0, 0.3f, 1.5f);
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgTargetRed], 255);
}

}  // namespace
