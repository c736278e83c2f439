// Card play: MyGame::Game, one frame of the memory game with its shoot-out.
// Called by the game shell once per update while the game mode is 10 (also
// during the end-of-game banner, when the player has no lives left); main
// thread. All state lives in the framework tables (board cells in grid, the
// player record, object slots 0..100 of obj); what is worked out here is
// thrown away at the end of the frame. Nothing is allocated.
//
// [SECTION] Layout and pictures
// [SECTION] Card pass and reveal
// [SECTION] The character: movement, drawing, firing
// [SECTION] Creatures and shots
// [SECTION] The frame
//
// The action button (control 10, lock kdis entry 1), frame by frame:
//   frame N   : pressed, lock 0, over a lit card -> the card turns, lock := 1
//   frame N+1 : still held, lock 1               -> nothing (no card, no shot)
//   frame N+k : released                         -> lock := 0
// A new board sets the lock too, so a press held across the deal turns nothing.
//
// A card turned up, frame by frame (angle += 8 per frame):
//   frames 1..22 : 8 .. 176, turning
//   frame 23     : 184 clamped to 180, fully up (and on every frame after while up)
//   with both cards fully up: frame 16 of the pair plays the match or mismatch
//   sound (revealTimer 30), frame 31 resolves it (revealTimer above 60)
#include <algorithm>  // min
#include <cmath>      // fabs, sin, trunc
#include <string_view>

#include "engine/graphics/graphics.h"  // D2R
#include "engine/host/random.h"        // Rnd
#include "game/assets.h"               // the effect numbers
#include "game/my_game.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/particles.h"
#include "zema/rng.h"
#include "zema/scores.h"
#include "zema/sound.h"
#include "zema/tables.h"

using namespace zema;

namespace {

// [SECTION] Layout and pictures

// Sprite frames of image slot 1.
constexpr int kStanding = 0;
constexpr int kShooting = 1;
constexpr int kCardBack = 2;
constexpr int kCardFront = 3;
constexpr int kFirstFace = 4;      // face f is sprite f + 4, counted across slots 1 and 2
constexpr int kFramesPerSlot = 16;
constexpr int kShotFrame = 15;     // of slot 2

constexpr float kFullyUp = 180;    // degrees
constexpr float kFlipStep = 8;     // degrees per frame
constexpr float kFaceScale = 0.75f;  // a face on its card, and a creature
constexpr float kShotScale = 0.25f;
constexpr float kHitReach = 0.4f;  // a touch or hit within 0.4 card spacings on both axes
constexpr float kOffScreenY = -400;  // a card above this has flown off
constexpr float kBoardDrop = 24;   // the board sits this far below the screen's centre

// Per frame, from the virtual screen.
struct Layout {
  float size;  // card spacing, virtual units
  float g;     // card scale: the card images are 128 units wide at scale 1
};

Layout MakeLayout() {
  const float size = static_cast<float>(std::min((jscrh - 48) / 4, jscrw / 4));
  return {size, size * 0.0078125f};
}

// Draws face picture f (0..16) at (x, y) in the current style.
void DrawFace(int face, float x, float y) {
  const int n = face + kFirstFace;
  DrawImg(n / kFramesPerSlot + slot::kSprites, x, y, n % kFramesPerSlot);
}

// The decimal digits of v in buf; the text view of them.
std::u16string_view IntText(int v, char16_t (&buf)[12]) {
  char16_t* end = buf + 12;
  char16_t* p = end;
  const bool negative = v < 0;
  long long n = negative ? -static_cast<long long>(v) : v;
  do {
    *--p = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (negative) *--p = u'-';
  return {p, static_cast<size_t>(end - p)};
}

float ActionControl() { return PlayKey(ctl::kAction, kAllRecords); }

// The first free object slot 0..100, or -1.
int FreeSlot() {
  for (int s = 0; s < object::kSlots; ++s)
    if (Object(s)[object::kKind] == object::kFree) return s;
  return -1;
}

// Throws count straight-flying particles at (x, y) with colours lo..hi; the
// draws come in the order speed, direction, colour.
void Burst(int count, float x, float y, float speedBase, float speedRange, int colourLo, int colourHi) {
  for (int i = 0; i < count; ++i) {
    const float speed = speedBase + Rnd() * speedRange;
    const float direction = Rnd() * 360;
    const int colour = Rand(static_cast<float>(colourLo), static_cast<float>(colourHi));
    ThrowParticle(x, y, particle::kStraight, colour, direction, speed);
  }
}

// [SECTION] Card pass and reveal

// A card found fully face up in this frame's pass.
struct OpenCard {
  float* cell;  // its fields in grid
  int x, y;     // drawn centre, truncated
};

// What the card pass found.
struct Pass {
  int matchState = 0;  // 0 none fully up, 1 one seen, 2 a later one had the same face
  float seenFace = 0;
  int open = 0;        // cards fully up
  OpenCard a{}, b{};   // the first two of them in pass order
  int visible = 0;     // cards not flown far above the screen
};

// One cell of the card pass: fly, turn, find fully-up cards, draw, light up
// under the character and turn on the action button.
void CardStep(int c, int r, const Layout& l, float action, Pass& pass) {
  float* cl = Cell(c, r);
  float* p = Player(1);
  float& lift = cl[cell::kLift];
  float& angle = cl[cell::kAngle];

  if (lift < 0) lift = -std::fabs(2 * lift);  // a matched card doubles its height every frame
  const float x = static_cast<float>(jscrw / 2) - 1.5f * l.size + l.size * static_cast<float>(c);
  const float y = static_cast<float>(jscrh / 2) - 1.5f * l.size + l.size * static_cast<float>(r) + kBoardDrop + lift;
  if (y < kOffScreenY) lift = static_cast<float>(-2 * jscrh);  // parked far above; it stops growing
  if (y > kOffScreenY) ++pass.visible;

  if (cl[cell::kTurnUp] == 1) angle += kFlipStep;
  if (cl[cell::kTurnUp] == 0) angle -= kFlipStep;
  float phase = angle - 90;
  if (angle > kFullyUp) {
    angle = kFullyUp;
    phase = 90;
    if (pass.matchState == 0) {
      pass.matchState = 1;
      pass.seenFace = cl[cell::kFace];
    } else if (pass.matchState == 1 && cl[cell::kFace] == pass.seenFace) {
      pass.matchState = 2;
    }
    ++pass.open;
    const OpenCard found{cl, static_cast<int>(x), static_cast<int>(y)};
    if (pass.open == 1) pass.a = found;
    if (pass.open == 2) pass.b = found;
  } else if (angle < 0) {
    angle = 0;
    phase = -90;
  }

  // The card narrows to nothing at 90 degrees and widens again showing its
  // front; the back is drawn mirrored on the way.
  const float q = std::sin(phase * D2R);
  SetSize(q * l.g, l.g);
  DrawImg(slot::kSprites, x, y, q > 0 ? kCardFront : kCardBack);
  if (q > 0) {
    SetSize(q * kFaceScale * l.g, kFaceScale * l.g);
    DrawFace(static_cast<int>(cl[cell::kFace]), x, y);
  }
  SetSize(l.g, l.g);

  // The character's point is over a card from half a card left to half a
  // card right of its centre, and from its centre up to one spacing above.
  const float half = l.size / 2;
  const bool over = std::fabs(p[player::kPosX] - x) < half && std::fabs(p[player::kPosY] + half - y) < half;
  if (over && cl[cell::kTurnUp] == 0 && p[player::kTurnState] < 2 && p[player::kLives] > 0) {
    SetCol(255, 255, 100, 0.5f);
    DrawImg(slot::kSprites, x, y, kCardFront);
    SetCol(255, 255, 255, 1);
    if (action != 0 && kdis[lock::kAction] == 0) {
      PlaySFX(assets::sfx::kTurn);
      cl[cell::kTurnUp] = 1;
      kdis[lock::kAction] = 1;
      p[player::kTurnState] += 1;
    }
  }
}

// Brings a mismatched card's picture to life in the first free slot; with
// none free the creature is not released.
void ReleaseCreature(const OpenCard& card) {
  const int s = FreeSlot();
  if (s < 0) return;
  float* o = Object(s);
  o[object::kKind] = card.cell[cell::kFace] + 1;
  o[object::kX] = static_cast<float>(card.x);
  o[object::kY] = static_cast<float>(card.y);
  o[object::kVelX] = 0;
  o[object::kVelY] = 0;
  o[object::kDir] = 1;
  o[object::kTilt] = 0;
  o[object::kAimTimer] = static_cast<float>(Rand(10, 30));
  o[object::kHitPoints] = static_cast<float>(difficulty::Of(ZEMA_GameType).hitPoints);
}

// Halfway through the reveal the pair's sound plays; at its end a pair
// scores and flies off, or turns back and releases its two creatures.
void Reveal(const Pass& pass) {
  float* p = Player(1);
  float& timer = p[player::kRevealTimer];
  if (std::fabs(timer - 30) < 2) PlaySFX(pass.matchState < 2 ? assets::sfx::kMismatch : assets::sfx::kMatch);
  if (pass.open != 2) return;
  timer += 2;
  if (timer <= 60) return;
  timer = 0;

  if (pass.matchState == 2) {
    float& combo = p[player::kCombo];
    combo += 1;
    if (combo > p[player::kBestCombo]) p[player::kBestCombo] = combo;
    const int points = static_cast<int>(150 * combo);
    Gimme(points, static_cast<float>(pass.a.x), static_cast<float>(pass.a.y), 1);
    Gimme(points, static_cast<float>(pass.b.x), static_cast<float>(pass.b.y), 1);
    for (float* cl : {pass.a.cell, pass.b.cell}) {
      cl[cell::kLift] = -1;
      cl[cell::kTurnUp] = 0;
    }
    p[player::kTurnState] = 0;
  } else {
    p[player::kCombo] = 0;
    ReleaseCreature(pass.a);
    ReleaseCreature(pass.b);
    p[player::kCreatureSpeed] += 0.025f;
    pass.a.cell[cell::kTurnUp] = 0;
    pass.b.cell[cell::kTurnUp] = 0;
    p[player::kTurnState] = player::kCreaturesLoose;
  }
}

// [SECTION] The character: movement, drawing, firing

// Steers with the pointer pad while a pointer is down, else with the
// player's left stick (keys ramp into it); stays on the screen.
void Move() {
  float* p = Player(1);
  if (p[player::kLives] > 0) {
    float sx = mPadx, sy = mPady;
    if (mdAll <= 0) {
      const float* r = ZEMA_Control + (ZEMA_MixControls == 1 ? 1 : 0) * ctl::kStride;
      sx = r[ctl::kStickX];
      sy = r[ctl::kStickY];
    }
    p[player::kPosX] += 9 * sx;
    p[player::kPosY] += 9 * sy;
    if (sx < -0.3f) p[player::kFacing] = player::kFacesLeft;
    if (sx > 0.3f) p[player::kFacing] = player::kFacesRight;
  }
  const float right = static_cast<float>(jscrw - 16), bottom = static_cast<float>(jscrh - 16);
  float& x = p[player::kPosX];
  float& y = p[player::kPosY];
  if (x < 16) x = 16;
  if (x > right) x = right;
  if (y < 16) y = 16;
  if (y > bottom) y = bottom;
}

// Standing or in the shooting pose, mirrored when facing right; lying on its
// side once the lives are gone.
void DrawCharacter(const Layout& l) {
  float* p = Player(1);
  SetSize(p[player::kFacing] == player::kFacesRight ? -l.g : l.g, l.g);
  if (p[player::kShotAnim] > 0) p[player::kShotAnim] -= 1;
  if (p[player::kLives] < 1) {
    SetSize(l.g, l.g);
    p[player::kShotAnim] = 0;
    SetRot(-90);
  }
  DrawImg(slot::kSprites, p[player::kPosX], p[player::kPosY], p[player::kShotAnim] > 0 ? kShooting : kStanding);
  ResetDraw();
}

// While creatures are loose the action button fires a shot from the hand
// the character faces with.
void Fire(const Layout& l, float action) {
  float* p = Player(1);
  if (p[player::kTurnState] != player::kCreaturesLoose || action == 0 || kdis[lock::kAction] != 0 ||
      p[player::kLives] <= 0)
    return;
  kdis[lock::kAction] = 1;
  const int s = FreeSlot();
  if (s < 0) return;
  p[player::kShotAnim] = 16;
  PlaySFX(assets::sfx::kFire);
  float* o = Object(s);
  std::fill_n(o, object::kStride, 0.0f);
  const bool right = p[player::kFacing] == player::kFacesRight;
  o[object::kKind] = object::kShot;
  o[object::kX] = p[player::kPosX] + (right ? 46 : -46) * l.g;
  o[object::kY] = p[player::kPosY] - 17 * l.g;
  o[object::kVelX] = right ? 16.0f : -16.0f;
  o[object::kVelY] = 0;
  o[object::kDir] = right ? -1.0f : 1.0f;
}

// [SECTION] Creatures and shots

// A shot flies, leaves the screen or hits the first creature in reach.
void ShotStep(float* o, const Layout& l) {
  float& x = o[object::kX];
  const float y = o[object::kY];
  x += o[object::kVelX];
  SetSize(kShotScale * l.g * o[object::kDir], kShotScale * l.g);
  SetRot(0);
  DrawImg(slot::kSprites2, x, y, kShotFrame);
  if (x < -256 || x > static_cast<float>(jscrw + 256)) o[object::kKind] = object::kFree;
  if (o[object::kKind] != object::kShot) return;

  const float reach = kHitReach * l.size;
  for (int w = 0; w < object::kSlots; ++w) {
    float* target = Object(w);
    if (target[object::kKind] <= 0) continue;
    if (std::fabs(target[object::kX] - x) >= reach || std::fabs(target[object::kY] - y) >= reach) continue;
    target[object::kHitPoints] -= 1;
    Gimme(5, x, y, 1);
    PlaySFX(assets::sfx::kHit);
    Burst(8, x, y, 2, 3, 1, 9);
    o[object::kKind] = object::kFree;
    return;
  }
}

// A creature is drawn, aims at the character now and then, moves, costs a
// life on touching it and dies with its hit points gone.
void CreatureStep(float* o, const Layout& l) {
  float* p = Player(1);
  float& x = o[object::kX];
  float& y = o[object::kY];
  SetSize(kFaceScale * l.g, kFaceScale * l.g);
  SetRot(o[object::kTilt]);
  DrawFace(static_cast<int>(o[object::kKind]) - 1, x, y);

  o[object::kAimTimer] -= 1;
  if (o[object::kAimTimer] < 0) {  // the draws come in this order, each only when used
    o[object::kAimTimer] = static_cast<float>(Rand(10, 30));
    o[object::kTilt] = Rnd() * 12 - 6;
    if (x > p[player::kPosX]) o[object::kVelX] = -(3 + Rnd() * 3);
    if (x < p[player::kPosX]) o[object::kVelX] = 3 + Rnd() * 3;
    if (y > p[player::kPosY]) o[object::kVelY] = -(3 + Rnd() * 3);
    if (y < p[player::kPosY]) o[object::kVelY] = 3 + Rnd() * 3;
  }
  x += o[object::kVelX] * p[player::kCreatureSpeed];
  y += o[object::kVelY] * p[player::kCreatureSpeed];

  const float reach = kHitReach * l.size;
  if (std::fabs(p[player::kPosX] - x) < reach && std::fabs(p[player::kPosY] - y) < reach && p[player::kLives] > 0) {
    o[object::kHitPoints] = 0;
    Burst(51, p[player::kPosX], p[player::kPosY], 5, 7, 1, 3);
    p[player::kLives] -= 1;
    PlaySFX(assets::sfx::kBump);
  }
  if (o[object::kHitPoints] < 1) {
    o[object::kKind] = object::kFree;
    Burst(17, x, y, 6, 6, 1, 9);
  }
}

// Every slot in order; returns the creatures met.
int ObjectPass(const Layout& l) {
  int creatures = 0;
  for (int s = 0; s < object::kSlots; ++s) {
    float* o = Object(s);
    if (o[object::kKind] == object::kShot) {
      ShotStep(o, l);
    } else if (o[object::kKind] > 0) {
      ++creatures;
      CreatureStep(o, l);
    }
  }
  return creatures;
}

// The combo counters at the top left (not in screenshot mode).
void ComboTexts() {
  const float* p = Player(1);
  ResetDraw();
  SetSize(0.5f, 0.5f);
  if (ZEMA_ScreenshotMode != 0) return;
  char16_t buf[12];
  Text(16, 32, u"Combo", 0, 0);
  Text(16, 56, IntText(static_cast<int>(p[player::kCombo]), buf), 0, 0);
  Text(16, 104, u"Best Combo", 0, 0);
  Text(16, 128, IntText(static_cast<int>(p[player::kBestCombo]), buf), 0, 0);
}

}  // namespace

// [SECTION] The frame

int MyGame::Game() {
  float* p = Player(1);

  SetCLSCol(180, 100, 20, 1);
  ResetDraw();
  SetSize(2, 2);
  DrawImg(slot::kMenu, static_cast<float>(jscrw / 2), static_cast<float>(jscrh / 2), 0);
  ResetDraw();

  const Layout l = MakeLayout();
  SetSize(l.g, l.g);

  const float action = ActionControl();
  Pass pass;
  for (int c = 0; c < cell::kColumns; ++c)
    for (int r = 0; r < cell::kRows; ++r) CardStep(c, r, l, action, pass);
  Reveal(pass);

  if (action == 0) kdis[lock::kAction] = 0;

  Move();
  DrawCharacter(l);
  Fire(l, action);
  const int creatures = ObjectPass(l);

  if (p[player::kTurnState] == player::kCreaturesLoose && creatures == 0) p[player::kTurnState] = 0;
  if (pass.visible == 0) GetLev();
  if (p[player::kLives] < 1) EndGame(endreason::kGameOver);

  ComboTexts();
  ShowScores(1, 1, 0, 0, 0, 0);
  return 0;
}
