// Dealing boards: what a dealt board holds, the fixed order of the random
// draws that makes a board a function of the clock's millisecond, and the
// action lock a deal leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/host/random.h"
#include "tests/game/play_fixture.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

using Board = std::array<std::array<int, 4>, 4>;  // [column][row] faces

Board Faces() {
  Board b{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) b[c][r] = static_cast<int>(Cell(c, r)[cell::kFace]);
  return b;
}

// The deal worked through by hand from a seed with the generator's own
// formula: 21 steps thrown away, 17 for the deck, 32 for the board.
struct Dealt {
  Board board;
  std::array<int, 18> deck;
  uint32_t state;  // the generator after the deal
};
Dealt DealByHand(int seed) {
  uint32_t s = static_cast<uint32_t>(seed);
  auto rnd = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 21; ++i) rnd();
  std::array<int, 18> deck{};
  for (int i = 0; i < 18; ++i) deck[i] = i;
  for (int i = 0; i <= 16; ++i) std::swap(deck[i], deck[static_cast<int>(std::floor(rnd() * 16.99f))]);
  Board b{};
  for (int p = 1; p <= 8; ++p) b[(p - 1) / 2][(p - 1) % 2] = b[(p - 1) / 2][(p - 1) % 2 + 2] = deck[p];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      int a = static_cast<int>(std::floor(rnd() * 3.99f));
      int bb = static_cast<int>(std::floor(rnd() * 3.99f));
      std::swap(b[c][r], b[a][bb]);
    }
  }
  return {b, deck, s};
}

// Every board holds eight different faces from 0..16, each in exactly two
// cells, and nothing but the face is set on a fresh board.
TEST(Deal, EveryBoardHoldsEightPairsOfDifferentFacesNeverSeventeen) {
  GameHarness h;
  std::array<int, 18> seenOnBoards{};
  for (int deal = 0; deal < 400; ++deal) {
    h.host.AdvanceTime(0.001 * (1 + deal % 7));
    Cell(1, 2)[cell::kAngle] = 99;  // left over from the last board
    Cell(3, 3)[cell::kLift] = -5;
    h.game->GetLev();
    std::array<int, 18> count{};
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        const float* f = Cell(c, r);
        ASSERT_GE(f[cell::kFace], 0);
        ASSERT_LE(f[cell::kFace], 16) << "deal " << deal;
        ++count[static_cast<int>(f[cell::kFace])];
        for (int k = 1; k < cell::kStride; ++k) ASSERT_EQ(f[k], 0) << "cell " << c << "," << r << " field " << k;
      }
    }
    int pairs = 0;
    for (int face = 0; face < 18; ++face) {
      ASSERT_TRUE(count[face] == 0 || count[face] == 2) << "face " << face << " in deal " << deal;
      pairs += count[face] / 2;
      seenOnBoards[face] += count[face];
    }
    ASSERT_EQ(pairs, 8);
  }
  EXPECT_EQ(seenOnBoards[17], 0);
  for (int face = 0; face <= 16; ++face) EXPECT_GT(seenOnBoards[face], 0) << "face " << face << " never dealt";
}

// The board, the deck and the generator afterwards follow from the clock's
// millisecond through the draws in their fixed order.
TEST(Deal, TheDrawsComeInTheirFixedOrder) {
  GameHarness h;
  for (int k = 0; k < 25; ++k) {
    h.host.AdvanceTime(0.037 * k);
    Rnd();  // whatever the generator held before does not matter
    h.game->GetLev();
    ASSERT_EQ(ZEMA_Seed, Millisecs());
    const Dealt want = DealByHand(ZEMA_Seed);
    ASSERT_EQ(Faces(), want.board) << "seed " << ZEMA_Seed;
    for (int i = 0; i < 18; ++i) ASSERT_EQ(Player(1)[player::kDeck + i], want.deck[i]) << "deck entry " << i;
    ASSERT_EQ(Seed, want.state) << "the deal took another number of draws";
  }
}

// The harness clock only moves when told to: two deals in one millisecond
// give the same board, whatever was drawn in between.
TEST(Deal, TwoDealsInOneMillisecondAreTheSame) {
  GameHarness h;
  h.game->GetLev();
  const Board first = Faces();
  for (int i = 0; i < 13; ++i) Rnd();
  h.game->GetLev();
  EXPECT_EQ(Faces(), first);
}

// A press held from before the deal turns no card of the new board; once
// released, the next press does.
TEST(Deal, AHeldActionTurnsNothingUntilReleased) {
  PlayFixture play;
  const CellRef target{2, 1};
  play.StandAway();
  play.HoldAction();
  play.Update(3);  // held over no card: nothing locks it
  ASSERT_EQ(kdis[lock::kAction], 0);

  play.game->GetLev();
  play.StandOver(target);
  play.Update(10);
  EXPECT_EQ(target.Fields()[cell::kTurnUp], 0);
  EXPECT_EQ(play.Me()[player::kTurnState], 0);

  play.ReleaseAction();
  play.Update();
  play.HoldAction();
  play.Update();
  EXPECT_EQ(target.Fields()[cell::kTurnUp], 1);
  EXPECT_EQ(play.Me()[player::kTurnState], 1);
}

}  // namespace
