// The replay of the draw list into a real GL context (needs an X display).
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>
#include <vector>

#include "engine/graphics/graphics.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"
#include "zema/world.h"

using namespace zema;

namespace {

class RenderTest : public testing::Test {
 protected:
  virtual int Width() const { return 1280; }
  virtual int Height() const { return 720; }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window_ = glfwCreateWindow(Width(), Height(), "render test", nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    glfwMakeContextCurrent(window_);
    ++glfwGraphicsSeq;  // a new context, as the host counts them
    h_ = std::make_unique<GameHarness>(false);
    h_->host.width = Width();
    h_->host.height = Height();
    h_->host.Start();
  }
  void TearDown() override {
    h_.reset();
    if (window_) glfwDestroyWindow(window_);
    // GLFW stays initialised: terminating it unloads the GL driver, whose
    // allocations then can no longer be told apart at the leak check.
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
    return ReadBack(x, y);
  }
  // A pixel of the last render: the back buffer before any swap (GL counts
  // rows from the bottom).
  unsigned ReadBack(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, Height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (rgba[0] << 16u) | (rgba[1] << 8u) | rgba[2];
  }
  // Saves the last render as a PNG beside the test programs, for people to look at.
  void SaveRender(const char* name) {
    std::vector<unsigned char> rgba(static_cast<size_t>(Width()) * Height() * 4);
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    stbi_flip_vertically_on_write(1);
    stbi_write_png(name, Width(), Height(), 4, rgba.data(), Width() * 4);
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

TEST_F(RenderTest, ASkewRecordReplacesTheBaseMatrixFromThereOn) {
  ZEMA_DrawStyle[style::kBgRed] = ZEMA_DrawStyle[style::kBgGreen] = ZEMA_DrawStyle[style::kBgBlue] = 0;
  ZEMA_DrawStyle[style::kBgAlpha] = 1;
  ZEMA_Set[set::kOverscan] = 5;  // a skew record drops the overscan too
  Sprtup = 0;
  SetSkew(0.5f, 0);  // x' = 1.6 x + 0.5 y
  SetCol(255, 0, 0);
  Rect(100, 100, 50, 50);
  Publish();  // ends with the record that takes the skew away again
  EXPECT_EQ(Pixel(215, 165), 0xFF0000u);  // sheared right by half of y
  EXPECT_EQ(Pixel(165, 165), 0x000000u);  // where the unsheared rectangle would start
  auto m = GetMatrix();
  EXPECT_FLOAT_EQ(m[0], 1.6f);  // no overscan shrink after a skew record
  EXPECT_FLOAT_EQ(m[2], 0);
  EXPECT_FLOAT_EQ(m[4], 0);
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

// The loading screen in the game's own 640 x 480 window, with the real data folder.
class LoadingScreenTest : public RenderTest {
 protected:
  int Width() const override { return 640; }
  int Height() const override { return 480; }
};

TEST_F(LoadingScreenTest, TheEmblemFallsIntoPlaceAndEndsWhole) {
  constexpr unsigned kBackdrop = (180u << 16) | (160u << 8) | 120u;
  // Backdrop pixels inside the emblem's resting place (its middle half).
  auto gaps = [&] {
    int n = 0;
    for (int y = 120; y < 360; y += 4)
      for (int x = 220; x < 420; x += 4) n += ReadBack(x, y) == kBackdrop;
    return n;
  };
  h_->Update(19);  // stage 20: rows still falling, with gaps between them
  h_->host.RenderGame();
  SaveRender("loading-stage20.png");
  ASSERT_TRUE(ZEMA_Img[slot::kLoadingTiles]) << "the data folder is missing the emblem";
  int falling = gaps();
  h_->Update(41);  // the last loading frame
  h_->host.RenderGame();
  SaveRender("loading-end.png");
  int whole = gaps();
  EXPECT_GT(falling, 600);  // of 3000 samples
  EXPECT_EQ(whole, 0);
  EXPECT_EQ(ReadBack(10, 10), kBackdrop);
}

}  // namespace
