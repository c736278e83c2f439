// A scripted player for whole games: it reads the board, the player record
// and the object slots (peeking at the faces, as a test bot may), steers the
// character with one kind of input, turns pairs (now and then a wrong one on
// purpose), shoots the creatures that a mismatch raises, and at the end
// walks into creatures until the lives are gone. Beside it a ledger that
// works out the score from what it sees change in the tables from one update
// to the next, without the game's own score arithmetic.
//
// The input kinds go through the host's guarded wrappers, as a real device
// would: keys (direction keys ramp the stick), a joystick (its stick and
// button, headless only), and a pointer drag (press, then move relative to
// the press point: the pointer pad) with the action on a key.
//
//   bot::KeysInput keys(host, bot::kArrowKeys);
//   bot::Ledger ledger;
//   bot::Bot player(keys, ledger, bot::Plan{});
//   while (zema::ZEMA_GameMode != zema::gamemode::kMenu) {
//     bot::Snapshot before = bot::Snapshot::Take();
//     player.Step();
//     host.UpdateGame();
//     ledger.Observe(before, bot::Snapshot::Take());
//   }
//
// Used by the whole-game tests (bot_test.cpp) and the real-window screenshot
// program (tests/window/play_screens.cpp). Main thread; nothing here
// allocates, so it may run inside an allocation count.
#pragma once

#include <algorithm>  // min, max, clamp
#include <cmath>      // fabs, sqrt

#include "engine/host/bbgame.h"
#include "engine/input/keycodes.h"
#include "zema/globals.h"
#include "zema/tables.h"

namespace bot {

// -- The layout, worked out as the play works it out ---------------------------------

inline float Size() { return static_cast<float>(std::min((zema::jscrh - 48) / 4, zema::jscrw / 4)); }
inline float Scale() { return Size() * 0.0078125f; }
inline float CardX(int c) { return static_cast<float>(zema::jscrw / 2) - 1.5f * Size() + Size() * c; }
inline float CardY(int r) { return static_cast<float>(zema::jscrh / 2) - 1.5f * Size() + Size() * r + 24; }
inline float Reach() { return 0.4f * Size(); }  // a shot hits, a creature touches, within this on both axes
inline float ShotDrop() { return 17 * Scale(); }  // a shot flies this far above the character's point

// -- What one update changed: a copy of the tables the rules write ------------------------

struct Snapshot {
  static constexpr int kCells = zema::cell::kColumns * zema::cell::kRows;
  struct Card {
    float face, turnUp, angle, lift;
  };
  struct Thing {
    float kind, x, y, velX, hitPoints;
  };
  Card cards[kCells];                  // column by column, as the card pass goes
  Thing things[zema::object::kSlots];  // object slots 0..100
  float lives, shotAnim, posX, posY, facing, turnState;

  static Snapshot Take() {
    Snapshot s;
    for (int c = 0; c < zema::cell::kColumns; ++c)
      for (int r = 0; r < zema::cell::kRows; ++r) {
        const float* f = zema::Cell(c, r);
        s.cards[c * zema::cell::kRows + r] = {f[zema::cell::kFace], f[zema::cell::kTurnUp], f[zema::cell::kAngle],
                                              f[zema::cell::kLift]};
      }
    for (int i = 0; i < zema::object::kSlots; ++i) {
      const float* o = zema::Object(i);
      s.things[i] = {o[zema::object::kKind], o[zema::object::kX], o[zema::object::kY], o[zema::object::kVelX],
                     o[zema::object::kHitPoints]};
    }
    const float* p = zema::Player(1);
    s.lives = p[zema::player::kLives];
    s.shotAnim = p[zema::player::kShotAnim];
    s.posX = p[zema::player::kPosX];
    s.posY = p[zema::player::kPosY];
    s.facing = p[zema::player::kFacing];
    s.turnState = p[zema::player::kTurnState];
    return s;
  }
  int Count(float kind) const {
    int n = 0;
    for (const Thing& t : things) n += t.kind == kind ? 1 : 0;
    return n;
  }
  int Creatures() const {
    int n = 0;
    for (const Thing& t : things) n += t.kind > 0 ? 1 : 0;
    return n;
  }
};

// The rules' worth of what the bot saw happen, event by event:
// - a pair resolves on the update after both cards lay fully face up
//   (turnUp 1 at 180 degrees): flying (lift < 0) is a match, lying on the
//   board a mismatch; a match raises the combo and is worth 2 x 150 x combo,
//   a mismatch ends the combo;
// - a shot that was in flight is gone although its next position is still
//   inside the band where shots live: it hit, worth 5. A shot fired in this
//   update (the shooting pose starts at 16) that is nowhere to be seen hit
//   at once;
// - a life gone is a touch, worth nothing.
struct Ledger {
  int matches = 0;
  int mismatches = 0;
  int combo = 0;      // matches in a row, as counted here
  int bestCombo = 0;
  int hits = 0;
  int touches = 0;
  int shotsFired = 0;
  int shotsLost = 0;  // flew off the side
  int boards = 0;     // boards cleared: 8 matches each
  long long score = 0;
  int anomalies = 0;  // changes that fit no rule (a pair of one card, ...)

  long long ScoreEvents() const { return 2LL * matches + hits; }

  void Observe(const Snapshot& before, const Snapshot& after) {
    int matched = 0, turnedBack = 0;
    for (int i = 0; i < Snapshot::kCells; ++i) {
      const Snapshot::Card& b = before.cards[i];
      const Snapshot::Card& a = after.cards[i];
      if (b.turnUp != 1 || b.angle != 180 || a.turnUp != 0) continue;
      if (a.lift < 0)
        ++matched;
      else
        ++turnedBack;
    }
    if (matched == 2 && turnedBack == 0) {
      ++matches;
      ++combo;
      bestCombo = std::max(bestCombo, combo);
      score += 2LL * 150 * combo;
      if (matches % 8 == 0) ++boards;
    } else if (turnedBack == 2 && matched == 0) {
      ++mismatches;
      combo = 0;
    } else if (matched + turnedBack != 0) {
      ++anomalies;
    }

    const float left = -256, right = static_cast<float>(zema::jscrw + 256);
    bool continued[zema::object::kSlots] = {};
    for (int s = 0; s < zema::object::kSlots; ++s) {
      const Snapshot::Thing& b = before.things[s];
      if (b.kind != zema::object::kShot) continue;
      const float next = b.x + b.velX;
      const Snapshot::Thing& a = after.things[s];
      if (a.kind == zema::object::kShot && a.x == next) {
        continued[s] = true;
      } else if (next < left || next > right) {
        ++shotsLost;
      } else {
        ++hits;
        score += 5;
      }
    }
    if (after.shotAnim == 16) {  // the pose starts with a shot fired in this update
      ++shotsFired;
      bool seen = false;
      for (int s = 0; s < zema::object::kSlots; ++s)
        seen = seen || (after.things[s].kind == zema::object::kShot && !continued[s]);
      if (!seen) {
        ++hits;
        score += 5;
      }
    }
    if (after.lives < before.lives) touches += static_cast<int>(before.lives - after.lives);
  }
};

// -- Input kinds ------------------------------------------------------------------------

// One update's wish: move by (dx, dy) virtual units (the input gets as close
// as its device allows), and the action button up or down.
class Input {
 public:
  virtual ~Input() = default;
  virtual void Set(float dx, float dy, bool action) = 0;
  virtual void ReleaseAll() = 0;
  virtual const char* Name() const = 0;
};

struct KeySet {
  int left, right, up, down, action;
  const char* name;
};
inline constexpr KeySet kArrowKeys{key::kLeft, key::kRight, key::kUp, key::kDown, key::kSpace, "arrow keys + Space"};
// Letter keys have the codes of their capitals.
inline constexpr KeySet kWasdKeys{'A', 'D', 'W', 'S', 'Z', "WASD + Z"};

// Direction keys ramp the keyboard's stick by 0.4 per update and let it fall
// back by 0.25 per update once released; a key is let go when the drift of
// the falling ramp alone will carry the character to its target.
class KeysInput : public Input {
 public:
  KeysInput(BBGame& host, const KeySet& keys) : host_(host), keys_(keys) {}
  void Set(float dx, float dy, bool action) override {
    const float* keyboard = zema::ZEMA_Control;  // record 0
    Axis(dx, keyboard[zema::ctl::kStickX], keys_.left, keys_.right, held_[0], held_[1]);
    Axis(dy, keyboard[zema::ctl::kStickY], keys_.up, keys_.down, held_[2], held_[3]);
    Hold(keys_.action, action, held_[4]);
  }
  void ReleaseAll() override { Set(0, 0, false); }
  const char* Name() const override { return keys_.name; }

 private:
  // Units the character still moves once the key is released at ramp v.
  static float Drift(float v) {
    float d = 0;
    for (float a = std::fabs(v) - 0.25f; a > 0; a -= 0.25f) d += 9 * a;
    return d;
  }
  void Axis(float d, float ramp, int negative, int positive, bool& heldNeg, bool& heldPos) {
    const bool sameWay = (d > 0) == (ramp > 0) && ramp != 0;
    const bool go = std::fabs(d) > 1.8f && !(sameWay && std::fabs(d) <= Drift(ramp) + 1.8f);
    Hold(negative, go && d < 0, heldNeg);
    Hold(positive, go && d > 0, heldPos);
  }
  void Hold(int code, bool down, bool& held) {
    if (down == held) return;
    host_.KeyEvent(down ? kEventKeyDown : kEventKeyUp, code);
    held = down;
  }
  BBGame& host_;
  KeySet keys_;
  bool held_[5] = {};
};

// The pointer pad: the left button goes down at the anchor (that update
// only anchors the pad), then the pointer moves off the anchor by up to 64
// units for full deflection; with nothing to do the button is let go. The
// action is a key.
class PointerInput : public Input {
 public:
  PointerInput(BBGame& host, int actionKey, float anchorX = 400, float anchorY = 300)
      : host_(host), action_(actionKey), ax_(anchorX), ay_(anchorY) {}
  void Set(float dx, float dy, bool action) override {
    const bool move = std::fabs(dx) > 0.5f || std::fabs(dy) > 0.5f;
    const float s = zema::ZEMA_Scale;  // window pixels per virtual unit
    if (move && !pressed_) {
      host_.MouseEvent(kEventMouseMove, -1, ax_ * s, ay_ * s);
      host_.MouseEvent(kEventMouseDown, 0, ax_ * s, ay_ * s);
      pressed_ = true;
    } else if (move) {
      // Full speed is 9 units per update; at least 0.35 so the character turns.
      const float gx = Deflection(dx), gy = Deflection(dy);
      host_.MouseEvent(kEventMouseMove, -1, (ax_ + 64 * gx) * s, (ay_ + 64 * gy) * s);
    } else if (pressed_) {
      host_.MouseEvent(kEventMouseUp, 0, ax_ * s, ay_ * s);
      pressed_ = false;
    }
    if (action != actionHeld_) {
      host_.KeyEvent(action ? kEventKeyDown : kEventKeyUp, action_);
      actionHeld_ = action;
    }
  }
  void ReleaseAll() override { Set(0, 0, false); }
  const char* Name() const override { return "pointer drag + Enter"; }

 private:
  static float Deflection(float d) {
    if (std::fabs(d) <= 0.5f) return 0;
    const float g = std::clamp(d / 9, -1.0f, 1.0f);
    return std::fabs(g) < 0.35f ? (g < 0 ? -0.35f : 0.35f) : g;
  }
  BBGame& host_;
  int action_;
  float ax_, ay_;  // the anchor, virtual units
  bool pressed_ = false;
  bool actionHeld_ = false;
};

// The stick's deflection for a wish of d units: in proportion, so the last
// steps before the target are short, never inside the dead zone.
inline float StickFor(float d) {
  if (std::fabs(d) <= 1.5f) return 0;
  const float v = std::min(std::fabs(d) / 12, 1.0f);
  return (d < 0 ? -1.0f : 1.0f) * std::max(v, 0.35f);
}

// -- The player ---------------------------------------------------------------------------

// When the bot plays wrong on purpose. Counts are of the ledger.
struct Plan {
  int firstMismatchAfter = 2;   // on the first board: one mismatch once this many pairs are matched
  int matchesOnNextBoard = 1;   // after the first board: pairs matched before mismatching for good
  int mismatchesShotDown = 2;   // the creatures of the first this many mismatches are shot; later ones are walked into
  float shootingDistance = 200;  // horizontal distance kept to the creature being shot
};

class Bot {
 public:
  Bot(Input& input, const Ledger& ledger, const Plan& plan = {}) : in_(input), ledger_(ledger), plan_(plan) {}

  // Sets the inputs for the next update from the tables as they are now.
  void Step() {
    const float* p = zema::Player(1);
    const float x = p[zema::player::kPosX], y = p[zema::player::kPosY];
    float dx = 0, dy = 0;
    bool action = false;
    if (p[zema::player::kLives] <= 0) {
      // Lying down: nothing to do but wait for the banner.
    } else if (p[zema::player::kTurnState] == zema::player::kCreaturesLoose) {
      const int target = NearestCreature(x, y);
      if (target >= 0 && WalkIntoCreatures()) {
        dx = zema::Object(target)[zema::object::kX] - x;
        dy = zema::Object(target)[zema::object::kY] - y;
      } else if (target >= 0) {
        Hunt(target, x, y, dx, dy, action);
      }
    } else if (p[zema::player::kTurnState] == 2) {
      // Both cards turning up: stand clear of their places, where a
      // mismatch lets its creatures loose.
      float places[4];
      int n = 0;
      for (int c = 0; c < zema::cell::kColumns; ++c)
        for (int r = 0; r < zema::cell::kRows; ++r)
          if (zema::Cell(c, r)[zema::cell::kTurnUp] == 1 && zema::Cell(c, r)[zema::cell::kLift] == 0 && n < 4) {
            places[n++] = CardX(c);
            places[n++] = CardY(r);
          }
      if (Nearest(x, y, places, n / 2) < Reach() + 60) Flee(x, y, places, n / 2, dx, dy);
    } else if (p[zema::player::kTurnState] < 2) {
      int c = 0, r = 0;
      if (NextCard(x, y, c, r)) {
        const float cx = CardX(c), cy = CardY(r) - Size() / 2;  // the point squarely over the card
        dx = cx - x;
        dy = cy - y;
        const float margin = Size() / 2 - 14;
        action = std::fabs(dx) < margin && std::fabs(dy) < margin && !actionDown_;
      }
    }
    Move(dx, dy);
    in_.Set(dx_, dy_, action);
    actionDown_ = action;
  }
  void Stop() { in_.ReleaseAll(); }

 private:
  // Wishes go out limited to a few updates' way (full speed is 9 units).
  void Move(float dx, float dy) {
    dx_ = std::clamp(dx, -24.0f, 24.0f);
    dy_ = std::clamp(dy, -24.0f, 24.0f);
  }

  bool WantMismatch() const {
    if (ledger_.matches < 8) return ledger_.mismatches == 0 && ledger_.matches >= plan_.firstMismatchAfter;
    return ledger_.matches >= 8 + plan_.matchesOnNextBoard;
  }
  bool WalkIntoCreatures() const { return ledger_.mismatches > plan_.mismatchesShotDown; }

  // The card to turn next: the partner of the one already up (or any other
  // face on purpose), else the nearest card lying on the board. A card once
  // chosen stays chosen while it may be turned, so the bot never dithers
  // between two cards at the same distance.
  bool NextCard(float x, float y, int& bestC, int& bestR) {
    float upFace = -1;
    for (int c = 0; c < zema::cell::kColumns; ++c)
      for (int r = 0; r < zema::cell::kRows; ++r) {
        const float* f = zema::Cell(c, r);
        if (f[zema::cell::kTurnUp] == 1 && f[zema::cell::kLift] == 0) upFace = f[zema::cell::kFace];
      }
    const bool wrong = WantMismatch();
    auto fits = [&](int c, int r) {
      const float* f = zema::Cell(c, r);
      if (f[zema::cell::kTurnUp] != 0 || f[zema::cell::kLift] != 0) return false;
      return upFace < 0 || (f[zema::cell::kFace] == upFace) != wrong;
    };
    if (chosenC_ >= 0 && fits(chosenC_, chosenR_)) {
      bestC = chosenC_;
      bestR = chosenR_;
      return true;
    }
    float best = 1e30f;
    chosenC_ = -1;
    for (int c = 0; c < zema::cell::kColumns; ++c)
      for (int r = 0; r < zema::cell::kRows; ++r) {
        if (!fits(c, r)) continue;
        const float ddx = CardX(c) - x, ddy = CardY(r) - Size() / 2 - y;
        const float d = ddx * ddx + ddy * ddy;
        if (d < best) {
          best = d;
          chosenC_ = c;
          chosenR_ = r;
        }
      }
    bestC = chosenC_;
    bestR = chosenR_;
    return chosenC_ >= 0;
  }

  // The distance on the worse axis (a touch is a box) from (x, y) to the
  // nearest threat: the given points, or every creature when there are none.
  static float Nearest(float x, float y, const float* points, int count) {
    float best = 1e30f;
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        best = std::min(best, std::max(std::fabs(points[2 * i] - x), std::fabs(points[2 * i + 1] - y)));
      return best;
    }
    for (int s = 0; s < zema::object::kSlots; ++s) {
      const float* o = zema::Object(s);
      if (o[zema::object::kKind] <= 0) continue;
      best = std::min(best, std::max(std::fabs(o[zema::object::kX] - x), std::fabs(o[zema::object::kY] - y)));
    }
    return best;
  }
  // Of the eight ways and staying put, the one whose place a few updates on
  // (kept on the screen, as the play keeps the character) is farthest from
  // every threat; walls and corners thus never trap the bot.
  static void Flee(float x, float y, const float* points, int count, float& dx, float& dy) {
    const float w = static_cast<float>(zema::jscrw), h = static_cast<float>(zema::jscrh);
    float best = -1;
    for (int k = 0; k < 9; ++k) {
      const float ux = static_cast<float>(k % 3 - 1), uy = static_cast<float>(k / 3 - 1);
      const float scale = ux != 0 && uy != 0 ? 0.7071f : 1.0f;
      const float px = std::clamp(x + 36 * ux * scale, 16.0f, w - 16);
      const float py = std::clamp(y + 36 * uy * scale, 16.0f, h - 16);
      const float d = Nearest(px, py, points, count);
      if (d > best) {
        best = d;
        dx = 9 * ux * scale;
        dy = 9 * uy * scale;
      }
    }
  }

  static int NearestCreature(float x, float y) {
    int best = -1;
    float bestD = 1e30f;
    for (int s = 0; s < zema::object::kSlots; ++s) {
      const float* o = zema::Object(s);
      if (o[zema::object::kKind] <= 0) continue;
      const float ddx = o[zema::object::kX] - x, ddy = o[zema::object::kY] - y;
      if (ddx * ddx + ddy * ddy < bestD) {
        bestD = ddx * ddx + ddy * ddy;
        best = s;
      }
    }
    return best;
  }

  // Keeps level with the creature at the shooting distance on the side the
  // character is on (the other when that side is off the screen), facing it,
  // and fires when it is in line; backs away from any creature that comes
  // close.
  void Hunt(int target, float x, float y, float& dx, float& dy, bool& action) {
    const float* o = zema::Object(target);
    const float cx = o[zema::object::kX], cy = o[zema::object::kY];
    const float w = static_cast<float>(zema::jscrw), h = static_cast<float>(zema::jscrh);

    const float danger = Reach() + 50;
    if (Nearest(x, y, nullptr, 0) < danger) {
      Flee(x, y, nullptr, 0, dx, dy);
      return;
    }

    float side = x >= cx ? 1.0f : -1.0f;
    const float d = plan_.shootingDistance;
    bool crossing = false;  // the way to the shooting place passes the creature
    if (cx + side * d < 24 || cx + side * d > w - 24) {
      side = -side;
      crossing = true;
    }
    const float tx = std::clamp(cx + side * d, 16.0f, w - 16);
    float ty = std::clamp(cy + ShotDrop(), 16.0f, h - 16);
    if (crossing && std::fabs(y - cy) < danger + 20) {
      // Out of its row first, toward the side with more room.
      ty = cy + (cy > h / 2 ? -1.0f : 1.0f) * (danger + 40);
      dx = 0;
      dy = ty - y;
      return;
    }
    if (std::fabs(x - cx) < 0.75f * d) ty = y;  // sideways first, then level with it
    dx = tx - x;
    dy = ty - y;

    // Facing: 1 looks left (toward a creature on the left, side +1).
    const float facing = zema::Player(1)[zema::player::kFacing];
    const bool facesIt = side > 0 ? facing != zema::player::kFacesRight : facing == zema::player::kFacesRight;
    const bool inLine = std::fabs(cy - (y - ShotDrop())) < Reach() - 20;
    const bool inFront = (x - cx) * side > Reach() + 20;
    if (facesIt && inLine && inFront) {
      // Stand and fire (every other update: the button must come up between
      // shots). Not moving sideways keeps the character facing it.
      dx = 0;
      action = !actionDown_;
      return;
    }
    if (!facesIt && std::fabs(dx) < 4) dx = -side * 4;  // a small step toward it turns the character
  }

  Input& in_;
  const Ledger& ledger_;
  Plan plan_;
  float dx_ = 0, dy_ = 0;
  bool actionDown_ = false;
  int chosenC_ = -1, chosenR_ = -1;  // the card being walked to
};

}  // namespace bot
