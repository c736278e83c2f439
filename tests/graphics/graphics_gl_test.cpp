// The renderer and the graphics module in a real window under Mesa's software
// GL (needs an X display; the test script starts Xvfb): pixels read back after
// drawing, draw calls counted by the renderer, and textures kept when the
// host replaces its window. Set GRAPHICS_SCENE_PNG=<file> to also write
// the test scene to a PNG file.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>  // the optional scene picture

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/graphics/graphics.h"
#include "engine/host/glfw/glfw_game.h"
#include "tests/graphics/test_images.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

BBGlfwGame* gHost = nullptr;
gxtkGraphics* gDevice = nullptr;

// One window and one device for the whole program, as in the game.
class WindowEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) return;
    // llvmpipe rasterizes on the calling thread: with its worker threads
    // alive at exit, LeakSanitizer's thread suspension crashes now and then.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!glfwInit()) return;
    gHost = new testimg::TestHost<BBGlfwGame>();
    gHost->SetDeviceWindow(kWidth, kHeight, BBGlfwGame::kResizable | BBGlfwGame::kDecorated);
    gDevice = new gxtkGraphics();
    SetGraphicsDevice(gDevice);
  }
  // The window and GLFW are left to the end of the process: terminating GLFW
  // unloads the GL driver, and LeakSanitizer then cannot name (and so cannot
  // suppress) the driver's per-process allocations.
  void TearDown() override {
    if (!gHost) return;
    SetGraphicsDevice(nullptr);
    delete gDevice;
    delete gHost;
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new WindowEnvironment);

using Rgb = std::array<int, 3>;

class GlTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_NE(gDevice, nullptr) << "no window";
  }
  // A frame as the application delegate brackets it, starting from black.
  void Begin() {
    gDevice->BeginRender();
    ::BeginRender();
    Cls(0, 0, 0);
  }
  void End() {
    ::EndRender();
    gDevice->EndRender();
  }
  static uint32_t Argb(int x, int y) {
    int pixel = 0;
    gDevice->ReadPixels(std::span<int>(&pixel, 1), x, y, 1, 1, 0, 1);
    return static_cast<uint32_t>(pixel);
  }
  static Rgb Pixel(int x, int y) {
    uint32_t p = Argb(x, y);
    return {static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff)};
  }
  static void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* what) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(actual[i], expected[i], tolerance)
          << what << ": (" << actual[0] << "," << actual[1] << "," << actual[2] << ") vs (" << expected[0] << ","
          << expected[1] << "," << expected[2] << ")";
    }
  }
};

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A w x h opaque RGBA image whose texel (x, y) is (40 x + 1, 40 y + 1, 200).
std::shared_ptr<Image> LoadTexelImage(const std::string& name, int w, int h, int flags = 0) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      px.insert(px.end(), {static_cast<uint8_t>(40 * x + 1), static_cast<uint8_t>(40 * y + 1), 200, 255});
    }
  }
  testimg::WritePng(name, w, h, 4, px);
  return LoadImage(FromUtf8(name), 1, flags);
}
Rgb Texel(int x, int y) { return {40 * x + 1, 40 * y + 1, 200}; }

// ---------------------------------------------------------------------------
// Pixels

TEST_F(GlTest, FilledRectangleCoversExactlyItsPixels) {
  Begin();
  SetColor(255, 0, 0);
  DrawRect(10, 10, 20, 10);
  End();
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(29, 19), kRed);
  EXPECT_EQ(Pixel(30, 10), kBlack);
  EXPECT_EQ(Pixel(9, 10), kBlack);
  EXPECT_EQ(Pixel(10, 20), kBlack);
  EXPECT_EQ(Pixel(10, 9), kBlack);
}

TEST_F(GlTest, PremultipliedAlphaBlendsOverTheBackground) {
  testimg::WritePng("half_red.png", 1, 1, 4, {255, 0, 0, 128});
  auto halfRed = LoadImage(u"half_red.png");
  ASSERT_TRUE(halfRed);
  Begin();
  Cls(0, 0, 255);
  SetColor(255, 255, 255);
  SetAlpha(0.5f);
  DrawRect(0, 0, 10, 10);  // vertex colour (127, 127, 127, 127)
  SetAlpha(1);
  DrawImage(halfRed, 20, 0);  // texel stored as (128, 0, 0, 128)
  End();
  ExpectNear(Pixel(5, 5), {127, 127, 255}, 1, "half white over blue");
  ExpectNear(Pixel(20, 0), {128, 0, 127}, 1, "half red texel over blue");
}

TEST_F(GlTest, AdditiveBlendAddsColours) {
  Begin();
  Cls(100, 0, 0);
  SetBlend(1);
  SetColor(100, 50, 0);
  DrawRect(0, 0, 10, 10);
  SetColor(200, 0, 0);
  DrawRect(20, 0, 10, 10);
  SetBlend(0);
  SetColor(0, 50, 0);
  DrawRect(40, 0, 10, 10);
  End();
  ExpectNear(Pixel(5, 5), {200, 50, 0}, 1, "additive");
  ExpectNear(Pixel(25, 5), {255, 0, 0}, 0, "additive saturates");
  ExpectNear(Pixel(45, 5), {0, 50, 0}, 0, "back to alpha blending: opaque replaces");
}

TEST_F(GlTest, ScissorClipsInWindowCoordinatesAndTheWholeWindowTurnsItOff) {
  Begin();
  SetScissor(10, 20, 30, 40);
  SetColor(0, 255, 0);
  DrawRect(0, 0, kWidth, kHeight);
  End();
  EXPECT_EQ(Pixel(10, 20), kGreen);
  EXPECT_EQ(Pixel(39, 59), kGreen);
  EXPECT_EQ(Pixel(9, 20), kBlack);
  EXPECT_EQ(Pixel(10, 19), kBlack);
  EXPECT_EQ(Pixel(40, 59), kBlack);
  EXPECT_EQ(Pixel(39, 60), kBlack);

  Begin();  // the frame start sets the whole window again
  SetColor(0, 0, 255);
  DrawRect(0, 0, kWidth, kHeight);
  End();
  EXPECT_EQ(Pixel(0, 0), kBlue);
  EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kBlue);
}

TEST_F(GlTest, ClsDropsPrimitivesNotYetDrawn) {
  Begin();
  SetColor(255, 0, 0);
  DrawRect(0, 0, 50, 50);
  DrawOval(60, 0, 40, 40);
  Cls(0, 0, 255);  // still pending: never reaches the screen
  EXPECT_EQ(gDevice->BatchCount(), 0);
  SetColor(0, 255, 0);
  DrawRect(10, 10, 5, 5);
  End();
  EXPECT_EQ(Pixel(0, 0), kBlue);
  EXPECT_EQ(Pixel(80, 20), kBlue);
  EXPECT_EQ(Pixel(12, 12), kGreen);
}

TEST_F(GlTest, TexturesLandOnExactPixelsWithNearestFiltering) {
  auto image = LoadTexelImage("texels4x4.png", 4, 4);
  ASSERT_TRUE(image);
  EXPECT_FLOAT_EQ(image->Surface()->uScale, 0.25f);
  Begin();
  DrawImage(image, 100, 50);
  DrawImage2(image, 200, 50, 0, 3, 3);  // each texel becomes a 3 x 3 block
  End();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(100 + x, 50 + y), Texel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(Pixel(104, 50), kBlack);
  EXPECT_EQ(Pixel(100, 54), kBlack);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Pixel(200 + x, 50 + y), Texel(x / 3, y / 3)) << x << "," << y;
  }
}

TEST_F(GlTest, FramesOfAGridDrawTheirOwnTexels) {
  std::vector<uint8_t> px;  // 8 x 2 image, one texel column per x
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) px.insert(px.end(), {static_cast<uint8_t>(30 * x), static_cast<uint8_t>(y * 100), 0, 255});
  }
  testimg::WritePng("frames8x2.png", 8, 2, 4, px);
  auto grid = LoadImage2(u"frames8x2.png", 4, 1, 4, 0);
  ASSERT_TRUE(grid);
  Begin();
  DrawImage(grid, 10, 10, 3);  // second row, second half: texels (4..7, 1)
  DrawImage(grid, 10, 20, 4);  // no such frame: nothing
  End();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(10 + x, 10), (Rgb{30 * (4 + x), 100, 0})) << x;
  EXPECT_EQ(Pixel(14, 10), kBlack);
  EXPECT_EQ(Pixel(10, 20), kBlack);
}

// 8 x 4: left half red, right half green; handle at the centre (4, 2).
std::shared_ptr<Image> LoadHalvesImage() {
  std::vector<uint8_t> px;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      px.insert(px.end(), {x < 4 ? uint8_t{255} : uint8_t{0}, x < 4 ? uint8_t{0} : uint8_t{255}, 0, 255});
    }
  }
  testimg::WritePng("halves8x4.png", 8, 4, 4, px);
  return LoadImage(u"halves8x4.png", 1, CentreHandleFlag);
}

TEST_F(GlTest, RotatedImageTurnsAboutItsCentreHandle) {
  auto image = LoadHalvesImage();
  ASSERT_TRUE(image);
  Begin();
  DrawImage2(image, 300, 200, 90, 1, 1);
  End();
  // Turned a quarter: 4 wide and 8 high about (300, 200), the right half (green) on top.
  int coloured = 0;
  for (int y = 190; y < 210; ++y) {
    for (int x = 290; x < 310; ++x) {
      Rgb p = Pixel(x, y);
      if (p == kBlack) continue;
      ++coloured;
      EXPECT_TRUE(x >= 298 && x < 302 && y >= 196 && y < 204) << x << "," << y;
      EXPECT_EQ(p, y < 200 ? kGreen : kRed) << x << "," << y;
    }
  }
  EXPECT_EQ(coloured, 32);
}

TEST_F(GlTest, SpritesFollowTheMatrixAndLeaveItToLaterDrawing) {
  auto image = LoadTexelImage("texels4x4.png", 4, 4);
  ASSERT_TRUE(image);
  Begin();
  Scale(2, 2);
  DrawImage2(image, 50, 50, 0, 1, 1);  // at (100, 100), each texel 2 x 2
  Translate(10, 0);
  DrawImage2(image, 50, 100, 90, 1, 1);  // turned a quarter about its top-left corner, at (120, 200)
  SetColor(255, 0, 0);
  DrawRect(0, 150, 1, 1);  // through the context's matrix: (20, 300) to (22, 302)
  End();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(100 + x, 100 + y), Texel(x / 2, y / 2)) << x << "," << y;
  }
  // A quarter turn sends the image's x axis up the screen and its y axis to the right.
  EXPECT_EQ(Pixel(120, 199), Texel(0, 0));
  EXPECT_EQ(Pixel(127, 192), Texel(3, 3));
  EXPECT_EQ(Pixel(120, 200), kBlack);
  EXPECT_EQ(Pixel(20, 300), kRed);
  EXPECT_EQ(Pixel(21, 301), kRed);
  EXPECT_EQ(Pixel(22, 300), kBlack);
}

// A surface keeps no pixels once its texture holds them, so the texture must
// outlive the window: the host makes the new window's context share the old
// one's objects, to full screen and back.
TEST_F(GlTest, TexturesOutliveTheWindowAndTheirPixelsAreNotKept) {
  auto image = LoadTexelImage("texels3x2.png", 3, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Surface()->Data(), nullptr);
  Begin();
  DrawImage(image, 5, 5);
  End();
  EXPECT_EQ(Pixel(7, 6), Texel(2, 1));
  const int seq = glfwGraphicsSeq;
  EXPECT_EQ(image->Surface()->TextureSeq(), seq);

  auto desktop = gHost->GetDesktopMode();
  ASSERT_TRUE(desktop);
  struct Window {
    int width, height, flags;
  };
  for (Window w : {Window{desktop->width, desktop->height, BBGlfwGame::kFullscreen},
                   Window{kWidth, kHeight, BBGlfwGame::kResizable | BBGlfwGame::kDecorated}}) {
    gHost->SetDeviceWindow(w.width, w.height, w.flags);
    EXPECT_EQ(glfwGraphicsSeq, seq) << w.width << "x" << w.height << ": the new context shares nothing";
    Begin();
    DrawImage(image, 5, 5);
    End();
    EXPECT_EQ(image->Surface()->TextureSeq(), seq);
    EXPECT_EQ(image->Surface()->Data(), nullptr);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(5 + x, 5 + y), Texel(x, y)) << w.width << ": " << x << "," << y;
    }
  }
  // Pixels written after the replacement go into the kept texture.
  gDevice->WritePixels2(image->Surface(), std::vector<int>{static_cast<int>(0xFFFF0000u)}, 1, 0, 1, 1, 0, 1);
  EXPECT_EQ(image->Surface()->Data(), nullptr);
  Begin();
  DrawImage(image, 5, 5);
  End();
  EXPECT_EQ(Pixel(6, 5), kRed);
  EXPECT_EQ(Pixel(7, 5), Texel(2, 0));
}

// Where a new context cannot share the old one's textures, the renderer reads
// every texture back into pixels before the old context goes (DiscardGraphics),
// and the first draw in the new context uploads them again: every depth, and
// pixels that only ever went into the texture.
TEST_F(GlTest, TexturesReadBackBeforeAnUnsharedContextAreUploadedAgain) {
  struct Case {
    const char* name;
    int comps;
    std::vector<uint8_t> file;     // 2 x 1 pixels as the PNG holds them
    std::vector<uint8_t> stored;   // premultiplied
    Rgb left;                      // the left pixel drawn over black
  };
  const Case cases[] = {
      {"grey.png", 1, {90, 200}, {90, 200}, {90, 90, 90}},
      {"greyalpha.png", 2, {200, 128, 10, 255}, {100, 128, 10, 255}, {100, 100, 100}},
      {"rgb.png", 3, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}, {10, 20, 30}},
      {"rgba.png", 4, {200, 100, 50, 128, 1, 2, 3, 255}, {100, 50, 25, 128, 1, 2, 3, 255}, {100, 50, 25}},
  };
  std::vector<std::shared_ptr<Image>> images;
  for (const Case& c : cases) {
    testimg::WritePng(c.name, 2, 1, c.comps, c.file);
    images.push_back(LoadImage(FromUtf8(c.name)));
    ASSERT_TRUE(images.back()) << c.name;
    EXPECT_EQ(images.back()->Surface()->Data(), nullptr) << c.name;
  }
  // Never bound: it has no texture to read.
  auto unbound = std::make_shared<gxtkSurface>();
  unbound->SetEmpty(2, 2);
  std::shared_ptr<gxtkSurface> written = gDevice->CreateSurface(3, 2);
  gDevice->WritePixels2(written.get(), std::vector<int>(6, static_cast<int>(0xFF102030u)), 0, 0, 3, 2, 0, 3);
  EXPECT_EQ(written->Data(), nullptr);

  gDevice->DiscardGraphics();
  for (size_t i = 0; i < images.size(); ++i) {
    const gxtkSurface* s = images[i]->Surface();
    ASSERT_NE(s->Data(), nullptr) << cases[i].name;
    EXPECT_EQ(std::vector<uint8_t>(s->Data(), s->Data() + cases[i].stored.size()), cases[i].stored) << cases[i].name;
  }
  EXPECT_EQ(unbound->Data(), nullptr);
  ASSERT_NE(written->Data(), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(written->Data() + 20, written->Data() + 24), (std::vector<uint8_t>{16, 32, 48, 255}));

  // A context of its own, as the host would open without sharing.
  GLFWwindow* own = glfwCreateWindow(kWidth, kHeight, "unshared", nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  glfwMakeContextCurrent(own);
  const int seq = glfwGraphicsSeq++;
  Begin();
  for (size_t i = 0; i < images.size(); ++i) DrawImage(images[i], 10, 10 + 2 * static_cast<float>(i));
  End();
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(Pixel(10, 10 + 2 * static_cast<int>(i)), cases[i].left) << cases[i].name;
    EXPECT_EQ(images[i]->Surface()->Data(), nullptr) << cases[i].name << ": uploaded, then let go";
  }
  images.clear();
  glfwGraphicsSeq = seq;
  glfwMakeContextCurrent(gHost->Window());
  glfwDestroyWindow(own);
}

TEST_F(GlTest, TexturesOfAnySizeKeepTheirSizeAndRefusedSizesAreRetriedAtPowersOfTwo) {
  auto image = LoadTexelImage("texels100x60.png", 100, 60);
  ASSERT_TRUE(image);
  EXPECT_FLOAT_EQ(image->Surface()->uScale, 1.0f / 100);
  EXPECT_FLOAT_EQ(image->Surface()->vScale, 1.0f / 60);

  // One pixel wider than GL allows: refused, then allocated again at (or
  // here: refused again at) the next powers of two, which the scales follow.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  ASSERT_GT(maxSize, 0);
  std::shared_ptr<gxtkSurface> wide = gDevice->CreateSurface(maxSize + 1, 3);
  EXPECT_FLOAT_EQ(wide->uScale, 1.0f / static_cast<float>(2 * maxSize));
  EXPECT_FLOAT_EQ(wide->vScale, 1.0f / 4);
  while (glGetError() != GL_NO_ERROR) {
  }
}

TEST_F(GlTest, WrittenPixelsReachTheTexture) {
  std::shared_ptr<gxtkSurface> surface = gDevice->CreateSurface(4, 4);
  auto image = std::make_shared<Image>();
  image->Init(surface, 1, 0);
  std::vector<int> red(16, static_cast<int>(0xFFFF0000u));
  std::vector<int> green(16, static_cast<int>(0xFF00FF00u));
  gDevice->WritePixels2(surface.get(), red, 0, 0, 4, 4, 0, 4);    // whole rows: one upload
  gDevice->WritePixels2(surface.get(), green, 1, 1, 2, 2, 0, 2);  // part rows: one upload per row
  Begin();
  DrawImage(image, 0, 0);
  End();
  EXPECT_EQ(Pixel(0, 0), kRed);
  EXPECT_EQ(Pixel(1, 1), kGreen);
  EXPECT_EQ(Pixel(2, 2), kGreen);
  EXPECT_EQ(Pixel(3, 2), kRed);
}

TEST_F(GlTest, ReadPixelsGivesTopRowFirstAsArgb) {
  Begin();
  Cls(0x12, 0x34, 0x56);
  SetColor(255, 0, 0);
  DrawPoint(5, 5);
  End();
  constexpr int kUntouched = 7;
  std::vector<int> pixels(9, kUntouched);
  gDevice->ReadPixels(pixels, 5, 5, 3, 2, 1, 4);
  const uint32_t bg = 0xFF123456u, red = 0xFFFF0000u;
  std::vector<uint32_t> expected = {kUntouched, red, bg, bg, kUntouched, bg, bg, bg, kUntouched};
  EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.end()), expected);

  // Rectangles outside the window or rows outside the array are refused.
  std::vector<int> small(4, kUntouched);
  gDevice->ReadPixels(small, kWidth - 1, 0, 2, 1, 0, 2);
  gDevice->ReadPixels(small, 0, 0, 2, 2, 1, 2);
  gDevice->ReadPixels(small, 0, 0, 2, 2, 1, -2);
  EXPECT_EQ(small, std::vector<int>(4, kUntouched));
}

TEST_F(GlTest, PointsAndLinesHitPixelCentres) {
  Begin();
  SetColor(255, 0, 0);
  DrawPoint(3, 4);
  DrawLine(10, 20, 20, 20);
  End();
  EXPECT_EQ(Pixel(3, 4), kRed);
  EXPECT_EQ(Pixel(4, 4), kBlack);
  EXPECT_EQ(Pixel(3, 5), kBlack);
  for (int x = 10; x < 20; ++x) EXPECT_EQ(Pixel(x, 20), kRed) << x;
  EXPECT_EQ(Pixel(15, 19), kBlack);
  EXPECT_EQ(Pixel(15, 21), kBlack);
}

// ---------------------------------------------------------------------------
// Batching: GL draw calls as the renderer counts them

class BatchTest : public GlTest {
 protected:
  long long CallsSince(long long before) const { return gDevice->DrawCalls() - before; }
};

TEST_F(BatchTest, ThreeHundredRectanglesTakeTwoDrawCalls) {
  Begin();
  long long before = gDevice->DrawCalls();
  for (int i = 0; i < 300; ++i) DrawRect(static_cast<float>(i), 0, 1, 1);
  EXPECT_EQ(CallsSince(before), 1);  // 256 quads filled the array
  End();
  EXPECT_EQ(CallsSince(before), 2);
}

TEST_F(BatchTest, ARectangleAfterAnImageFlushesTheImages) {
  auto image = LoadTexelImage("texels2x2.png", 2, 2);
  ASSERT_TRUE(image);
  Begin();
  long long before = gDevice->DrawCalls();
  DrawImage(image, 0, 0);
  DrawImage(image, 4, 0);
  EXPECT_EQ(CallsSince(before), 0);
  DrawRect(10, 0, 2, 2);
  EXPECT_EQ(CallsSince(before), 1);
  EXPECT_EQ(gDevice->BatchSurface(), nullptr);
  End();
  EXPECT_EQ(CallsSince(before), 2);
}

TEST_F(BatchTest, PolygonsBatchWithPolygonsOfTheirPointCount) {
  const std::vector<float> tri = {0, 0, 4, 0, 0, 4};
  const std::vector<float> quad = {0, 0, 4, 0, 4, 4, 0, 4};
  const std::vector<float> pentagon = {0, 0, 4, 0, 5, 3, 2, 5, 0, 3};
  const std::vector<float> hexagon = {0, 0, 4, 0, 6, 2, 4, 4, 0, 4, -2, 2};
  Begin();
  long long before = gDevice->DrawCalls();
  for (int i = 0; i < 100; ++i) DrawPoly(tri);
  EXPECT_EQ(gDevice->BatchCount(), 300);
  DrawPoly(tri);
  EXPECT_EQ(gDevice->BatchCount(), 303);
  EXPECT_EQ(CallsSince(before), 0);

  DrawRect(0, 0, 1, 1);  // triangles drawn: 1
  DrawPoly(quad);        // joins the rectangle's quads
  EXPECT_EQ(gDevice->BatchKind(), 4);
  EXPECT_EQ(gDevice->BatchCount(), 8);
  EXPECT_EQ(CallsSince(before), 1);

  DrawPoly(hexagon);  // quads drawn: 2
  DrawPoly(hexagon);
  EXPECT_EQ(gDevice->BatchCount(), 12);
  DrawPoly(pentagon);  // two hexagon fans: 4
  EXPECT_EQ(CallsSince(before), 4);
  EXPECT_EQ(gDevice->BatchKind(), 5);
  DrawOval(0, 0, 4, 4);  // 12 segments; the pentagon: 5
  DrawOval(10, 0, 4, 4);
  EXPECT_EQ(gDevice->BatchCount(), 24);
  End();  // two oval fans: 7
  EXPECT_EQ(CallsSince(before), 7);
}

TEST_F(BatchTest, ColourAndMatrixKeepTheBatchWhileBlendAndScissorFlushIt) {
  Begin();
  long long before = gDevice->DrawCalls();
  DrawRect(0, 0, 1, 1);
  SetColor(1, 2, 3);
  SetAlpha(0.5f);
  Translate(5, 5);
  Rotate(30);
  DrawRect(0, 0, 1, 1);
  PushMatrix();
  Scale(2, 2);
  DrawRect(0, 0, 1, 1);
  PopMatrix();
  EXPECT_EQ(gDevice->BatchCount(), 12);
  EXPECT_EQ(CallsSince(before), 0);
  SetBlend(1);
  EXPECT_EQ(CallsSince(before), 1);
  DrawRect(0, 0, 1, 1);
  SetScissor(0, 0, 10, 10);
  EXPECT_EQ(CallsSince(before), 2);
  SetBlend(0);
  SetScissor(0, 0, 5, 5);
  EXPECT_EQ(CallsSince(before), 2);  // nothing pending: nothing drawn
  End();
}

TEST_F(BatchTest, FiveThousandSpritesOfOneTextureTakeTwentyDrawCalls) {
  auto image = LoadTexelImage("texels4x4.png", 4, 4, CentreHandleFlag);
  ASSERT_TRUE(image);
  Begin();
  long long before = gDevice->DrawCalls();
  for (int i = 0; i < 5000; ++i) {
    SetColor(static_cast<float>(i % 256), 128, 255);
    DrawImage2(image, static_cast<float>(i % 640), static_cast<float>(i / 640 * 20), static_cast<float>(i), 1.5f, 0.5f);
  }
  End();
  EXPECT_EQ(CallsSince(before), 20);
}

// ---------------------------------------------------------------------------
// A scene of everything, for a look with the eyes (GRAPHICS_SCENE_PNG)

TEST_F(GlTest, SceneOfEveryPrimitive) {
  auto image = LoadTexelImage("texels4x4.png", 4, 4, CentreHandleFlag);
  auto halves = LoadHalvesImage();
  ASSERT_TRUE(image && halves);
  Begin();
  Cls(20, 30, 60);
  SetColor(255, 200, 0);
  DrawRect(20, 20, 120, 60);
  SetColor(255, 255, 255);
  SetAlpha(0.5f);
  DrawRect(80, 50, 120, 60);
  SetAlpha(1);
  SetColor(0, 200, 255);
  DrawOval(240, 20, 160, 90);
  SetColor(255, 0, 255);
  DrawPoly(std::vector<float>{440, 110, 500, 20, 560, 110});
  DrawPoly(std::vector<float>{580, 20, 620, 40, 620, 90, 580, 110, 560, 65});
  SetColor(255, 255, 255);
  for (int i = 0; i < 20; ++i) DrawLine(20, 140 + i * 6.0f, 200, 140 + i * 9.0f);
  for (int i = 0; i < 40; ++i) DrawPoint(220 + i * 4.0f, 150);
  SetBlend(1);
  SetColor(200, 0, 0);
  DrawOval(260, 180, 100, 100);
  SetColor(0, 200, 0);
  DrawOval(310, 180, 100, 100);
  SetBlend(0);
  SetColor(255, 255, 255);
  for (int i = 0; i < 12; ++i) {
    DrawImage2(image, 60 + i * 45.0f, 340, i * 15.0f, 6, 6);
    DrawImage2(halves, 60 + i * 45.0f, 420, i * 30.0f, 3, 3);
  }
  SetScissor(440, 150, 160, 100);
  SetColor(0, 255, 0);
  DrawOval(420, 130, 220, 160);
  End();
  EXPECT_EQ(Pixel(25, 25), (Rgb{255, 200, 0}));
  ExpectNear(Pixel(110, 60), {255, 227, 127}, 1, "half white over orange");
  EXPECT_EQ(Pixel(320, 65), (Rgb{0, 200, 255}));
  ExpectNear(Pixel(335, 230), {220, 230, 60}, 1, "additive overlap");
  EXPECT_EQ(Pixel(530, 155), kGreen);
  EXPECT_EQ(Pixel(530, 145), (Rgb{20, 30, 60}));  // the oval outside the scissor

  if (const char* out = std::getenv("GRAPHICS_SCENE_PNG")) {
    std::vector<int> argb(kWidth * kHeight);
    gDevice->ReadPixels(argb, 0, 0, kWidth, kHeight, 0, kWidth);
    std::vector<uint8_t> rgb;
    for (int p : argb) {
      auto v = static_cast<uint32_t>(p);
      rgb.insert(rgb.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    EXPECT_TRUE(stbi_write_png(out, kWidth, kHeight, 3, rgb.data(), kWidth * 3));
  }
}

}  // namespace
