// The game shell on the headless host: start-up, the loading stages and the
// mode dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "build_config.h"
#include "engine/host/app/app.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"

using namespace zema;

namespace {

template <typename T, size_t N>
bool AllZero(const T (&table)[N], size_t count = N) {
  return std::all_of(table, table + count, [](T v) { return v == T{}; });
}

// The first update draws the loading screen: a sand-coloured backdrop that
// overhangs the screen on every side, over a background fading to black.
TEST(Shell, TheFirstUpdateDrawsTheLoadingScreen) {
  GameHarness h;
  h.Update();
  auto records = h.Recording();
  ASSERT_FALSE(records.empty());
  const DrawRecord& backdrop = records[0];
  EXPECT_EQ(backdrop.Kind(), rec::kRect);
  EXPECT_EQ(backdrop.X(), -128);
  EXPECT_EQ(backdrop.Y(), -128);
  EXPECT_EQ(backdrop.f[rec::kV3], jscrw + 256);
  EXPECT_EQ(backdrop.f[rec::kV4], jscrh + 256);
  EXPECT_EQ(backdrop.Red(), 180);
  EXPECT_EQ(backdrop.Green(), 160);
  EXPECT_EQ(backdrop.Blue(), 120);
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgTargetRed] + ZEMA_DrawStyle[style::kBgTargetGreen] +
                ZEMA_DrawStyle[style::kBgTargetBlue], 0);
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgAlpha], 1);
  EXPECT_EQ(UpdateRate(), 60);
}

// With no saved state the player starts from the default settings; the
// game's own number and keyword are in place for the state and the scores.
TEST(Shell, AFirstStartHasTheDefaultSettings) {
  GameHarness h;
  h.FinishLoading();
  EXPECT_EQ(ZEMA_Set[set::kMusicVolume], 7);
  EXPECT_EQ(ZEMA_Set[set::kEffectVolume], 7);
  EXPECT_EQ(ZEMA_Set[set::kInvertLeftY], 1);
  EXPECT_EQ(ZEMA_Set[set::kInvertRightY], 1);
  EXPECT_EQ(ZEMA_Set[set::kOverscan], 0);
  EXPECT_EQ(ZEMA_Set[set::kDebugMode], 0);
  EXPECT_EQ(ZEMA_Set[set::kFontLoaded], 1);
  EXPECT_EQ(ZEMA_GameNum, QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(ZEMA_Keyword.size(), 98u);
}

// Once loading is done the main menu is up with its main list, the
// difficulty list would open on "Normal", the panels start sliding in from
// outside the screen (32 units a frame, one frame so far), and no overlay is
// open.
TEST(Shell, LoadingEndsInTheMainMenu) {
  GameHarness h;
  h.FinishLoading();
  EXPECT_EQ(ZEMA_Loader, 0);
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageMain);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kDifficultyRow] + 1, difficulty::kNormal);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPanelOffset], jscrw - 32 - 32);
  EXPECT_EQ(ZEMA_Levels, 3);
  EXPECT_EQ(ZEMA_AllowName, 1);
  EXPECT_EQ(HasQuit, 1);
  EXPECT_EQ(ZEMA_EndofGame, 0);
}

// Whatever the tables held before, the game starts on a clear board with no
// player, creature, shot or particle.
TEST(Shell, StartUpClearsTheGameTables) {
  GameHarness h{false};
  std::fill_n(grid, cell::kClearedFloats, 3.0f);
  std::fill_n(plr, kPlrSize, 3.0f);
  std::fill_n(obj, object::kClearedFloats, 3.0f);
  std::fill_n(part, particle::kClearedFloats, 3.0f);
  ZEMA_EndofGame = 40;
  ZEMA_EndReason = endreason::kQuit;
  h.host.Start();
  EXPECT_TRUE(AllZero(grid, cell::kClearedFloats));
  EXPECT_TRUE(AllZero(plr));
  EXPECT_TRUE(AllZero(obj, object::kClearedFloats));
  EXPECT_TRUE(AllZero(part, particle::kClearedFloats));
  EXPECT_EQ(ZEMA_EndofGame, 0);
  EXPECT_EQ(ZEMA_EndReason, endreason::kGameOver);
}

// A key or button already held when the game starts must be released
// before it acts: every lock starts set.
TEST(Shell, KeysHeldThroughStartUpAreLocked) {
  GameHarness h;
  EXPECT_EQ(std::count(kdis, kdis + kLockSize, 1), kLockSize);
  EXPECT_EQ(std::count(mdis, mdis + kLockSize, 1), kLockSize);
}

TEST(Shell, LoadingEndsInTheUpdateThatPassesStageSixty) {
  GameHarness h;
  h.Update(60);
  EXPECT_EQ(ZEMA_Loader, 61);
  h.Update();
  EXPECT_EQ(ZEMA_Loader, 0);
  // That update already ran the menu's first frame: the artwork's slide-in
  // has taken its first step from where loading left it.
  EXPECT_EQ(ZEMA_MenuPos[menupos::kSlideIn], menupos::kSlideInStart + 4);
}

TEST(Shell, FirstLoadingFrameShowsThreeDotsAroundLoading) {
  GameHarness h;
  h.Update();
  // The caption's glyphs sit on one line near the bottom of the screen. This
  // first frame has too few records to be published; read what was recorded.
  auto glyphs = h.Recording(rec::kImage);
  std::u16string caption;
  for (const DrawRecord& r : glyphs) {
    if (r.Slot() == slot::kFont && std::abs(r.Y() - (jscrh - 64)) < 0.01f) caption.push_back(static_cast<char16_t>(r.Frame() + 32));
  }
  EXPECT_EQ(caption, u"...Loading...");
  // The dots then cycle 4, 1, 2, 3.
  std::vector<size_t> lengths;
  for (int i = 0; i < 4; ++i) {
    h.Update();
    size_t n = 0;
    for (const DrawRecord& r : h.Published(rec::kImage)) n += (r.Slot() == slot::kFont && std::abs(r.Y() - (jscrh - 64)) < 0.01f);
    lengths.push_back(n);
  }
  EXPECT_EQ(lengths, (std::vector<size_t>{15, 9, 11, 13}));
}

TEST(Shell, TheEmblemFallsIntoPlaceBottomRowsFirst) {
  GameHarness h;
  h.Update(3);  // the tiles appear from stage 3 on
  auto tiles = h.Published(rec::kImage);
  float restTop = static_cast<float>(jscrh / 2) - 239.85f;
  float bottomDrop = 0, topDrop = 0;
  for (const DrawRecord& r : tiles) {
    if (r.Slot() != slot::kLoadingTiles) continue;
    int row = r.Frame() / 32;
    float rest = row * 15.99f + restTop;
    if (row == 31) bottomDrop = std::max(bottomDrop, rest - r.Y());
    if (row == 0) topDrop = std::max(topDrop, rest - r.Y());
  }
  EXPECT_GT(topDrop, bottomDrop);  // the top rows are still higher up
  h.Update(40);
  for (const DrawRecord& r : h.Published(rec::kImage)) {
    if (r.Slot() != slot::kLoadingTiles) continue;
    EXPECT_FLOAT_EQ(r.Y(), (r.Frame() / 32) * 15.99f + restTop);  // whole from stage 33 on
  }
}

TEST(Shell, ImageSlotsBelowSeventyComeFromTheGameFolder) {
  GameHarness h;
  String game = IntToString(QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(ImagePath(67, u"BadgesA"), game + u"/BadgesA.png");
  EXPECT_EQ(ImagePath(69, u"logo"), game + u"/logo.png");
  EXPECT_EQ(ImagePath(70, u"part-shapefull"), u"common/part-shapefull.png");
  EXPECT_EQ(ImagePath(99, u"bandwidth"), u"common/bandwidth.png");
}

TEST(Shell, PausedPlayIsFrozenUntilTheGameEnds) {
  GameHarness h;
  h.FinishLoading();
  ZEMA_GameMode = gamemode::kPlaying;
  ZEMA_Paused = 1;
  h.Update();
  EXPECT_EQ(ZEMA_Paused, 1);
  ZEMA_EndofGame = 1;
  h.Update();
  EXPECT_EQ(ZEMA_Paused, 0);
}

TEST(Shell, LeavingPlayClearsThePauseAndResetsTheMenuSlide) {
  GameHarness h;
  h.FinishLoading();
  ZEMA_GameMode = gamemode::kPlaying;
  ZEMA_Paused = 1;
  h.Update();
  ZEMA_GameMode = gamemode::kReturning;
  ZEMA_MenuPos[menupos::kSlideIn] = 0;
  h.Update();
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kSlideIn], menupos::kSlideInStart);
}

TEST(Shell, ResumeAllowsSendingScoresAgain) {
  GameHarness h;
  ZEMA_CanSend = 0;
  h.host.focused = false;
  h.host.Pass();
  h.host.focused = true;
  h.host.Pass();
  EXPECT_EQ(ZEMA_CanSend, 1);
}

}  // namespace
