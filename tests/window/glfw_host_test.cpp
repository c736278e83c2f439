// The desktop host in a real window (needs an X display; the test script
// starts Xvfb): the window itself, focus suspension and held keys across a
// window change.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/host/app/app.h"
#include "engine/host/glfw/glfw_game.h"
#include "engine/input/input_device.h"

namespace {

// Runs a shell command from a helper thread after a delay (xdotool talks to
// the X server directly, so the main thread's loop sees the result as input).
std::thread Later(int milliseconds, std::string command) {
  return std::thread([=] {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "command failed: %s\n", command.c_str());
  });
}

class GlfwHostTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(glfwInit());
    host_ = new BBGlfwGame();
  }
  void TearDown() override {
    if (!host_) return;
    delete _app;
    if (host_->Window()) glfwDestroyWindow(host_->Window());
    delete host_;
    // GLFW stays initialised: terminating it unloads the GL driver, whose
    // allocations then can no longer be told apart at the leak check.
  }
  BBGlfwGame* host_ = nullptr;
};

TEST_F(GlfwHostTest, OpensACentredWindowTitledQuelbrook) {
  host_->SetDeviceWindow(640, 480, BBGame::kWindowed);
  GLFWwindow* w = host_->Window();
  ASSERT_NE(w, nullptr);
  int width = 0, height = 0, x = 0, y = 0;
  glfwGetWindowSize(w, &width, &height);
  glfwGetWindowPos(w, &x, &y);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  auto desktop = host_->GetDesktopMode();
  ASSERT_TRUE(desktop);
  EXPECT_EQ(x, (desktop->width - 640) / 2);
  EXPECT_EQ(y, (desktop->height - 480) / 2);
  EXPECT_EQ(std::system("xdotool search --name '^Quelbrook$' >/dev/null"), 0);
  int seq = glfwGraphicsSeq;
  host_->SetDeviceWindow(800, 600, BBGame::kWindowed);
  EXPECT_EQ(glfwGraphicsSeq, seq);  // the new context shares the old one's textures
  EXPECT_EQ(host_->GetDeviceWidth(), 800);
}

// Loses the focus to a second window after ten updates; a helper gives it
// back half a second later; ends the loop ten updates after the resume.
struct FocusApp : App {
  BBGlfwGame* host = nullptr;
  GLFWwindow* other = nullptr;
  std::thread giveBack;
  int updates = 0, updatesAtResume = -1, resumes = 0;
  double focusLostAt = 0, resumedAfter = 0;

  int OnUpdate() override {
    ++updates;
    if (updates == 10) {
      glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
      other = glfwCreateWindow(200, 100, "other", nullptr, nullptr);
      glfwFocusWindow(other);
      focusLostAt = glfwGetTime();
      giveBack = Later(500, "xdotool windowfocus --sync $(xdotool search --name '^Quelbrook$' | head -1)");
    }
    if (updatesAtResume >= 0 && updates == updatesAtResume + 10) glfwSetWindowShouldClose(host->Window(), 1);
    return 0;
  }
  int OnResume() override {
    if (focusLostAt == 0) return 0;  // the window manager-less start-up pair
    ++resumes;
    updatesAtResume = updates;
    resumedAfter = glfwGetTime() - focusLostAt;
    return 0;
  }
};

TEST_F(GlfwHostTest, FocusLossSuspendsUpdatesUntilTheFocusReturns) {
  auto* app = new FocusApp();
  app->host = host_;
  host_->Run();
  app->giveBack.join();
  if (app->other) glfwDestroyWindow(app->other);
  EXPECT_EQ(app->resumes, 1);
  EXPECT_EQ(app->updatesAtResume, 10);  // no update ran while suspended
  EXPECT_GE(app->resumedAfter, 0.4);
  EXPECT_EQ(app->updates, 20);  // and they went on afterwards
}

// Holds the A key (through xdotool), replaces the window while it is held,
// and looks at what the next update sees.
struct HeldKeyApp : App {
  BBGlfwGame* host = nullptr;
  int updates = 0, replacedAt = -1;
  bool downAfterReplace = true;
  int OnCreate() override {
    SetUpdateRate(60);
    return 0;
  }
  int OnUpdate() override {
    ++updates;
    if (replacedAt < 0 && KeyDown(key::kA)) {
      SetDeviceWindow(640, 480, BBGame::kWindowed);
      replacedAt = updates;
    } else if (replacedAt >= 0 && updates == replacedAt + 1) {
      downAfterReplace = KeyDown(key::kA);
      glfwSetWindowShouldClose(host->Window(), 1);
    } else if (updates > 600) {
      glfwSetWindowShouldClose(host->Window(), 1);  // the key never arrived
    }
    return 0;
  }
};

TEST_F(GlfwHostTest, AHeldKeyIsReleasedWhenTheWindowIsReplaced) {
  auto* app = new HeldKeyApp();
  app->host = host_;
  std::thread press = Later(300, "xdotool keydown a");
  host_->Run();
  press.join();
  std::system("xdotool keyup a");
  ASSERT_GT(app->replacedAt, 0) << "the key press never reached the game";
  EXPECT_FALSE(app->downAfterReplace);
}

}  // namespace
