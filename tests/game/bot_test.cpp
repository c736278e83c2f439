// Whole games on the headless host, played by the scripted bot (bot.h) with
// each kind of input: keys, a joystick's stick and button, a pointer drag.
// Each game clears the first board (one deliberate mismatch on the way, its
// creatures shot down), matches a pair on the next board, then mismatches
// until creatures have taken all three lives; the end-of-game banner runs and
// the game returns to the menu. The score the game keeps and files must be
// what the bot's own ledger of matches, combos and hits adds up to, update
// by update.
#include <gtest/gtest.h>

#include <algorithm>  // max
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/keycodes.h"
#include "engine/input/keymap.h"
#include "tests/game/bot.h"
#include "tests/support/game_harness.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

// A fake joystick on port 0 (six axes and fifteen buttons, the general map):
// the left stick steers, the button that lands in the engine's slot 0 (the
// action) fires.
class JoystickInput : public bot::Input {
 public:
  explicit JoystickInput(HeadlessGame& host) : host_(host) {
    host_.joysticks.resize(1);
    Pad().axes.assign(6, 0.0f);
    Pad().buttons.assign(15, 0);
    for (int b = 0; b < 15 && action_ < 0; ++b) {
      Pad().buttons[b] = 1;
      if (keymap::MapJoystick(Pad().axes.data(), 6, Pad().buttons.data(), 15).buttons[0]) action_ = b;
      Pad().buttons[b] = 0;
    }
  }
  int ActionButton() const { return action_; }
  void Set(float dx, float dy, bool action) override {
    Pad().axes[0] = bot::StickFor(dx);
    // Down is positive on the pad; the settings invert the left stick's y by default on the desktop.
    Pad().axes[1] = bot::StickFor(dy) * (ZEMA_Set[set::kInvertLeftY] == 1 ? -1.0f : 1.0f);
    if (action_ >= 0) Pad().buttons[action_] = action ? 1 : 0;
  }
  void ReleaseAll() override { Set(0, 0, false); }
  const char* Name() const override { return "joystick stick + button"; }

 private:
  HeadlessGame::FakeJoystick& Pad() { return host_.joysticks[0]; }
  HeadlessGame& host_;
  int action_ = -1;  // GLFW button number of the action
};

enum class Kind { kArrows, kWasd, kJoystick, kPointer };

struct Case {
  Kind input;
  int gameType;
  double clockSeconds;  // the host's clock at the deal: another clock, another board
  const char* name;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<bot::Input> MakeInput(Kind kind, HeadlessGame& host) {
  switch (kind) {
    case Kind::kArrows: return std::make_unique<bot::KeysInput>(host, bot::kArrowKeys);
    case Kind::kWasd: return std::make_unique<bot::KeysInput>(host, bot::kWasdKeys);
    case Kind::kJoystick: return std::make_unique<JoystickInput>(host);
    case Kind::kPointer: return std::make_unique<bot::PointerInput>(host, key::kEnter);
  }
  return nullptr;
}

// What a whole game came to.
struct GameRun {
  bot::Ledger ledger;
  int updates = 0;
  int firstScoreDifference = -1;  // the update at which the game's score first left the ledger's
  float gameScoreThen = 0;
  long long ledgerScoreThen = 0;
  int mostCreatures = 0;
  int mostShots = 0;
};

// Starts a game as the difficulty list does and lets the bot play it until
// the game is back at the menu (or the limit runs out).
GameRun PlayWholeGame(GameHarness& game, bot::Input& input, int gameType, double clockSeconds, int limit = 30000) {
  game.FinishLoading();
  game.host.AdvanceTime(clockSeconds);
  ZEMA_GameType = gameType;
  ZEMA_GameMode = gamemode::kStarting;
  game.Update();  // GotoGame: the board is dealt, play starts with the next update

  GameRun run;
  bot::Bot player(input, run.ledger);
  while (ZEMA_GameMode != gamemode::kMenu && run.updates < limit) {
    const bot::Snapshot before = bot::Snapshot::Take();
    player.Step();
    game.Update();
    ++run.updates;
    const bot::Snapshot after = bot::Snapshot::Take();
    run.ledger.Observe(before, after);
    run.mostCreatures = std::max(run.mostCreatures, after.Creatures());
    run.mostShots = std::max(run.mostShots, after.Count(object::kShot));
    const float score = Player(1)[player::kScore];
    if (run.firstScoreDifference < 0 && score != static_cast<float>(run.ledger.score)) {
      run.firstScoreDifference = run.updates;
      run.gameScoreThen = score;
      run.ledgerScoreThen = run.ledger.score;
    }
  }
  player.Stop();
  return run;
}

class WholeGame : public testing::TestWithParam<Case> {};

// The bot plays from the deal to the menu; everything it did is worth what
// the rules say, the game's score is that sum on every update, and the
// finished game lands in the local score table of its difficulty.
TEST_P(WholeGame, ABotPlaysFromTheDealToTheMenuAndTheScoreIsWhatItEarned) {
  const Case& c = GetParam();
  GameHarness game;
  std::unique_ptr<bot::Input> input = MakeInput(c.input, game.host);
  SCOPED_TRACE(input->Name());
  ASSERT_EQ(ZEMA_Score[ScoreIndex(c.gameType, score::kTop)], 0) << "a fresh score table";
  if (c.input == Kind::kJoystick) {
    ASSERT_GE(static_cast<JoystickInput&>(*input).ActionButton(), 0);
  }

  const GameRun run = PlayWholeGame(game, *input, c.gameType, c.clockSeconds);
  const bot::Ledger& l = run.ledger;
  const float* me = Player(1);
  const std::string story = "after " + std::to_string(run.updates) + " updates: " + std::to_string(l.matches) +
                            " matches, " + std::to_string(l.mismatches) + " mismatches, " + std::to_string(l.hits) +
                            " hits of " + std::to_string(l.shotsFired) + " shots, " + std::to_string(l.touches) +
                            " touches, best combo " + std::to_string(l.bestCombo);
  SCOPED_TRACE(story);

  // The game ran its course: back at the menu, the lives taken by creatures.
  ASSERT_EQ(ZEMA_GameMode, gamemode::kMenu) << "the game never returned to the menu";
  EXPECT_EQ(me[player::kLives], 0);
  EXPECT_EQ(l.touches, 3);
  EXPECT_EQ(l.anomalies, 0) << "a pair resolved in a way no rule makes";

  // The bot did all it meant to: a cleared board, creatures raised and shot.
  EXPECT_GE(l.boards, 1) << "no board cleared";
  EXPECT_GE(l.matches, 9);
  EXPECT_GE(l.mismatches, 3);
  EXPECT_GE(l.hits, 2 * difficulty::Of(c.gameType).hitPoints) << "the creatures of the first mismatch were not shot down";
  EXPECT_GE(run.mostCreatures, 2);
  EXPECT_GE(run.mostShots, 1);

  // The score, every update and at the end; the counters beside it.
  EXPECT_EQ(run.firstScoreDifference, -1) << "at update " << run.firstScoreDifference << " the game had "
                                          << run.gameScoreThen << ", the ledger " << run.ledgerScoreThen;
  EXPECT_EQ(me[player::kScore], static_cast<float>(l.score));
  EXPECT_EQ(me[player::kScoreEvents], static_cast<float>(l.ScoreEvents()));
  EXPECT_EQ(me[player::kBestCombo], static_cast<float>(l.bestCombo));

  // Filed: the best (and only) score of its difficulty, and the latest.
  const int* entries = ScoreEntries(c.gameType);
  EXPECT_EQ(entries[score::kTop], l.score);
  EXPECT_EQ(entries[score::kLast], l.score);
  EXPECT_EQ(entries[score::kEvents], l.ScoreEvents());
  EXPECT_EQ(ZEMA_LastPlay, c.gameType);
  EXPECT_EQ(ZEMA_LastRank, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, WholeGame,
                         testing::Values(Case{Kind::kArrows, difficulty::kEasy, 0, "ArrowKeysEasy"},
                                         Case{Kind::kWasd, difficulty::kNormal, 0, "WasdNormal"},
                                         Case{Kind::kJoystick, difficulty::kHard, 0, "JoystickHard"},
                                         Case{Kind::kPointer, difficulty::kEasy, 0, "PointerDragEasy"},
                                         Case{Kind::kArrows, difficulty::kHard, 3.9, "ArrowKeysHardOtherBoard"},
                                         Case{Kind::kPointer, difficulty::kNormal, 9.3, "PointerDragNormalOtherBoard"}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
