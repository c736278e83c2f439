// The game shell on the headless host: start-up, the loading stages and the
// mode dispatch.
#include <gtest/gtest.h>

#include <cmath>

#include "build_config.h"
#include "engine/host/app/app.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"

using namespace zema;

namespace {

TEST(Shell, CreateSetsUpTheFramework) {
  GameHarness h;
  EXPECT_EQ(UpdateRate(), 60);
  EXPECT_EQ(ZEMA_GameNum, QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(ZEMA_Keyword.size(), 98u);
  EXPECT_EQ(ZEMA_Loader, 1);
  EXPECT_EQ(ZEMA_GameMode, 0);
  EXPECT_EQ(ZEMA_OptCred, 0);
  EXPECT_EQ(ZEMA_AllowName, 1);
  EXPECT_EQ(HasQuit, 1);
  for (int i = 0; i < kLockSize; ++i) {
    EXPECT_EQ(kdis[i], 1);
    EXPECT_EQ(mdis[i], 1);
  }
  EXPECT_EQ(ZEMA_MenuPos[menupos::kSelected], 1);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kRightEdge], jscrw - 32);
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgTargetRed], 0);
  EXPECT_EQ(ZEMA_DrawStyle[style::kBgAlpha], 1);
}

TEST(Shell, LoadingEndsInTheUpdateThatPassesStageSixty) {
  GameHarness h;
  h.Update(60);
  EXPECT_EQ(ZEMA_Loader, 61);
  h.Update();
  EXPECT_EQ(ZEMA_Loader, 0);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kSlideIn], menupos::kSlideInStart);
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
  ZEMA_GameMode = 10;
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
  ZEMA_GameMode = 10;
  ZEMA_Paused = 1;
  h.Update();
  ZEMA_GameMode = 1;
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
