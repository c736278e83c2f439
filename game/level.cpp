// Dealing a board: MyGame::GetLev. Called when a game starts (start_end.cpp)
// and by the card play whenever the last card has flown off the screen; main
// thread.
//
// The random draws come in a fixed order, so a board is a function of the
// clock's millisecond alone: 21 discarded by the seeding, 17 for the deck,
// then 32 for the board (two per cell, column draw before row draw).
#include <cmath>    // floor
#include <utility>  // swap

#include "engine/host/random.h"  // Rnd
#include "game/my_game.h"
#include "zema/globals.h"
#include "zema/rng.h"
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr int kShuffled = 17;      // deck entries 0..16 are shuffled; entry 17 stays put and is never dealt
constexpr float kDeckDraw = 16.99f;  // a partner index 0..16
constexpr float kCellDraw = 3.99f;   // a column or row 0..3
constexpr int kPairs = 8;          // deck positions 1..8 are dealt; position 0 is not
constexpr int kPairRows = 2;       // a pair lies in rows r and r + 2 of one column

int Draw(float range) { return static_cast<int>(std::floor(Rnd() * range)); }

}  // namespace

int MyGame::GetLev() {
  SeedRnd(kSeedFromClock);

  float* deck = Player(1) + player::kDeck;
  for (int i = 0; i < player::kDeckSize; ++i) deck[i] = static_cast<float>(i);
  for (int i = 0; i < kShuffled; ++i) std::swap(deck[i], deck[Draw(kDeckDraw)]);

  for (int c = 0; c < cell::kColumns; ++c)
    for (int r = 0; r < cell::kRows; ++r)
      for (int f = 0; f < cell::kStride; ++f) Cell(c, r)[f] = 0;
  for (int p = 1; p <= kPairs; ++p) {
    const int c = (p - 1) / kPairRows;
    const int r = (p - 1) % kPairRows;
    Cell(c, r)[cell::kFace] = deck[p];
    Cell(c, r + kPairRows)[cell::kFace] = deck[p];
  }

  for (int c = 0; c < cell::kColumns; ++c) {
    for (int r = 0; r < cell::kRows; ++r) {
      const int a = Draw(kCellDraw);
      const int b = Draw(kCellDraw);
      std::swap(Cell(c, r)[cell::kFace], Cell(a, b)[cell::kFace]);
    }
  }

  kdis[lock::kAction] = 1;  // a press still held from before turns no card of the new board
  return 0;
}
