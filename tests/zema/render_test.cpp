// The replay of the draw list into a real GL context (needs an X display).
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/graphics/graphics.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"
#include "zema/world.h"

using namespace zema;

namespace {

class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window_ = glfwCreateWindow(1280, 720, "render test", nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    glfwMakeContextCurrent(window_);
    h_ = std::make_unique<GameHarness>(false);
    h_->host.width = 1280;
    h_->host.height = 720;
    h_->host.Start();
  }
  void TearDown() override {
    h_.reset();
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
  }
  // One published list: whatever the caller recorded, padded past the
  // publication threshold with invisible lines.
  void Publish() {
    Alpha(0);
    for (int i = 0; i < 16; ++i) Line(0, 0, 1, 1);
    ResetDraw();
    Buffer();
  }
  unsigned Pixel(int x, int y) {
    h_->host.RenderGame();
    unsigned char rgba[4] = {};
    // The back buffer before any swap; GL counts rows from the bottom.
    glReadPixels(x, 720 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (rgba[0] << 16u) | (rgba[1] << 8u) | rgba[2];
  }
  GLFWwindow* window_ = nullptr;
  std::unique_ptr<GameHarness> h_;
};

TEST_F(RenderTest, BackgroundThenRecordsInVirtualUnits) {
  ZEMA_DrawStyle[style::kBgRed] = 0;
  ZEMA_DrawStyle[style::kBgGreen] = 0;
  ZEMA_DrawStyle[style::kBgBlue] = 255;
  ZEMA_DrawStyle[style::kBgAlpha] = 1;
  Sprtup = 0;
  SetCol(255, 0, 0);
  Rect(100, 100, 50, 50);
  Publish();
  EXPECT_EQ(Pixel(200, 200), 0xFF0000u);  // virtual (125, 125) at scale 1.6
  EXPECT_EQ(Pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(jscrw, 800);
  EXPECT_EQ(jscrh, 450);
  EXPECT_FLOAT_EQ(ZEMA_Scale, 1.6f);
  ZEMA_Paused = 1;  // the pause menu's backdrop is black whatever the colour
  EXPECT_EQ(Pixel(10, 10), 0x000000u);
}

TEST_F(RenderTest, OverscanShrinksTowardsTheCentre) {
  Sprtup = 0;
  Publish();
  h_->host.RenderGame();
  auto m = GetMatrix();
  EXPECT_FLOAT_EQ(m[0], 1.6f);
  EXPECT_FLOAT_EQ(m[4], 0);
  ZEMA_Set[set::kOverscan] = 5;
  h_->host.RenderGame();
  m = GetMatrix();
  EXPECT_NEAR(m[0], 1.4416f, 1e-4);
  EXPECT_NEAR(m[3], 1.4416f, 1e-4);
  EXPECT_NEAR(m[4], 72.08f, 0.01f);
  EXPECT_NEAR(m[5], 40.54f, 0.01f);
}

TEST_F(RenderTest, MissingImagesAreSkipped) {
  Sprtup = 0;
  ZEMA_Img[5].reset();
  DrawImg(5, 100, 100, 0);
  Publish();
  EXPECT_EQ(Bufferup, 17);
  h_->host.RenderGame();  // nothing to draw for slot 5, and no crash
  EXPECT_EQ(ZEMA_Data[data::kRecords], 17);
}

}  // namespace
