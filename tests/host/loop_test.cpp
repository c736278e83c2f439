// The main loop's schedule, driven by the test host's fake clock.
#include <gtest/gtest.h>

#include <functional>

#include "engine/host/random.h"
#include "tests/support/headless_game.h"

namespace {

// An App whose update can take clock time or change the rate.
struct ProbeApp : App {
  std::function<void()> onUpdate;
  int updates = 0, resumes = 0;
  int OnUpdate() override {
    ++updates;
    if (onUpdate) onUpdate();
    return 0;
  }
  int OnResume() override {
    ++resumes;
    return 0;
  }
};

class LoopTest : public testing::Test {
 protected:
  void SetUp() override {
    app_ = host_.Create<ProbeApp>();
    host_.Start();
    SetUpdateRate(60);
  }
  HeadlessGame host_;
  ProbeApp* app_ = nullptr;
};

TEST_F(LoopTest, OnTimePassesRunOneUpdateEach) {
  for (int i = 0; i < 120; ++i) host_.Pass(0.001);
  // Each pass sleeps until the next update is due, so there is one per pass.
  EXPECT_EQ(app_->updates, 120);
}

TEST_F(LoopTest, SleepIsAtMostOnePeriod) {
  host_.Pass();
  int sleep = host_.SleepBeforePump();
  EXPECT_GT(sleep, 0);
  EXPECT_LE(sleep, 16);
}

TEST_F(LoopTest, ASlowPassRunsFourUpdatesThenDropsTheBacklog) {
  host_.Pass();
  EXPECT_EQ(app_->updates, 1);
  host_.Pass(0.200);  // a 200 ms frame: twelve updates are due
  EXPECT_EQ(app_->updates, 5);
  // The schedule restarted from the current time: no catching up.
  EXPECT_EQ(host_.SleepBeforePump(), 0);
  host_.Pass();
  EXPECT_EQ(app_->updates, 6);
  host_.Pass();
  EXPECT_EQ(app_->updates, 7);
}

TEST_F(LoopTest, UpdatesThatTakeLongStopAfterFour) {
  app_->onUpdate = [this] { host_.AdvanceTime(0.050); };
  host_.Pass();
  EXPECT_EQ(app_->updates, 4);
}

TEST_F(LoopTest, RateZeroRunsOneUpdatePerPassWithoutSleeping) {
  SetUpdateRate(0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(host_.SleepBeforePump(), 0);
    host_.Pass(0.5);
  }
  EXPECT_EQ(app_->updates, 5);
}

TEST_F(LoopTest, ChangingTheRateInsideAnUpdateEndsThePassUpdates) {
  host_.Pass();
  app_->onUpdate = [] { SetUpdateRate(30); };
  host_.Pass(0.2);  // would run four updates, but the first changes the rate
  EXPECT_EQ(app_->updates, 2);
  EXPECT_EQ(UpdateRate(), 30);
}

TEST_F(LoopTest, FocusLossSuspendsAndRegainResumes) {
  host_.Pass();
  host_.focused = false;
  host_.Pass(0.1);
  host_.Pass(0.1);
  EXPECT_TRUE(host_.Suspended());
  EXPECT_EQ(app_->updates, 1);
  host_.focused = true;
  host_.Pass();
  EXPECT_FALSE(host_.Suspended());
  EXPECT_EQ(app_->resumes, 1);
  EXPECT_EQ(app_->updates, 2);
}

TEST_F(LoopTest, FocusLossRightAfterANewWindowDoesNotSuspend) {
  SetDeviceWindow(640, 480, BBGame::kWindowed);
  host_.focused = false;
  host_.Pass();
  EXPECT_FALSE(host_.Suspended());
  host_.focused = true;  // seen focused once ...
  host_.Pass();
  host_.focused = false;  // ... from now on a loss suspends
  host_.Pass();
  EXPECT_TRUE(host_.Suspended());
}

TEST(Random, FollowsTheGenerator) {
  Seed = 1234;
  float first = Rnd();
  EXPECT_EQ(Seed, 3067928073u);
  EXPECT_FLOAT_EQ(first, 11984094.0f / 16777216.0f);
  EXPECT_NEAR(first, 0.714308f, 1e-6);
  uint32_t before = Seed;
  EXPECT_EQ(Rnd(5.0f, 5.0f), 5.0f);
  EXPECT_NE(Seed, before);  // still advanced
  float r = Rnd(10.0f);
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, 10.0f);
}

}  // namespace
