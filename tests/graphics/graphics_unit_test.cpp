// The graphics layer without a window or GL context, as in the headless test
// host: image decoding and premultiplication, surfaces before any context, the
// renderer's vertex writing up to the first flush, and the graphics module's
// images, frames, flags, matrix stack and font.
#include <gtest/gtest.h>
#include <unistd.h>  // dup2: runtime errors print to standard output

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/graphics/graphics.h"
#include "tests/graphics/test_images.h"

namespace {

// A w x h RGBA image whose pixel (x, y) is (x, y, 7, 255): every frame origin is readable.
std::string WriteGridImage(const std::string& name, int w, int h) {
  // Each pixel is four bytes with x and y cast to a byte, so an image wider than 256 pixels, such
  // as the 960-wide font strip, repeats its red values.
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.insert(px.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
  }
  // The path comes back even when writing fails, because WritePng only reports the failure on
  // standard error; a later load then finds no file.
  return testimg::WritePng(name, w, h, 4, px);
}

// One neutral host (data folder = the fixture folder) and one device for the
// module, made without any GL context.
class HeadlessEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    host_ = std::make_unique<testimg::TestHost<BBGame>>();
    device_ = std::make_unique<gxtkGraphics>();
    SetGraphicsDevice(device_.get());
    // At 64 x 32 it holds exactly eight 16 x 16 frames, four to a row, which the frame tests rely
    // on; a ninth frame, or a wider or taller one, falls outside it.
    WriteGridImage("grid64x32.png", 64, 32);  // shared by the module tests
  }
  void TearDown() override {
    // The device is unregistered before it is destroyed, so the module never holds a pointer to a
    // freed device.
    SetGraphicsDevice(nullptr);
    device_.reset();
    host_.reset();
  }

 private:
  // Held through the BBGame base while the object is a TestHost, whose application folder is the
  // fixture folder.
  std::unique_ptr<BBGame> host_;
  std::unique_ptr<gxtkGraphics> device_;
};
// Registration runs during static initialisation; gtest owns the environment, and the constant
// only gives the call a place to run.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// Runtime errors print their banner to standard output; death tests match standard error.
#define EXPECT_RUNTIME_ERROR(statement, text)                                            \
  EXPECT_EXIT(                                                                           \
      {                                                                                  \
        dup2(2, 1);                                                                      \
        statement;                                                                       \
      },                                                                                 \
      testing::ExitedWithCode(255), "Vornix Runtime Error : " text)

// Narrows each int to a byte so the tables can be written as plain integer lists; a value above
// 255 would wrap.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// ---------------------------------------------------------------------------
// Decoding and premultiplication

struct DecodeCase {
  const char* name;
  // Bytes per pixel, 1 to 4; it also picks the expected GL format as formats[comps - 1].
  int comps;
  std::vector<uint8_t> pixels;    // three pixels as written to the file
  // Premultiplication truncates: in rgba, 254 at alpha 128 gives 254 * 128 / 255 = 127.5, stored
  // as 127, and 1 gives 0. A zero alpha zeroes the colour, while grey and rgb have no alpha and
  // come back unchanged.
  std::vector<uint8_t> expected;  // the surface's bytes after loading
};

TEST(ImageLoading, KeepsTheFilesComponentsAndPremultipliesAlpha) {
  const std::vector<DecodeCase> cases = {
      {"grey", 1, Bytes({200, 17, 255}), Bytes({200, 17, 255})},
      {"grey_alpha", 2, Bytes({200, 128, 90, 0, 255, 128}), Bytes({100, 128, 0, 0, 128, 128})},
      {"rgb", 3, Bytes({200, 100, 50, 1, 2, 3, 255, 0, 9}), Bytes({200, 100, 50, 1, 2, 3, 255, 0, 9})},
      {"rgba", 4, Bytes({200, 100, 50, 128, 255, 255, 255, 0, 255, 254, 1, 128}),
       Bytes({100, 50, 25, 128, 0, 0, 0, 0, 128, 127, 0, 128})},
  };
  // GL enums: GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA.
  const unsigned formats[] = {0x1909, 0x190A, 0x1907, 0x1908};
  gxtkGraphics device;
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = testimg::WritePng(std::string(c.name) + ".png", 3, 1, c.comps, c.pixels);
    std::shared_ptr<gxtkSurface> surface = device.LoadSurface(FromUtf8(path));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->Width(), 3);
    EXPECT_EQ(surface->Height(), 1);
    EXPECT_EQ(surface->Depth(), c.comps);
    EXPECT_EQ(surface->Format(), formats[c.comps - 1]);
    // Only the first 3 * comps bytes are compared, the three pixels of the single row.
    std::vector<uint8_t> stored(surface->Data(), surface->Data() + c.expected.size());
    EXPECT_EQ(stored, c.expected);
  }
}

TEST(ImageLoading, ResolvesDataPathsThroughTheHost) {
  WriteGridImage("in_data.png", 3, 2);
  int w = 0, h = 0, depth = 0;
  // The data scheme resolves through the host, whose data folder is the fixture folder's data
  // subfolder, so the file written just above is found.
  unsigned char* data = LoadImageData(u"vornix://data/in_data.png", &w, &h, &depth);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(depth, 4);
  // The caller owns the returned buffer and releases it with free.
  std::free(data);
  EXPECT_EQ(LoadImageData(u"vornix://data/not_there.png", &w, &h, &depth), nullptr);
}

// Every prefix of a valid file, and files with damaged bytes, give no image or
// a sane one; none crashes (the sanitizer builds check the reads).
TEST(ImageLoading, BrokenFilesGiveNoImage) {
  std::string good = WriteGridImage("good.png", 9, 7);
  std::vector<uint8_t> bytes = testimg::ReadFile(good);
  // The header copy below needs 33 bytes: the 8-byte signature and the 25-byte IHDR chunk, whose
  // data starts with the big-endian width at byte 16.
  ASSERT_GT(bytes.size(), 60u);
  gxtkGraphics device;
  int decodedPrefixes = 0;
  // Lengths run from 0 to one short of the file, so every proper prefix is tried and the complete
  // file never is.
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::string path = testimg::WriteFile("cut.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    if (auto s = device.LoadSurface(FromUtf8(path))) {
      ++decodedPrefixes;
      EXPECT_EQ(s->Width(), 9);
      EXPECT_EQ(s->Height(), 7);
    }
  }
  // The final PNG chunk, IEND, is 12 bytes, so only the 12 cuts that fall inside it leave all
  // image data present; any cut file that decodes must still be 9 x 7.
  EXPECT_LE(decodedPrefixes, 12) << "only the trailing chunk may go missing";

  // A fixed seed makes the damaged files identical on every run, so a failure can be reproduced.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> damaged = bytes;
    // round % 4 overwrites 1 to 4 bytes per round at random positions, the header included.
    for (int k = 0; k < 1 + round % 4; ++k) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    std::string path = testimg::WriteFile("damaged.png", damaged);
    if (auto s = device.LoadSurface(FromUtf8(path))) {
      EXPECT_GT(s->Width(), 0);
      EXPECT_GT(s->Height(), 0);
    }
  }
  // Not an image at all, and a header that promises more than the file holds.
  EXPECT_FALSE(device.LoadSurface(FromUtf8(testimg::WriteFile("text.png", Bytes({'h', 'e', 'l', 'l', 'o'})))));
  // Keeps only the signature and the header chunk, so no image data follows, whatever size the
  // header claims.
  std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 33);
  header[16] = 0x7f;  // width 0x7f000009
  EXPECT_FALSE(device.LoadSurface(FromUtf8(testimg::WriteFile("huge.png", header))));
}

// ---------------------------------------------------------------------------
// Surfaces before any context

TEST(Surface, DoesNoGlWorkBeforeAWindowExists) {
  // A zero sequence means no window, and so no GL context, has been made in this process yet.
  ASSERT_EQ(glfwGraphicsSeq, 0);
  gxtkGraphics device;
  auto loaded = device.LoadSurface(FromUtf8(WriteGridImage("early.png", 4, 4)));
  ASSERT_TRUE(loaded);
  auto created = device.CreateSurface(8, 8);
  for (gxtkSurface* s : {loaded.get(), created.get()}) {
    // Without a context, Bind leaves the surface untextured: the sequence stays -1, the texture
    // name 0 and the scale 0.
    s->Bind();
    EXPECT_EQ(s->TextureSeq(), -1);
    EXPECT_EQ(s->Texture(), 0u);
    EXPECT_EQ(s->uScale, 0.0f);
  }
  EXPECT_NE(loaded->Data(), nullptr) << "no texture holds the pixels yet";
  device.DiscardGraphics();  // no context: nothing to read back, nothing lost
  EXPECT_NE(loaded->Data(), nullptr);
  // Only Discard frees the CPU copy of the pixels.
  loaded->Discard();
  EXPECT_EQ(loaded->Data(), nullptr);
}

TEST(Surface, WritePixelsPremultipliesIntoRgbaSurfacesOnly) {
  gxtkGraphics device;
  auto surface = device.CreateSurface(4, 3);
  // A created surface has no pixel buffer until the first write, which allocates it zero-filled,
  // as pixel (0, 0) shows below.
  EXPECT_EQ(surface->Data(), nullptr);
  // A 2 x 2 block at (1, 1) from a source with pitch 3, starting at element 1.
  std::vector<int> source = {0, static_cast<int>(0x80C86432u), static_cast<int>(0xFFFFFFFFu), 9,
                             static_cast<int>(0x00FFFFFFu), static_cast<int>(0xFF010203u), static_cast<int>(0x80FF0000u)};
  // Source ints are 0xAARRGGBB. Row 0 of the block reads source[1] and source[2], row 1 reads
  // source[4] and source[5]: 0x80C86432 is alpha 128 with colour 200, 100, 50, premultiplied to
  // 100, 50, 25, and 0x00FFFFFF has alpha 0 and becomes all zero.
  device.WritePixels2(surface.get(), source, 1, 1, 2, 2, 1, 3);
  ASSERT_NE(surface->Data(), nullptr);
  auto pixel = [&](int x, int y) {
    const unsigned char* p = surface->Data() + (y * 4 + x) * 4;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(1, 1), (std::vector<int>{100, 50, 25, 128}));
  EXPECT_EQ(pixel(2, 1), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(1, 2), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(2, 2), (std::vector<int>{1, 2, 3, 255}));
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0, 0}));
  // One pixel from source[6], 0x80FF0000: red 255 at alpha 128 gives 128.
  device.WritePixels2(surface.get(), source, 3, 2, 1, 1, 6, 1);
  EXPECT_EQ(pixel(3, 2), (std::vector<int>{128, 0, 0, 128}));

  // Requests that would leave the surface or the source change nothing.
  struct Bad {
    int x, y, w, h, offset, pitch;
  };
  // Against the 4 x 3 surface and seven source ints: x + w or y + h past an edge, a negative x, a
  // last read at offset + (h - 1) * pitch + w - 1 beyond index 6 (index 7 for 4 x 2 at pitch 4), a
  // negative pitch, and an offset past the end.
  for (Bad b : {Bad{3, 0, 2, 1, 0, 2}, Bad{0, 2, 1, 2, 0, 1}, Bad{-1, 0, 1, 1, 0, 1}, Bad{0, 0, 4, 2, 0, 4},
                Bad{0, 0, 2, 2, 5, 2}, Bad{0, 0, 1, 2, 0, -1}, Bad{0, 0, 1, 1, 8, 1}}) {
    // 48 bytes is the whole surface: 4 x 3 pixels of 4 bytes.
    std::vector<uint8_t> before(surface->Data(), surface->Data() + 48);
    device.WritePixels2(surface.get(), source, b.x, b.y, b.w, b.h, b.offset, b.pitch);
    EXPECT_EQ(std::vector<uint8_t>(surface->Data(), surface->Data() + 48), before)
        << b.x << "," << b.y << " " << b.w << "x" << b.h << " offset " << b.offset << " pitch " << b.pitch;
  }

  auto rgb = device.LoadSurface(FromUtf8(testimg::WritePng("rgb1.png", 1, 1, 3, Bytes({1, 2, 3}))));
  ASSERT_TRUE(rgb);
  // The surface has depth 3, so the write from source[2] must leave 1, 2, 3 in place.
  device.WritePixels2(rgb.get(), source, 0, 0, 1, 1, 2, 1);
  EXPECT_EQ(std::vector<int>({rgb->Data()[0], rgb->Data()[1], rgb->Data()[2]}), std::vector<int>({1, 2, 3}));
}

// ---------------------------------------------------------------------------
// Renderer: vertex writing up to the first flush (no GL needed)

TEST(Renderer, BuildsTheSharedQuadIndexTable) {
  gxtkGraphics device;
  // Quad k uses vertices 4k to 4k + 3 as two triangles sharing the diagonal from its vertex 0 to
  // its vertex 2; quad 255 reaches index 1023.
  const uint16_t* q = device.QuadIndexTable();
  for (int k : {0, 1, 255}) {
    EXPECT_EQ(std::vector<int>(q + k * 6, q + k * 6 + 6),
              (std::vector<int>{4 * k, 4 * k + 1, 4 * k + 2, 4 * k, 4 * k + 2, 4 * k + 3}));
  }
}

TEST(Renderer, PacksPremultipliedTruncatedColours) {
  struct Case {
    float r, g, b, alpha;
    uint32_t packed;  // A B G R from the high byte down
  };
  // Each byte is channel times alpha, truncated: 255 at 0.5 gives 127.5, so 0x7F, and 128 gives
  // 64, 0x40; alpha is 0.5 * 255 = 127.5, also 0x7F. 99.9 truncates to 0x63, and NaN packs as 0.
  const Case cases[] = {
      {255, 128, 0, 0.5f, 0x7F00407Fu},
      {255, 255, 255, 1, 0xFFFFFFFFu},
      {10, 20, 30, 0, 0x00000000u},
      {99.9f, 0, 0, 1, 0xFF000063u},
      {300, -5, 255, 1, 0xFFFF00FFu},   // held to 0..255 per byte
      {255, 255, 255, 2, 0xFFFFFFFFu},  // no carry into the next byte
      {NAN, 0, 0, 1, 0xFF000000u},
  };
  for (const Case& c : cases) {
    gxtkGraphics device;
    device.SetColor(c.r, c.g, c.b);
    device.SetAlpha(c.alpha);
    EXPECT_EQ(device.VertexColor(), c.packed) << c.r << " " << c.g << " " << c.b << " " << c.alpha;
    // The first vertex of a drawn rectangle carries the same packed colour.
    device.DrawRect(0, 0, 1, 1);
    EXPECT_EQ(device.Vertices()[0].color, c.packed);
  }
}

TEST(Renderer, AppliesTheMatrixOnTheCpuAndOffsetsOnlyPointsAndLines) {
  gxtkGraphics device;
  device.SetMatrix(2, 0, 0, 3, 10, 20);
  EXPECT_TRUE(device.HasTransform());
  device.DrawRect(1, 1, 2, 1);
  const gxtkVertex* v = device.Vertices();
  // The corners (1, 1) to (3, 2) map through (2x + 10, 3y + 20) with no half-pixel offset, in the
  // order top-left, top-right, bottom-right, bottom-left.
  const float rect[4][2] = {{12, 23}, {16, 23}, {16, 26}, {12, 26}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, rect[i][0]);
    EXPECT_FLOAT_EQ(v[i].y, rect[i][1]);
  }

  gxtkGraphics points;
  points.SetMatrix(0, 1, -1, 0, 5, 0);  // a quarter turn, then right by 5
  points.DrawPoint(1, 2);
  // x = 0 * 1 - 1 * 2 + 5 = 3 and y = 1 * 1 + 0 * 2 = 1, then half a pixel is added to each.
  EXPECT_FLOAT_EQ(points.Vertices()[0].x, 3.5f);
  EXPECT_FLOAT_EQ(points.Vertices()[0].y, 1.5f);

  gxtkGraphics lines;
  lines.SetMatrix(1, 0, 0, 1, 0, 0);
  // An identity matrix clears the transform flag, yet the line's ends still get the half-pixel
  // offset.
  EXPECT_FALSE(lines.HasTransform());
  lines.DrawLine(1, 2, 3, 4);
  EXPECT_FLOAT_EQ(lines.Vertices()[0].x, 1.5f);
  EXPECT_FLOAT_EQ(lines.Vertices()[0].y, 2.5f);
  EXPECT_FLOAT_EQ(lines.Vertices()[1].x, 3.5f);
  EXPECT_FLOAT_EQ(lines.Vertices()[1].y, 4.5f);
  // 2 is the vertex count of one line, as the polygon batches below report their vertex count as
  // the kind.
  EXPECT_EQ(lines.BatchKind(), 2);
}

TEST(Renderer, OvalSegmentsFollowTheSizeOnScreen) {
  struct Case {
    float w, h;
    float matrix[6];
    int segments;
  };
  // The count follows the size after the matrix, not the rotation or the sign of the width: 200 x
  // 100 gives 148 and doubles to 300 under a scale of 2; these cases stay between 12 and 1024.
  const Case cases[] = {
      {4, 4, {1, 0, 0, 1, 0, 0}, 12},
      {200, 100, {1, 0, 0, 1, 0, 0}, 148},
      {26, 26, {1, 0, 0, 1, 0, 0}, 24},
      {-200, 100, {1, 0, 0, 1, 0, 0}, 148},
      {5000, 5000, {1, 0, 0, 1, 0, 0}, 1024},
      {200, 100, {2, 0, 0, 2, 7, 7}, 300},
      {200, 100, {0, 1, -1, 0, 0, 0}, 148},
      {NAN, 10, {1, 0, 0, 1, 0, 0}, 12},
  };
  for (const Case& c : cases) {
    gxtkGraphics device;
    const float* m = c.matrix;
    device.SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    device.DrawOval(0, 0, c.w, c.h);
    EXPECT_EQ(device.BatchKind(), c.segments) << c.w << "x" << c.h << " a=" << m[0];
    // One oval is one batch of that many vertices.
    EXPECT_EQ(device.BatchCount(), c.segments);
  }

  // 12 vertices counter-clockwise on screen from the rightmost point.
  gxtkGraphics device;
  // Centre (14, 22), radii 4 and 2: vertex 0 is the right end (18, 22), vertex 3 the top (14, 20)
  // because y grows downward, then the left at vertex 6 and the bottom at vertex 9.
  device.DrawOval(10, 20, 8, 4);
  const gxtkVertex* v = device.Vertices();
  EXPECT_FLOAT_EQ(v[0].x, 18);
  EXPECT_FLOAT_EQ(v[0].y, 22);
  EXPECT_NEAR(v[3].x, 14, 1e-5);
  EXPECT_NEAR(v[3].y, 20, 1e-5);
  EXPECT_NEAR(v[6].x, 10, 1e-5);
  EXPECT_NEAR(v[9].y, 24, 1e-5);
}

TEST(Renderer, PolygonsOutsideTheLimitsDrawNothing) {
  gxtkGraphics device;
  // One float is half a vertex, 2050 floats are 1025 vertices, and an empty list has none; each is
  // dropped without starting a batch.
  device.DrawPoly(std::vector<float>(1, 5.0f));
  device.DrawPoly(std::vector<float>(2050, 5.0f));
  device.DrawPoly(std::vector<float>{});
  EXPECT_EQ(device.BatchCount(), 0);
  // 2048 floats are exactly 1024 vertices, the largest polygon accepted.
  device.DrawPoly(std::vector<float>(2048, 5.0f));
  EXPECT_EQ(device.BatchKind(), 1024);
  EXPECT_EQ(device.BatchCount(), 1024);
}

TEST(Renderer, TexturedPolygonsMapPixelsThroughTheSurfaceScale) {
  gxtkGraphics device;
  // A bare surface with no pixels; only its scales, set by hand as for a 64 x 32 texture, are
  // used.
  gxtkSurface surface;
  surface.uScale = 1.0f / 64;
  surface.vScale = 1.0f / 32;
  const std::vector<float> tri = {0, 0, 0, 0, 10, 0, 16, 0, 0, 10, 0, 8};
  // The vertices are x, y, u, v with u and v in pixels; 16 and 8 are added before scaling, so
  // vertex 0 gets u = 16 / 64 = 0.25 and vertex 1 gets (16 + 16) / 64 = 0.5.
  device.DrawPoly2(tri, &surface, 16, 8);
  EXPECT_EQ(device.BatchKind(), 3);
  EXPECT_EQ(device.BatchSurface(), &surface);
  EXPECT_FLOAT_EQ(device.Vertices()[1].u, 0.5f);
  EXPECT_FLOAT_EQ(device.Vertices()[2].v, 0.5f);
  EXPECT_FLOAT_EQ(device.Vertices()[0].u, 0.25f);
}

// ---------------------------------------------------------------------------
// Module: images and frames

TEST(Images, GridFramesFillRowsOfTheSurface) {
  // Frames fill the surface left to right, four to a row, then the next row; Width and Height
  // report one frame, not the surface.
  auto image = LoadImage2(u"grid64x32.png", 16, 16, 8, 0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 16);
  EXPECT_EQ(image->Height(), 16);
  ASSERT_EQ(image->Frames(), 8);
  const int expected[8][2] = {{0, 0}, {16, 0}, {32, 0}, {48, 0}, {0, 16}, {16, 16}, {32, 16}, {48, 16}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(image->GetFrame(i).x, expected[i][0]) << i;
    EXPECT_EQ(image->GetFrame(i).y, expected[i][1]) << i;
  }
  // The frames cover only part of the surface, so the whole-surface flag stays clear, and an image
  // loaded from a file has no source image.
  EXPECT_FALSE(image->Flags() & WholeSurfaceFlag);
  EXPECT_EQ(image->Source(), nullptr);

  // Zero frames here gives an image with none, whereas LoadImage treats zero as one in the strip
  // cases below.
  auto empty = LoadImage2(u"grid64x32.png", 16, 16, 0, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Frames(), 0);
  // A missing file gives an empty pointer, not a runtime error.
  EXPECT_FALSE(LoadImage2(u"no_such_file.png", 16, 16, 1, 0));
  EXPECT_FALSE(LoadImage(u"no_such_file.png", 1, 0));
}

TEST(ImagesDeathTest, FramesOutsideTheSurfaceAndSecondInitAreRuntimeErrors) {
  // This style runs each death test in a fresh run of the program instead of a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_RUNTIME_ERROR(LoadImage2(u"grid64x32.png", 16, 16, 9, 0), "Image frame outside surface");
  EXPECT_RUNTIME_ERROR(LoadImage2(u"grid64x32.png", 80, 16, 1, 0), "Image frame outside surface");
  EXPECT_RUNTIME_ERROR(LoadImage2(u"grid64x32.png", 16, 40, 1, 0), "Image frame outside surface");
  auto image = LoadImage(u"grid64x32.png", 1, 0);
  ASSERT_TRUE(image);
  std::shared_ptr<gxtkSurface> other = GetGraphicsDevice()->CreateSurface(2, 2);
  // An image takes its surface once; a second Init or Init2 ends the program.
  EXPECT_RUNTIME_ERROR(image->Init(other, 1, 0), "Image already initialized");
  EXPECT_RUNTIME_ERROR(image->Init2(other, 0, 0, 1, 1, 1, 0, nullptr, 0, 0, 2, 2), "Image already initialized");
}

TEST(Images, SubImagesCutFromASourceRectangle) {
  auto sheet = LoadImage(u"grid64x32.png", 1, 0);
  ASSERT_TRUE(sheet);
  auto cut = std::make_shared<Image>();
  // Frames of 10 x 8 inside the rectangle (20, 4, 25, 20), starting at (10, 0) of it.
  cut->Init2(sheet->Surface()->shared_from_this(), 10, 0, 10, 8, 3, 0, sheet, 20, 4, 25, 20);
  // Positions are relative to the rectangle: frame 0 is at (20 + 10, 4 + 0) = (30, 4), and after
  // the wrap frame 2 sits one frame right of the left edge, at 30.
  ASSERT_EQ(cut->Frames(), 3);
  EXPECT_EQ(cut->GetFrame(0).x, 30);
  EXPECT_EQ(cut->GetFrame(0).y, 4);
  EXPECT_EQ(cut->GetFrame(1).x, 20);  // 10 + 10 + 10 > 25: next row, from the rectangle's left
  EXPECT_EQ(cut->GetFrame(1).y, 12);
  EXPECT_EQ(cut->GetFrame(2).x, 30);
  // The cut image keeps the sheet it came from as its source.
  EXPECT_EQ(cut->Source(), sheet);
}

TEST(Images, StripsAndFlags) {
  WriteGridImage("strip.png", 96, 20);
  struct Case {
    int frames, flags;
    int width, height;
    int frame1x, frame1y;
    float handleX, handleY;
    int flagsAfter;
  };
  // Three frames across 96 pixels are 32 wide. Padding takes a pixel off each side and starts the
  // frame one in, so PadX gives 30 and frame 1 at 33; the centred handle is half the padded frame,
  // (15, 9), and is not kept among the flags.
  const Case cases[] = {
      {3, 0, 32, 20, 32, 0, 0, 0, 0},
      {3, PadXFlag, 30, 20, 33, 0, 0, 0, PadXFlag},
      {3, PadYFlag, 32, 18, 32, 1, 0, 0, PadYFlag},
      {3, PadXFlag | PadYFlag | CentreHandleFlag, 30, 18, 33, 1, 15, 9, PadXFlag | PadYFlag},
      {1, 0, 96, 20, -1, -1, 0, 0, WholeSurfaceFlag},
      {1, CentreHandleFlag, 96, 20, -1, -1, 48, 10, WholeSurfaceFlag},
      {1, PadXFlag, 94, 20, -1, -1, 0, 0, PadXFlag},
      {0, 0, 96, 20, -1, -1, 0, 0, WholeSurfaceFlag},  // no frames would divide by zero: one frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, flags " << c.flags);
    auto image = LoadImage(u"strip.png", c.frames, c.flags);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
    if (c.frame1x >= 0) {
      EXPECT_EQ(image->GetFrame(1).x, c.frame1x);
      EXPECT_EQ(image->GetFrame(1).y, c.frame1y);
    }
    EXPECT_EQ(image->HandleX(), c.handleX);
    EXPECT_EQ(image->HandleY(), c.handleY);
    EXPECT_EQ(image->Flags(), c.flagsAfter);
  }

  WriteGridImage("twenty_by_ten.png", 20, 10);
  // A single frame exactly the size of the file also counts as the whole surface, and the centred
  // handle is (20 / 2, 10 / 2).
  auto image = LoadImage2(u"twenty_by_ten.png", 20, 10, 1, CentreHandleFlag);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->HandleX(), 10);
  EXPECT_EQ(image->HandleY(), 5);
  EXPECT_EQ(image->Flags(), WholeSurfaceFlag);
  auto padded = LoadImage2(u"twenty_by_ten.png", 20, 10, 1, PadXFlag);
  EXPECT_EQ(padded->Flags(), PadXFlag);
  // Padding moves the frame one pixel in and drops the whole-surface flag.
  EXPECT_EQ(padded->GetFrame(0).x, 1);
  image->SetHandle(3, 4);
  EXPECT_EQ(image->HandleX(), 3);
}

// ---------------------------------------------------------------------------
// Module: matrix

void ExpectMatrix(std::array<float, 6> m, std::array<float, 6> expected) {
  // A tolerance, since a rotation through trigonometry leaves tiny non-zero residues where exact
  // zeros are expected.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << "component " << i;
}

TEST(Matrix, TransformsActInTheLocalSpaceOfEarlierOnes) {
  SetMatrix(1, 0, 0, 1, 0, 0);
  Translate(10, 0);
  Scale(2, 2);
  auto m = GetMatrix();
  // Scale acts inside the earlier Translate: (1, 0) scales to (2, 0), then moves to (12, 0), where
  // the other order would give (22, 0).
  EXPECT_FLOAT_EQ(m[0] * 1 + m[2] * 0 + m[4], 12);  // (1, 0) lands at (12, 0)
  EXPECT_FLOAT_EQ(m[1] * 1 + m[3] * 0 + m[5], 0);

  SetMatrix(1, 0, 0, 1, 0, 0);
  Rotate(90);
  // With x' = a x + c y + tx, a turn of 90 sends (1, 0) to (0, -1), upward on a screen whose y
  // grows downward.
  ExpectMatrix(GetMatrix(), {0, -1, 1, 0, 0, 0});
  Transform2(std::vector<float>{1, 0, 0, 1, 5, 0});
  // The translation (5, 0) is taken in the rotated space: tx = 0 * 5 = 0 and ty = -1 * 5 = -5.
  ExpectMatrix(GetMatrix(), {0, -1, 1, 0, 0, -5});
  std::vector<float> read(6);
  GetMatrix2(read);
  EXPECT_NEAR(read[5], -5, 1e-5);
  SetMatrix2(std::vector<float>{1, 2, 3, 4, 5, 6});
  ExpectMatrix(GetMatrix(), {1, 2, 3, 4, 5, 6});
  SetMatrix2(std::vector<float>{9, 9});  // too short: ignored
  ExpectMatrix(GetMatrix(), {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(GetGraphicsContext().hasTransform, 1);
  EXPECT_EQ(GetGraphicsContext().matrixDirty, 1);
  SetMatrix(1, 0, 0, 1, 0, 0);
  EXPECT_EQ(GetGraphicsContext().hasTransform, 0);
}

TEST(Matrix, StackGrowsFrom192To384FloatsAndPopsBackToTheIdentity) {
  GraphicsContext& g = GetGraphicsContext();
  SetMatrix(1, 0, 0, 1, 0, 0);
  // The context is module-wide and shared by every test in the process, so the stack top is reset
  // to a known start.
  g.matrixTop = 0;
  ASSERT_EQ(g.matrixStack.size(), 192u);
  // Each push stores six floats: 33 pushes need 198, past the initial 192, so the stack grows to
  // 384.
  for (int i = 0; i < 33; ++i) {
    PushMatrix();
    Translate(1, 0);
    Rotate(10);
  }
  EXPECT_EQ(g.matrixTop, 198);
  EXPECT_EQ(g.matrixStack.size(), 384u);
  EXPECT_EQ(g.hasTransform, 1);
  for (int i = 0; i < 33; ++i) PopMatrix();
  ExpectMatrix(GetMatrix(), {1, 0, 0, 1, 0, 0});
  EXPECT_EQ(g.hasTransform, 0);
  EXPECT_EQ(g.matrixTop, 0);
  // One pop too many keeps the matrix instead of reading before the stack.
  Translate(3, 4);
  PopMatrix();
  ExpectMatrix(GetMatrix(), {1, 0, 0, 1, 3, 4});
  // Leaves the identity for later tests, which share this context.
  SetMatrix(1, 0, 0, 1, 0, 0);
}

// ---------------------------------------------------------------------------
// Module outside a frame and the font

TEST(Module, OutsideAFrameStateIsStoredAndNothingIsDrawn) {
  // No frame is open, so there is no render device to draw with.
  ASSERT_EQ(GetRenderDevice(), nullptr);
  SetColor(1, 2, 3);
  SetAlpha(0.25f);
  SetBlend(1);
  SetScissor(1, 2, 3, 4);
  const GraphicsContext& g = GetGraphicsContext();
  EXPECT_EQ(g.green, 2);
  EXPECT_EQ(g.alpha, 0.25f);
  EXPECT_EQ(g.blend, 1);
  EXPECT_EQ(g.scissorHeight, 4);
  auto image = LoadImage(u"grid64x32.png", 1, 0);
  ASSERT_TRUE(image);
  DrawRect(0, 0, 5, 5);
  DrawImage(image, 1, 1);
  DrawImage2(image, 1, 1, 45, 2, 2);
  Cls(0, 0, 0);
  // None of the draws, nor Cls, put anything into the environment's device.
  EXPECT_EQ(GetGraphicsDevice()->BatchCount(), 0);
}

TEST(Module, DefaultFontIsLoadedOnceAndAMissingFileLeavesNone) {
  testimg::RemoveFile("kiri_font.png");
  SetFont(nullptr, 40);
  // Selecting the default font ignores the requested 40 and uses 32 as the first character; with
  // no file there is no font.
  EXPECT_EQ(GetFont(), nullptr);
  EXPECT_EQ(GetFontFirstChar(), 32);

  WriteGridImage("kiri_font.png", 96 * 10, 12);
  SetFont(nullptr, 40);
  EXPECT_EQ(GetGraphicsContext().defaultFont, nullptr) << "selected, not loaded before its first use";
  // The first GetFont loads the file: 960 pixels across hold 96 frames of 10, one per character
  // from 32, and padding puts frame 1 at 10 + 1 = 11.
  Image* font = GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetFontFirstChar(), 32);
  EXPECT_EQ(font->Frames(), 96);
  EXPECT_EQ(font->Width(), 8);  // 10 minus the pad border
  EXPECT_EQ(font->GetFrame(1).x, 11);

  auto own = LoadImage(u"grid64x32.png", 4, 0);
  ASSERT_TRUE(own);
  // A caller's image and first character are used as given.
  SetFont(own.get(), 48);
  EXPECT_EQ(GetFont(), own.get());
  EXPECT_EQ(GetFontFirstChar(), 48);
  testimg::RemoveFile("kiri_font.png");
  // With the file gone, reselecting the default still gives the font loaded before.
  SetFont(nullptr, 32);
  EXPECT_EQ(GetFont(), font);  // the default font stays loaded
  Image local;                 // an image nobody shares is referred to, not owned
  SetFont(&local, 33);
  EXPECT_EQ(GetFont(), &local);
  // Switches back to the default before local goes out of scope, so the module is not left
  // pointing at it.
  SetFont(nullptr, 32);
}

}  // namespace
