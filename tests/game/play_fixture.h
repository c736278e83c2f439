// Card play on the headless host: a game started the way the main menu
// starts one (ZEMA_GameType, then mode 11), and helpers that put the
// character where a test needs it, turn cards, park creatures and find the
// records of the frame's drawing. Shared by the card-play tests and the
// whole-game tests built on them.
//
//   PlayFixture play;                  // loaded, an Easy game running, action lock clear
//   auto [a, b] = play.MatchingPair();
//   play.TurnCard(a);
//   play.TurnCard(b);
//   play.UpdateUntil([&] { return play.Me()[player::kScore] > 0; });
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/input/keycodes.h"
#include "tests/support/game_harness.h"
#include "zema/globals.h"
#include "zema/tables.h"

// A board cell by column and row.
struct CellRef {
  int c = 0;
  int r = 0;
  float* Fields() const { return zema::Cell(c, r); }
  int Face() const { return static_cast<int>(Fields()[zema::cell::kFace]); }
  bool operator==(const CellRef&) const = default;
};

struct PlayFixture : GameHarness {
  static constexpr int kActionKey = key::kSpace;

  // Loads, then starts a game of gameType (0: do not start one).
  explicit PlayFixture(int gameType = zema::difficulty::kEasy) {
    FinishLoading();
    if (gameType != 0) StartGame(gameType);
  }

  // What the difficulty list does, then the start-up update and one play
  // frame with the action button up, which clears the lock of the deal.
  void StartGame(int gameType) {
    zema::ZEMA_GameType = gameType;
    zema::ZEMA_GameMode = zema::gamemode::kStarting;
    Update(2);
  }

  float* Me() const { return zema::Player(1); }

  // -- Layout, as the play works it out ------------------------------------------
  static float Size() { return static_cast<float>(std::min((zema::jscrh - 48) / 4, zema::jscrw / 4)); }
  static float Scale() { return Size() * 0.0078125f; }
  static float CardX(int c) { return static_cast<float>(zema::jscrw / 2) - 1.5f * Size() + Size() * c; }
  static float CardY(int r) { return static_cast<float>(zema::jscrh / 2) - 1.5f * Size() + Size() * r + 24; }

  // -- The character ---------------------------------------------------------------
  // Its point half a spacing above the card's centre: squarely over it.
  void StandOver(CellRef cell) {
    Me()[zema::player::kPosX] = CardX(cell.c);
    Me()[zema::player::kPosY] = CardY(cell.r) - Size() / 2;
  }
  // The bottom-left corner, over no card.
  void StandAway() {
    Me()[zema::player::kPosX] = 16;
    Me()[zema::player::kPosY] = static_cast<float>(zema::jscrh - 16);
  }
  void StandAt(float x, float y) {
    Me()[zema::player::kPosX] = x;
    Me()[zema::player::kPosY] = y;
  }
  void HoldAction() { host.PressKey(kActionKey); }
  void ReleaseAction() { host.ReleaseKey(kActionKey); }
  // Presses the action for one update, then releases it for one update (which
  // clears the lock, so the next press acts).
  void Tap() {
    HoldAction();
    Update();
    ReleaseAction();
    Update();
  }
  // Stands over the card and taps the action: the card turns in the first of
  // the two updates.
  void TurnCard(CellRef cell) {
    StandOver(cell);
    Tap();
  }

  // -- The board ---------------------------------------------------------------------
  static std::vector<CellRef> AllCells() {
    std::vector<CellRef> cells;
    for (int c = 0; c < zema::cell::kColumns; ++c)
      for (int r = 0; r < zema::cell::kRows; ++r) cells.push_back({c, r});
    return cells;
  }
  // The two cells of face f, in pass order (column by column).
  static std::pair<CellRef, CellRef> CellsOf(int face) {
    std::vector<CellRef> found;
    for (CellRef cell : AllCells())
      if (cell.Face() == face) found.push_back(cell);
    EXPECT_EQ(found.size(), 2u) << "face " << face;
    if (found.size() < 2) return {};
    return {found[0], found[1]};
  }
  // A pair that is still on the board, face down and unturned.
  static std::pair<CellRef, CellRef> MatchingPair() {
    for (CellRef cell : AllCells())
      if (cell.Fields()[zema::cell::kLift] == 0 && cell.Fields()[zema::cell::kTurnUp] == 0) return CellsOf(cell.Face());
    ADD_FAILURE() << "no pair left on the board";
    return {};
  }
  // Two cells of different faces still on the board, in pass order.
  static std::pair<CellRef, CellRef> MismatchedPair() {
    std::vector<CellRef> left;
    for (CellRef cell : AllCells())
      if (cell.Fields()[zema::cell::kLift] == 0) left.push_back(cell);
    for (CellRef cell : left)
      if (!left.empty() && cell.Face() != left[0].Face()) return {left[0], cell};
    ADD_FAILURE() << "no two different faces left on the board";
    return {};
  }
  // Turns both cards and runs the reveal to its end (both cards turned back
  // or flying); returns the updates that took after the second press.
  int PlayPair(std::pair<CellRef, CellRef> pair) {
    TurnCard(pair.first);
    TurnCard(pair.second);
    StandAway();
    return UpdateUntil([&] { return pair.second.Fields()[zema::cell::kTurnUp] == 0; });
  }

  // -- Objects -----------------------------------------------------------------------
  // A creature of face f that stays where it is put (it never aims again).
  static void PlaceCreature(int slot, int face, float x, float y, int hitPoints) {
    float* o = zema::Object(slot);
    std::fill_n(o, zema::object::kStride, 0.0f);
    o[zema::object::kKind] = static_cast<float>(face + 1);
    o[zema::object::kX] = x;
    o[zema::object::kY] = y;
    o[zema::object::kDir] = 1;
    o[zema::object::kAimTimer] = 1e6f;
    o[zema::object::kHitPoints] = static_cast<float>(hitPoints);
  }
  static int CountObjects(float kind) {
    int n = 0;
    for (int s = 0; s < zema::object::kSlots; ++s) n += zema::Object(s)[zema::object::kKind] == kind ? 1 : 0;
    return n;
  }
  static int CountParticles(int kind) {
    int n = 0;
    for (int i = 0; i < zema::particle::kCount; ++i)
      n += zema::part[i * zema::particle::kStride + zema::particle::kKind] == kind ? 1 : 0;
    return n;
  }

  // -- Running ---------------------------------------------------------------------------
  // Runs updates until done() holds (at most limit); returns how many ran,
  // or limit + 1 when it never held.
  int UpdateUntil(const std::function<bool()>& done, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      Update();
      if (done()) return n;
    }
    return limit + 1;
  }

  // -- The last update's drawing ---------------------------------------------------------
  // Its records: published, or still in the recording list when it was too
  // short to publish (then the published list is an older frame's).
  std::vector<DrawRecord> Frame(int kind = 0) const { return zema::Sprtup > 0 ? Recording(kind) : Published(kind); }
  // Image records of slot at (x, y), optionally of one frame.
  std::vector<DrawRecord> ImagesAt(int slot, float x, float y, int frame = -1) const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : Frame(zema::rec::kImage))
      if (d.Slot() == slot && std::fabs(d.X() - x) < 0.01f && std::fabs(d.Y() - y) < 0.01f &&
          (frame < 0 || d.Frame() == frame))
        out.push_back(d);
    return out;
  }
  // The highlight over a card: the card front in pale yellow at half alpha.
  bool Lit(CellRef cell) const {
    for (const DrawRecord& d : ImagesAt(zema::slot::kSprites, CardX(cell.c), CardY(cell.r), 3))
      if (d.Red() == 255 && d.Green() == 255 && d.Blue() == 100 && d.Alpha() == 0.5f) return true;
    return false;
  }
};
