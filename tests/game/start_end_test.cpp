// Starting a game (mode 11), play under the shell's pause rule (mode 10) and
// the return to the menu (mode 1) on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/game/play_fixture.h"
#include "zema/globals.h"
#include "zema/sound.h"
#include "zema/tables.h"

using namespace zema;

namespace {

// Whatever the last game left, a new one starts on clean tables with a
// fresh player of the chosen difficulty, the tune and a dealt board.
TEST(Start, AGameStartsCleanWithThePlayerOfItsDifficulty) {
  struct Row {
    int gameType;
    float speed;
  };
  for (const Row& row : {Row{1, 0.5f}, Row{2, 0.65f}, Row{3, 0.8f}, Row{0, 0.5f}, Row{9, 0.5f}}) {
    SCOPED_TRACE("game type " + std::to_string(row.gameType));
    PlayFixture play(0);
    float* me = play.Me();
    me[player::kScore] = 999;
    me[player::kCombo] = 4;
    me[player::kTurnState] = player::kCreaturesLoose;
    Object(7)[object::kKind] = 3;
    Cell(2, 2)[cell::kLift] = -50;
    part[particle::kKind] = particle::kNumber;
    ZEMA_EndofGame = 5;
    ZEMA_EndReason = endreason::kQuit;

    ZEMA_GameType = row.gameType;
    ZEMA_GameMode = gamemode::kStarting;
    play.Update();

    EXPECT_EQ(ZEMA_GameMode, gamemode::kPlaying);
    EXPECT_EQ(ZEMA_EndofGame, 0);
    EXPECT_EQ(ZEMA_EndReason, 0);
    EXPECT_FLOAT_EQ(me[player::kCreatureSpeed], row.speed);
    EXPECT_EQ(me[player::kPosX], 32);
    EXPECT_EQ(me[player::kPosY], jscrh / 2);
    EXPECT_EQ(me[player::kLives], 3);
    for (int f : {player::kScore, player::kCombo, player::kBestCombo, player::kTurnState, player::kFacing,
                  player::kScoreEvents, player::kRevealTimer})
      EXPECT_EQ(me[f], 0) << "player field " << f;
    EXPECT_EQ(PlayFixture::CountObjects(object::kFree), object::kSlots);
    EXPECT_EQ(Cell(2, 2)[cell::kLift], 0);
    EXPECT_EQ(PlayFixture::CountParticles(particle::kNumber), 0);
    EXPECT_EQ(ZEMA_MusicPlaying, 1);
    EXPECT_EQ(ZEMA_LastTune, u"garden");
    int dealt = 0;
    for (CellRef cell : PlayFixture::AllCells()) dealt += cell.Face() != 0 ? 1 : 0;
    EXPECT_GE(dealt, 14) << "a board of eight pairs, at most one pair of face 0";
    EXPECT_EQ(kdis[lock::kAction], 1) << "the deal locks the action";
  }
}

// In play the card play runs unless paused; under the end-of-game banner it
// runs even when paused, and the pause is cleared.
TEST(Start, PauseHoldsThePlayButNotUnderTheBanner) {
  struct Row {
    int paused;
    int endOfGame;
    bool plays;
  };
  for (const Row& row : {Row{0, 0, true}, Row{1, 0, false}, Row{1, 3, true}, Row{0, 3, true}}) {
    SCOPED_TRACE("paused " + std::to_string(row.paused) + ", end " + std::to_string(row.endOfGame));
    PlayFixture play;
    const CellRef card{0, 0};
    play.StandOver(card);
    play.HoldAction();
    ZEMA_Paused = row.paused;
    ZEMA_EndofGame = row.endOfGame;
    Bufferup = 0;  // an update that draws little publishes nothing: no older frame to see then
    play.Update();
    EXPECT_EQ(card.Fields()[cell::kTurnUp], row.plays ? 1 : 0);
    const auto images = play.Frame(rec::kImage);
    const bool playfield =
        std::any_of(images.begin(), images.end(), [](const DrawRecord& d) { return d.Slot() == slot::kMenu; });
    EXPECT_EQ(playfield, row.plays);
    // Paused, the pause menu runs after the play's turn and the held action
    // chooses its "resume".
    EXPECT_EQ(ZEMA_Paused, 0);
    EXPECT_EQ(ZEMA_EndofGame, row.endOfGame > 0 ? row.endOfGame + 1 : 0) << "the banner advances once";
  }
}

// Back to the menu: the music stops, every control is locked, and the score
// is filed for the difficulty played and the play counted.
TEST(Start, TheReturnToTheMenuFilesTheScore) {
  PlayFixture play(difficulty::kHard);
  play.Me()[player::kScore] = 1234;
  play.Me()[player::kScoreEvents] = 9;
  ASSERT_EQ(ZEMA_MusicPlaying, 1);
  const int played = ZEMA_Set[set::kGamesPlayed];
  std::fill_n(kdis, kLockSize, 0);
  std::fill_n(mdis, kLockSize, 0);

  ZEMA_GameMode = gamemode::kReturning;
  play.Update();

  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  EXPECT_EQ(ZEMA_MusicPlaying, 0);
  EXPECT_TRUE(std::all_of(kdis, kdis + kLockSize, [](int v) { return v == 1; }));
  EXPECT_TRUE(std::all_of(mdis, mdis + kLockSize, [](int v) { return v == 1; }));
  EXPECT_EQ(ScoreEntries(difficulty::kHard)[score::kTop], 1234);
  EXPECT_EQ(ScoreEntries(difficulty::kHard)[score::kEvents], 9);
  EXPECT_EQ(ScoreEntries(difficulty::kHard)[score::kLast], 1234);
  EXPECT_EQ(ZEMA_LastPlay, difficulty::kHard);
  EXPECT_EQ(ZEMA_LastRank, 0);
  EXPECT_EQ(ZEMA_Set[set::kGamesPlayed], played + 1);

  play.Update(3);
  EXPECT_EQ(ScoreEntries(difficulty::kHard)[score::kLast + 1], 0) << "filed once";
}

}  // namespace
