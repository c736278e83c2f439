// The app layer: the delegate's brackets, display modes, device size,
// input before start, the leave keys and the end of the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"  // the module calls that open the device
#include "engine/audio/audio_device.h"
#include "engine/input/input_device.h"
#include "tests/support/headless_game.h"

namespace {

struct CountingApp : App {
  int creates = 0, updates = 0, renders = 0;
  int widthSeenAtCreate = 0;
  bool keyDownSeen = false;
  bool mouseDownSeen = false;
  int OnCreate() override {
    ++creates;
    widthSeenAtCreate = DeviceWidth();
    return 0;
  }
  int OnUpdate() override {
    ++updates;
    keyDownSeen = KeyDown(key::kA);
    mouseDownSeen = KeyDown(key::kMouseLeft);
    return 0;
  }
  int OnRender() override {
    ++renders;
    return 0;
  }
};

TEST(App, StartCreatesDevicesThenCallsOnCreateOnce) {
  HeadlessGame host;
  auto* app = host.Create<CountingApp>();
  host.width = 1024;
  host.Start();
  host.Start();
  EXPECT_EQ(app->creates, 1);
  EXPECT_EQ(app->widthSeenAtCreate, 1024);
  EXPECT_NE(GetInputDevice(), nullptr);
  EXPECT_NE(_delegate->Graphics(), nullptr);
  EXPECT_EQ(_delegate->Audio(), nullptr);  // OpenAL starts at the first use of sound
}

// The first frame does not wait for OpenAL: the device is opened by the
// first call of the audio module that needs it, once, and is the delegate's.
TEST(App, TheAudioDeviceOpensAtTheFirstUseOfSoundNotAtStart) {
  HeadlessGame host;
  host.Create<CountingApp>();
  host.Start();
  host.RenderGame();
  host.SuspendGame();  // nothing plays yet: nothing to pause or resume
  host.ResumeGame();
  EXPECT_EQ(_delegate->Audio(), nullptr);
  EXPECT_EQ(CurrentAudioDevice(), nullptr);
  EXPECT_EQ(MusicState(), 0);
  gxtkAudio* opened = _delegate->Audio();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(CurrentAudioDevice(), opened);
  EXPECT_EQ(SetMusicVolume(0.5f), 0);
  EXPECT_EQ(GetAudioDevice(), opened);
  EXPECT_EQ(_delegate->Audio(), opened);
}

TEST(App, InputAndRendersBeforeStartAreDropped) {
  HeadlessGame host;
  auto* app = host.Create<CountingApp>();
  host.PressKey(key::kA);
  host.RenderGame();
  host.UpdateGame();
  EXPECT_EQ(app->renders, 0);
  EXPECT_EQ(app->updates, 0);
  host.Start();
  host.Update();
  EXPECT_FALSE(app->keyDownSeen);
  host.PressKey(key::kA);
  host.Update();
  EXPECT_TRUE(app->keyDownSeen);
}

TEST(App, DisplayModesAreDistinctInTheHostsOrder) {
  HeadlessGame host;
  host.displayModes = {{800, 600}, {1024, 768}, {800, 600}, {640, 480}, {1024, 768}};
  host.Create<CountingApp>();
  host.Start();
  const auto& modes = DisplayModes();
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(modes[0].Width(), 800);
  EXPECT_EQ(modes[0].Height(), 600);
  EXPECT_EQ(modes[1].Width(), 1024);
  EXPECT_EQ(modes[2].Width(), 640);
  EXPECT_EQ(DesktopMode().Width(), 1920);
}

TEST(App, WithoutADesktopModeTheWindowSizeStandsIn) {
  HeadlessGame host;
  host.desktopMode.reset();
  host.width = 700;
  host.height = 500;
  host.Create<CountingApp>();
  host.Start();
  EXPECT_EQ(DesktopMode().Width(), 700);
  EXPECT_EQ(DesktopMode().Height(), 500);
}

TEST(App, DeviceSizeChangesAtTheNextUpdateNotBefore) {
  HeadlessGame host;
  host.Create<CountingApp>();
  host.Start();
  EXPECT_EQ(DeviceWidth(), 640);
  host.width = 1280;
  host.height = 720;
  EXPECT_EQ(DeviceWidth(), 640);
  host.Update();
  EXPECT_EQ(DeviceWidth(), 1280);
  EXPECT_EQ(DeviceHeight(), 720);
}

TEST(App, ReplacingTheWindowReleasesHeldKeys) {
  HeadlessGame host;
  auto* app = host.Create<CountingApp>();
  host.Start();
  host.PressKey(key::kA);
  host.Update();
  EXPECT_TRUE(app->keyDownSeen);
  int seq = glfwGraphicsSeq;
  SetDeviceWindow(1920, 1080, BBGame::kFullscreen);
  EXPECT_EQ(glfwGraphicsSeq, seq + 1);
  EXPECT_EQ(DeviceWidth(), 1920);
  host.Update();
  EXPECT_FALSE(app->keyDownSeen);
}

// A button pressed on the old window is released on the new one's behalf:
// its release went to the window that no longer exists (clicking the
// options' full-screen row left the mouse held for good).
TEST(App, ReplacingTheWindowReleasesAHeldMouseButton) {
  HeadlessGame host;
  auto* app = host.Create<CountingApp>();
  host.Start();
  host.PressMouse(0, 300, 200);
  host.Update();
  EXPECT_TRUE(app->mouseDownSeen);
  SetDeviceWindow(1920, 1080, BBGame::kFullscreen);
  host.Update();
  EXPECT_FALSE(app->mouseDownSeen);
  EXPECT_EQ(MouseX(), 300) << "released where it was";
}

TEST(AppDeathTest, LeaveKeysEndTheProgramWithStatusZero) {
  for (int code : {key::kClose, key::kBack}) {
    EXPECT_EXIT(
        {
          HeadlessGame host;
          host.Create<CountingApp>();
          host.Start();
          host.PressKey(code);
          std::_Exit(7);  // not reached
        },
        testing::ExitedWithCode(0), "")
        << code;
  }
}

// A sound held by a module global, as the framework's sound slots hold
// theirs. This file is linked before the audio device's, so its globals are
// made first and destroyed last: when exit() runs the static destructors,
// the sample is destroyed after everything of the audio device has been.
struct SoundHeldAtExit {
  std::shared_ptr<gxtkSample> sample;
  ~SoundHeldAtExit() {
    if (!sample) return;
    ALuint buffer = sample->buffer;
    sample.reset();  // hands its buffer to the discarded list
    const std::vector<ALuint> expected{101, 102, 103, buffer};
    if (gxtkAudio::discarded != expected) std::_Exit(3);
    std::fputs("discarded list intact\n", stderr);
  }
} gSoundHeldAtExit;

[[noreturn]] void ExitHoldingASound() {
  gxtkAudio::discarded = {101, 102, 103};
  gSoundHeldAtExit.sample = std::make_shared<gxtkSample>();
  gSoundHeldAtExit.sample->buffer = 104;
  gSoundHeldAtExit.sample->deviceSerial = gxtkAudio::serial;
  std::exit(0);
}

TEST(AppDeathTest, ASoundHeldByAGlobalIsDiscardedSafelyAtExit) {
  EXPECT_EXIT(ExitHoldingASound(), testing::ExitedWithCode(0), "discarded list intact");
}

}  // namespace
