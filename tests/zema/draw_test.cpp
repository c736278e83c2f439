// The draw list: style setters, recording, text placement, publication and
// the virtual screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/graphics/graphics.h"  // the slot images' surfaces and frames
#include "engine/input/input_device.h"
#include "tests/support/game_harness.h"
#include "zema/draw.h"

using namespace zema;

namespace {

// A started framework with no game screens running: just the recording.
class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ZEMA_Font = slot::kFont;
    ZEMA_ImgD[slot::kFont] = 128;
    Sprtup = 0;
    ResetDraw();
  }
  GameHarness h_;
  const float* S() const { return ZEMA_DrawStyle; }
};

TEST_F(DrawTest, SettersClampAndUnderstandTheirSentinels) {
  SetSize(2);
  EXPECT_EQ(S()[style::kSizeX], 2);
  EXPECT_EQ(S()[style::kSizeY], 2);
  SetSize(2, 3);
  EXPECT_EQ(S()[style::kSizeY], 3);
  Alpha(0.25f);
  SetCol(300, -5, 128);
  EXPECT_EQ(S()[style::kRed], 255);
  EXPECT_EQ(S()[style::kGreen], 0);
  EXPECT_EQ(S()[style::kBlue], 128);
  EXPECT_EQ(S()[style::kAlpha], 0.25f);
  SetCol(1, 1, 1, 7);
  EXPECT_EQ(S()[style::kAlpha], 1);
  SetCLSCol(-1, 256, 255, 2);
  EXPECT_EQ(S()[style::kBgTargetRed], 0);
  EXPECT_EQ(S()[style::kBgTargetGreen], 255);
  EXPECT_EQ(S()[style::kBgTargetBlue], 255);
  EXPECT_EQ(S()[style::kBgAlpha], 1);
}

TEST_F(DrawTest, InkPalette) {
  struct Case {
    int colour;
    float brightness, r, g, b;
  } cases[] = {{7, 0.5f, 63.75f, 12.75f, 127.5f}, {0, 1, 76.5f, 76.5f, 76.5f}, {9, 2, 255, 255, 255}, {1, 1, 255, 25.5f, 25.5f}};
  for (const Case& c : cases) {
    Ink(c.colour, c.brightness);
    EXPECT_NEAR(S()[style::kRed], c.r, 1e-3) << c.colour;
    EXPECT_NEAR(S()[style::kGreen], c.g, 1e-3) << c.colour;
    EXPECT_NEAR(S()[style::kBlue], c.b, 1e-3) << c.colour;
  }
  InkRot(0, 1, 0.5f);
  EXPECT_NEAR(S()[style::kRed], 127.5f, 1e-3);  // cos 0 * 0.5 * 255
  EXPECT_NEAR(S()[style::kGreen], 0, 1e-3);     // cos 120 below zero: clamped
}

TEST_F(DrawTest, ImageFramesWrapAroundTheSlotsFrameCount) {
  ZEMA_ImgD[5] = 4;
  DrawImg(5, 10, 20, 7);
  DrawImg(0, 10, 20, 1);    // slot 0: nothing
  DrawImg(100, 10, 20, 1);  // beyond the drawable slots: nothing
  auto records = h_.Recording();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Frame(), 3);
  EXPECT_EQ(records[0].X(), 10);
}

// The loading logo goes into two slots, as tiles and whole: one decoded
// surface cut two ways. Another file is a surface of its own.
TEST_F(DrawTest, AFileLoadedIntoTwoSlotsIsOneSurfaceCutTwoWays) {
  LoadImg(slot::kLoadingTiles, u"ZEMALogo", 32, 32, 1024);
  LoadImg(slot::kLoadingLogo, u"ZEMALogo", 1024, 1024, 1);
  LoadImg(slot::kScoreboard, u"scoreboard", 256, 256, 1);
  const Image* tiles = ZEMA_Img[slot::kLoadingTiles].get();
  const Image* whole = ZEMA_Img[slot::kLoadingLogo].get();
  ASSERT_TRUE(tiles && whole && ZEMA_Img[slot::kScoreboard]) << "the data folder is missing an image";
  EXPECT_EQ(tiles->Surface(), whole->Surface());
  EXPECT_NE(ZEMA_Img[slot::kScoreboard]->Surface(), whole->Surface());
  ASSERT_EQ(tiles->Frames(), 1024);
  EXPECT_EQ(tiles->GetFrame(33).x, 32);
  EXPECT_EQ(tiles->GetFrame(33).y, 32);
  EXPECT_EQ(tiles->Width(), 32);
  ASSERT_EQ(whole->Frames(), 1);
  EXPECT_EQ(whole->Width(), 1024);
  EXPECT_EQ(whole->Height(), 1024);
  EXPECT_FLOAT_EQ(whole->HandleX(), 512);
  EXPECT_FLOAT_EQ(tiles->HandleX(), 16);
}

TEST_F(DrawTest, RectAnchorsItsPositionByTheHandle) {
  Rect(100, 50, 40, 20, 1, 1);
  Rect(100, 50, 40, 20);
  auto r = h_.Recording(rec::kRect);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].f[rec::kV1], 80);
  EXPECT_EQ(r[0].f[rec::kV2], 40);
  EXPECT_EQ(r[1].f[rec::kV1], 100);
}

TEST_F(DrawTest, TheListHoldsAtMost5001Records) {
  for (int i = 0; i < 6000; ++i) Line(0, 0, 1, 1);
  EXPECT_EQ(Sprtup, 5001);
}

TEST_F(DrawTest, ListsOfFifteenOrFewerWaitForMoreBeforeBeingShown) {
  Bufferup = 0;
  for (int i = 0; i < 10; ++i) Line(0, 0, i, i);
  Buffer();
  EXPECT_EQ(Bufferup, 0);
  EXPECT_EQ(Sprtup, 10);
  for (int i = 0; i < 10; ++i) Line(0, 0, i, i);
  Buffer();
  EXPECT_EQ(Bufferup, 20);
  EXPECT_EQ(Sprtup, 0);
  EXPECT_EQ(h_.Published(rec::kLine).size(), 20u);
}

TEST_F(DrawTest, TextHiCentredStartsAt77) {
  int end = Text(100, 50, u"Hi", 1, 1);
  auto glyphs = h_.Recording(rec::kImage);
  ASSERT_EQ(glyphs.size(), 2u);  // the leading space is not drawn
  EXPECT_EQ(glyphs[0].Frame(), 'H' - 32);
  EXPECT_NEAR(glyphs[0].X(), 101, 1e-3);
  EXPECT_NEAR(glyphs[1].X(), 123, 1e-3);
  EXPECT_NEAR(glyphs[0].Y(), 50, 1e-3);
  EXPECT_EQ(end, 134);  // 123 + the advance of "i"
}

TEST_F(DrawTest, TextAlignmentAndSize) {
  Text(100, 50, u"Hi", 0, 0);  // left, below y
  SetSize(2);
  Text(100, 50, u"Hi", 2, 1);  // right-aligned at double size
  auto glyphs = h_.Recording(rec::kImage);
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_NEAR(glyphs[0].X(), 124, 1e-3);  // 100 + the space's 24
  EXPECT_NEAR(glyphs[0].Y(), 72, 1e-3);   // 50 + 22
  EXPECT_NEAR(glyphs[2].X(), 100 - 92 + 48, 1e-3);  // width 92, the space advances 48
  EXPECT_EQ(glyphs[2].SizeX(), 2);
}

TEST_F(DrawTest, TextWithoutAFontRecordsNothing) {
  ZEMA_Font = 0;
  EXPECT_EQ(Text(100, 50, u"Hi", 1, 1), 0);
  EXPECT_EQ(Sprtup, 0);
}

TEST_F(DrawTest, ControlIconsBlinkOnThePadAndShowKeysOnTheKeyboard) {
  auto iconFrame = [&] {
    Sprtup = 0;
    Text(100, 50, u"\u00ACW");
    auto glyphs = h_.Recording(rec::kImage);
    return glyphs.size() == 1 ? glyphs[0].Frame() : -1;
  };
  KeyPadMouse = 1;
  std::set<int> seen;
  for (int ms = 0; ms < 500; ms += 50) {
    h_.host.AdvanceTime(0.050);
    seen.insert(iconFrame());
  }
  EXPECT_EQ(seen, (std::set<int>{104, 105}));
  KeyPadMouse = 0;
  EXPECT_EQ(iconFrame(), 121);
  // An icon advances the pen by 56.
  KeyPadMouse = 2;
  Sprtup = 0;
  Text(100, 50, u"\u00ACJx");
  auto glyphs = h_.Recording(rec::kImage);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].Frame(), 96);
  EXPECT_NEAR(glyphs[1].X() - glyphs[0].X(), 56, 1e-3);
}

// After "\n" the pen starts the next line 38 units (the break's own
// advance plus the line gap) right of and below the first line's start,
// each scaled by the size along its axis.
TEST_F(DrawTest, BackslashNStartsTheSecondLineAtItsPlace) {
  struct Case {
    float sizeX, sizeY;
    float ax, ay;  // "A": the first line, after the leading space
    float bx, by;  // "B": the second line
  } cases[] = {
      {1, 1, 124, 72, 138, 110},        // top of the line at 50 + 22
      {2, 1.5f, 148, 83, 176, 140},     // 50 + 22 * 1.5, then 38 * 1.5 further down
  };
  for (const Case& c : cases) {
    Sprtup = 0;
    SetSize(c.sizeX, c.sizeY);
    Text(100, 50, u"A\\nB");
    auto glyphs = h_.Recording(rec::kImage);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].Frame(), 'A' - 32);
    EXPECT_EQ(glyphs[1].Frame(), 'B' - 32);
    EXPECT_NEAR(glyphs[0].X(), c.ax, 1e-3) << "size " << c.sizeX;
    EXPECT_NEAR(glyphs[0].Y(), c.ay, 1e-3) << "size " << c.sizeX;
    EXPECT_NEAR(glyphs[1].X(), c.bx, 1e-3) << "size " << c.sizeX;
    EXPECT_NEAR(glyphs[1].Y(), c.by, 1e-3) << "size " << c.sizeX;
  }
}

TEST_F(DrawTest, GlyphsFarOffScreenAreSkipped) {
  Text(-1000, 50, u"Hi");
  Text(100, 5000, u"Hi");
  EXPECT_EQ(Sprtup, 0);
}

TEST_F(DrawTest, ResetDrawRecordsTheEndOfASkew) {
  SetSkew(0.5f, 0);
  Line(0, 0, 1, 1);
  ResetDraw();
  auto records = h_.Recording();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Kind(), rec::kSkew);
  EXPECT_EQ(records[0].f[style::kSkewX], 0.5f);
  EXPECT_EQ(records[2].Kind(), rec::kSkew);
  EXPECT_EQ(records[2].f[style::kSkewX], 0);
  EXPECT_EQ(S()[style::kAlpha], 1);
}

TEST(VirtualScreen, FollowsTheWindow) {
  struct Case {
    int w, h;
    float scale;
    int jw, jh;
  } cases[] = {{1280, 720, 1.6f, 800, 450}, {720, 1280, 1.6f, 450, 800}, {640, 480, 0.8f, 800, 600}, {800, 800, 1, 800, 800}};
  for (const Case& c : cases) {
    GameHarness h;
    h.host.width = c.w;
    h.host.height = c.h;
    h.Update();
    ComputeVirtualScreen(0);
    EXPECT_FLOAT_EQ(ZEMA_Scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(jscrw, c.jw) << c.w << "x" << c.h;
    EXPECT_EQ(jscrh, c.jh) << c.w << "x" << c.h;
  }
}

}  // namespace
