// The frame update: rates, function keys, background fade.
#include <gtest/gtest.h>

#include "engine/input/input_device.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"
#include "zema/world.h"

using namespace zema;

namespace {

// The expected values trace a fade that closes a sixteenth of the gap to the target red of 255 on
// each update: 255/16 = 15.9375, then 15.9375 + (255 − 15.9375)/16 ≈ 30.88. After 90 updates the
// gap is 255·(15/16)^90 ≈ 0.77, so the value sits between 254 and 255.
TEST(UpdateWorld, BackgroundFadesASixteenthPerUpdate) {
  GameHarness h;
  SetCLSCol(255, 0, 0, 1);
  std::vector<float> red;
  for (int i = 0; i < 3; ++i) {
    red.push_back(ZEMA_DrawStyle[style::kBgRed]);
    UpdateWorld();
  }
  EXPECT_EQ(red[0], 0);
  EXPECT_FLOAT_EQ(red[1], 15.9375f);
  EXPECT_NEAR(red[2], 30.88f, 0.01f);
  for (int i = 0; i < 87; ++i) UpdateWorld();
  EXPECT_GT(ZEMA_DrawStyle[style::kBgRed], 254);
  EXPECT_LT(ZEMA_DrawStyle[style::kBgRed], 255);
}

// F1 stays held across five updates yet debug mode ends at 1, so it flips only on the press. Then
// F2 (kF1 + 1) is tapped, which sets screenshot mode and leaves debug mode alone.
TEST(UpdateWorld, HeldFunctionKeysToggleOncePerPress) {
  GameHarness h;
  h.host.PressKey(key::kF1);
  h.Update(5);
  EXPECT_EQ(ZEMA_DebugMode, 1);
  EXPECT_EQ(ZEMA_Set[set::kDebugMode], 1);
  h.host.ReleaseKey(key::kF1);
  h.host.TapKey(key::kF1 + 1);
  h.Update();
  EXPECT_EQ(ZEMA_DebugMode, 1);
  EXPECT_EQ(ZEMA_ScreenshotMode, 1);
  EXPECT_EQ(ZEMA_Set[set::kScreenshotMode], 1);
}

// F11 is kF1 + 10. Each tap flips full screen and switches both the window flags and the width
// seen by the host.
TEST(UpdateWorld, F11FlipsBetweenFullScreenAndAWindow) {
  GameHarness h;
  h.host.TapKey(key::kF1 + 10);
  h.Update();
  EXPECT_EQ(ZEMA_Fullscreen, 1);
  EXPECT_EQ(h.host.lastWindowFlags, 1);
  EXPECT_EQ(h.host.width, 1920);
  h.host.TapKey(key::kF1 + 10);
  h.Update();
  EXPECT_EQ(ZEMA_Fullscreen, 0);
  EXPECT_EQ(h.host.lastWindowFlags, 6);
  EXPECT_EQ(h.host.width, 640);
}

// F4 must end the process with status 0 inside the update. If the update returns, the _Exit(7)
// after it makes the death test fail.
TEST(UpdateWorldDeathTest, F4QuitsWithStatusZero) {
  EXPECT_EXIT(
      {
        GameHarness h;
        h.host.TapKey(key::kF1 + 3);
        h.Update();
        std::_Exit(7);
      },
      testing::ExitedWithCode(0), "");
}

TEST(UpdateWorld, CountsUpdatesPerSecond) {
  GameHarness h;
  // The first update closes the window that started at clock 0; the next
  // second of updates at 60 per second is counted as one window.
  for (int i = 0; i < 62; ++i) {
    // 62 steps of 1/60 s span just over one second. The 59..61 band allows for the floating-point
    // sum landing on either side of the window edge.
    h.host.AdvanceTime(1.0 / 60);
    UpdateWorld();
  }
  EXPECT_GE(ZEMA_Data[data::kUpdateRate], 59);
  EXPECT_LE(ZEMA_Data[data::kUpdateRate], 61);
}

// In game mode 0 a pause is dropped and its menu selection is reset to resume. In mode 10 the
// pause is kept.
TEST(UpdateWorld, OutsidePlayThePauseIsCleared) {
  GameHarness h;
  ZEMA_GameMode = 0;
  ZEMA_Paused = 1;
  UpdateWorld();
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPauseSelected], menupos::kPauseResume);
  ZEMA_GameMode = 10;
  ZEMA_Paused = 1;
  UpdateWorld();
  EXPECT_EQ(ZEMA_Paused, 1);
}

// With scale 2, the first touch (id 3 at 400, 200) becomes the pointer at 200, 100. Touch 5's x of
// 600 is stored as 300. Slots are indexed by touch id times kStride, so slot 0 stays up.
TEST(UpdateWorld, FirstTouchReplacesTheMouseAsThePointer) {
  GameHarness h;
  ZEMA_Scale = 2;
  h.host.MoveMouse(100, 100);
  InputDevice& in = *GetInputDevice();
  in.TouchEvent(kEventTouchDown, 3, 400, 200);
  in.TouchEvent(kEventTouchDown, 5, 600, 20);
  UpdateWorld();
  EXPECT_EQ(mdAll, 1);
  EXPECT_EQ(mx, 200);
  EXPECT_EQ(my, 100);
  EXPECT_EQ(ZEMA_Touch[3 * touch::kStride + touch::kDown], 1);
  EXPECT_EQ(ZEMA_Touch[5 * touch::kStride + touch::kX], 300);
  EXPECT_EQ(ZEMA_Touch[0 * touch::kStride + touch::kDown], 0);
}

}  // namespace
