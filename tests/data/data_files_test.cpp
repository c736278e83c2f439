// The generated data folder (bin/data beside the test): every file of the
// game's asset manifest is there; pictures are decoded with the graphics
// module's LoadImageData and sounds with the audio module's LoadAudioData,
// both through the host's data paths, exactly as the loading screen does;
// then each file is checked against what its users rely on.
#include <algorithm>  // min, max, sort
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>    // free for the decoded pixels
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_config.h"  // QUELBROOK_GAME_NUMBER names the game's folder
#include "engine/audio/sound_file.h"
#include "engine/graphics/surface.h"
#include "engine/host/datapath.h"
#include "engine/host/text.h"
#include "game/assets.h"
#include "tests/support/headless_game.h"
#include "zema/font_kern.h"

namespace {

// The file of a manifest entry, relative to the data folder.
std::string File(const assets::Asset& a) { return assets::FilePath(a, QUELBROOK_GAME_NUMBER); }

// A decoded picture, 8-bit RGBA or whatever depth the file has.
struct Picture {
  int w = 0, h = 0, depth = 0;           // size and bytes per pixel
  std::vector<uint8_t> px;               // rows top to bottom
  uint8_t A(int x, int y) const { return depth == 4 ? px[(size_t(y) * w + x) * 4 + 3] : 255; }
  const uint8_t* P(int x, int y) const { return &px[(size_t(y) * w + x) * size_t(depth)]; }
};

class DataFiles : public ::testing::Test {
 protected:
  HeadlessGame host;  // the host the loaders open files through

  static Picture LoadPicture(const std::string& rel) {
    Picture p;
    unsigned char* data = LoadImageData(FixDataPath(FromUtf8(rel)), &p.w, &p.h, &p.depth);
    if (data) {
      p.px.assign(data, data + size_t(p.w) * p.h * p.depth);
      std::free(data);
    }
    return p;
  }
  static std::optional<AudioData> LoadSound(const std::string& rel) { return LoadAudioData(FixDataPath(FromUtf8(rel))); }
};

// Frame (index) of a w x h grid walked left to right, top to bottom, as the
// graphics module cuts images.
struct Frame {
  int x, y;  // top-left pixel
};
Frame FrameAt(const Picture& p, int fw, int fh, int index) {
  int perRow = p.w / fw;
  return {(index % perRow) * fw, (index / perRow) * fh};
}

// ---------------------------------------------------------------- pictures
// Every picture of the manifest decodes with an alpha channel and holds the
// frame grid of every entry that loads it; a one-frame entry is the whole file.
TEST_F(DataFiles, EveryPictureDecodesWithItsFrameGrid) {
  int checked = 0;
  for (const assets::Asset& a : assets::kAssets) {
    if (!assets::IsPicture(a) || a.kind == assets::Kind::kDefaultFont) continue;
    SCOPED_TRACE(File(a) + " in slot " + std::to_string(a.slot));
    Picture p = LoadPicture(File(a));
    ASSERT_FALSE(p.px.empty()) << "missing or undecodable";
    EXPECT_EQ(p.depth, 4) << "pictures carry an alpha channel";
    if (a.frames == 1) {
      EXPECT_EQ(p.w, a.frameW);
      EXPECT_EQ(p.h, a.frameH);
    }
    // The frame walk of the graphics module must find every frame inside the file.
    ASSERT_GE(p.w, a.frameW);
    EXPECT_GE((p.w / a.frameW) * (p.h / a.frameH), a.frames);
    ++checked;
  }
  EXPECT_GE(checked, 17);  // the loading screen loads 17 pictures
}

TEST_F(DataFiles, DefaultFontIsOneRowOf96PaddedCells) {
  Picture p = LoadPicture(File(assets::Picture("kiri_font")));
  ASSERT_FALSE(p.px.empty());
  ASSERT_EQ(p.w % 96, 0);
  int fw = p.w / 96;
  ASSERT_GE(fw, 3);
  int inked = 0;
  for (int f = 0; f < 96; ++f) {
    bool any = false;
    for (int y = 0; y < p.h; ++y) {
      // The one-pixel columns at both sides of a cell are cut off when loaded.
      EXPECT_EQ(p.A(f * fw, y), 0) << "frame " << f;
      EXPECT_EQ(p.A(f * fw + fw - 1, y), 0) << "frame " << f;
      for (int x = 1; x < fw - 1; ++x) any |= p.A(f * fw + x, y) > 128;
    }
    inked += any;
  }
  EXPECT_GE(inked, 94) << "every printable character has a glyph";
}

// The text font: glyphs set with the fixed advance table never cover each
// other's white fill, and every printable character and control icon is there.
TEST_F(DataFiles, TextFontGlyphsFitTheAdvanceTable) {
  Picture p = LoadPicture(File(assets::Picture("bandwidth")));
  ASSERT_FALSE(p.px.empty());
  // Per glyph and row: rightmost white fill pixel and leftmost ink pixel.
  struct Rows {
    std::array<int, 64> fillMax, inkMin;
    int ink = 0;
  };
  std::vector<Rows> g(128);
  for (int f = 0; f < 128; ++f) {
    Frame fr = FrameAt(p, 64, 64, f);
    Rows& r = g[size_t(f)];
    for (int y = 0; y < 64; ++y) {
      r.fillMax[size_t(y)] = -1000;
      r.inkMin[size_t(y)] = 1000;
      for (int x = 0; x < 64; ++x) {
        const uint8_t* q = p.P(fr.x + x, fr.y + y);
        if (q[3] > 100) {
          r.inkMin[size_t(y)] = std::min(r.inkMin[size_t(y)], x);
          ++r.ink;
        }
        if (q[3] > 200 && q[0] > 200 && q[1] > 200 && q[2] > 200) r.fillMax[size_t(y)] = x;
      }
    }
  }
  for (int c = 33; c < 127; ++c) EXPECT_GT(g[size_t(c - 32)].ink, 10) << "character " << c << " has no glyph";
  for (int f : {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112, 113, 114, 115,
                116, 117, 118, 119, 120, 121, 122, 123, 124})
    EXPECT_GT(g[size_t(f)].ink, 200) << "icon frame " << f << " is empty";
  // A glyph drawn after a neighbour lies kern[neighbour] to its right.
  int overlaps = 0;
  for (int a = 1; a < 95; ++a)
    for (int b = 1; b < 95; ++b)
      for (int y = 0; y < 64; ++y)
        if (g[size_t(a)].fillMax[size_t(y)] >= g[size_t(b)].inkMin[size_t(y)] + zema::ZEMA_FontKern[a]) {
          ADD_FAILURE() << "'" << char(b + 32) << "' covers '" << char(a + 32) << "' in row " << y;
          if (++overlaps > 10) return;
          break;
        }
}

TEST_F(DataFiles, ControlIconBlinkFramesDifferFromTheirBaseFrames) {
  Picture p = LoadPicture(File(assets::Picture("bandwidth")));
  ASSERT_FALSE(p.px.empty());
  auto differs = [&p](int f1, int f2) {
    Frame a = FrameAt(p, 64, 64, f1), b = FrameAt(p, 64, 64, f2);
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        for (int c = 0; c < 4; ++c) n += std::abs(int(p.P(a.x + x, a.y + y)[c]) - int(p.P(b.x + x, b.y + y)[c])) > 40;
    return n;
  };
  for (int f : {96, 97, 98, 99}) EXPECT_GT(differs(f, 109), 100) << f;
  for (int f : {100, 101}) EXPECT_GT(differs(f, 110), 100) << f;
  for (int f : {105, 106, 107, 108}) EXPECT_GT(differs(f, 104), 100) << f;
  // Each joystick glyph and its keyboard key (16 frames later) are different pictures.
  for (int f = 96; f <= 108; ++f) EXPECT_GT(differs(f, f + 16), 300) << f;
}

// The 17 creature pictures: each is there, big enough to read on a card, and
// no two are the same picture (silhouette and colours compared pixel by pixel).
TEST_F(DataFiles, CreatureFacesAreDistinctPictures) {
  Picture a = LoadPicture(File(assets::Picture("gfx"))), b = LoadPicture(File(assets::Picture("gfx2")));
  ASSERT_FALSE(a.px.empty());
  ASSERT_FALSE(b.px.empty());
  // Premultiplied colour of each face pixel, as drawn on a card.
  std::vector<std::vector<std::array<int, 3>>> faces;
  for (int face = 0; face < 17; ++face) {
    int n = face + 4;
    const Picture& p = n < 16 ? a : b;
    Frame fr = FrameAt(p, 128, 128, n % 16);
    std::vector<std::array<int, 3>> px(128 * 128);
    int ink = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const uint8_t* q = p.P(fr.x + x, fr.y + y);
        px[size_t(y) * 128 + x] = {q[0] * q[3] / 255, q[1] * q[3] / 255, q[2] * q[3] / 255};
        ink += q[3] > 128;
      }
    EXPECT_GT(ink, 128 * 128 / 5) << "face " << face << " is too small to read on a card";
    faces.push_back(std::move(px));
  }
  for (int i = 0; i < 17; ++i)
    for (int j = i + 1; j < 17; ++j) {
      int differing = 0;
      for (size_t k = 0; k < faces[0].size(); ++k) {
        const auto &p = faces[size_t(i)][k], &q = faces[size_t(j)][k];
        differing += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 120;
      }
      EXPECT_GT(differing, 128 * 128 / 4) << "faces " << i << " and " << j << " look alike";
    }
}

TEST_F(DataFiles, CardFrontCoversExactlyTheCardBack) {
  // The highlight draws the front, tinted, over the back: same outline.
  Picture p = LoadPicture(File(assets::Picture("gfx")));
  ASSERT_FALSE(p.px.empty());
  Frame back = FrameAt(p, 128, 128, 2), front = FrameAt(p, 128, 128, 3);
  int mismatched = 0, card = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      bool a = p.A(back.x + x, back.y + y) > 128, b = p.A(front.x + x, front.y + y) > 128;
      mismatched += a != b;
      card += a;
    }
  EXPECT_GT(card, 128 * 128 / 2);
  EXPECT_LT(mismatched, 40);
}

TEST_F(DataFiles, PlayfieldBackdropIsOpaque) {
  // Frame 0 of menu.png fills the screen behind the cards at twice its size.
  Picture p = LoadPicture(File(assets::Picture("menu")));
  ASSERT_FALSE(p.px.empty());
  Frame fr = FrameAt(p, 1024, 1024, 0);
  int holes = 0;
  for (int y = 0; y < 1024; y += 3)
    for (int x = 0; x < 1024; x += 3) holes += p.A(fr.x + x, fr.y + y) < 255;
  EXPECT_EQ(holes, 0);
}

TEST_F(DataFiles, ParticleSheetsAreLightSoTintsStayTrue) {
  for (const assets::Asset* sheet : {&assets::Picture("part-shapefull"), &assets::Picture("parts_shape"),
                                     &assets::Picture("parts_smoke"), &assets::Picture("parts_cluster"),
                                     &assets::Picture("parts_stars")}) {
    SCOPED_TRACE(sheet->name);
    Picture p = LoadPicture(File(*sheet));
    ASSERT_FALSE(p.px.empty());
    for (int f = 0; f < 16; ++f) {
      Frame fr = FrameAt(p, 32, 32, f);
      int ink = 0, dark = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const uint8_t* q = p.P(fr.x + x, fr.y + y);
          if (q[3] < 64) continue;
          ++ink;
          dark += std::min({q[0], q[1], q[2]}) < 190;
        }
      EXPECT_GT(ink, 8) << "frame " << f << " is empty";
      EXPECT_EQ(dark, 0) << "frame " << f;
    }
  }
}

TEST_F(DataFiles, OptionsWallpaperTileLeavesItsOverlapClear) {
  // Frame 48 (68 x 68) is laid every 64 units: its two-pixel rim overlaps the
  // neighbours and must stay empty, or the overlaps would show as lines.
  Picture p = LoadPicture(File(assets::Picture("options")));
  ASSERT_FALSE(p.px.empty());
  Frame fr = FrameAt(p, 68, 68, 48);
  int rim = 0, ink = 0;
  for (int y = 0; y < 68; ++y)
    for (int x = 0; x < 68; ++x) {
      bool edge = x < 4 || y < 4 || x >= 64 || y >= 64;
      uint8_t a = p.A(fr.x + x, fr.y + y);
      if (edge) rim += a > 0;
      ink += a > 128;
    }
  EXPECT_EQ(rim, 0);
  EXPECT_GT(ink, 100);
}

// ---------------------------------------------------------------- sounds
int16_t Sample(const AudioData& d, size_t frame, int channel) {
  size_t i = (frame * size_t(d.channels) + size_t(channel)) * 2;
  return int16_t(uint16_t(d.samples[i]) | uint16_t(d.samples[i + 1]) << 8);
}

TEST_F(DataFiles, EffectsAreShortCleanMono) {
  int checked = 0;
  for (const assets::Asset& a : assets::kAssets) {
    if (a.kind != assets::Kind::kEffect) continue;
    const std::string file = File(a);
    SCOPED_TRACE(file + " (" + a.name + ")");
    ++checked;
    auto d = LoadSound(file);
    ASSERT_TRUE(d.has_value()) << "missing or not a PCM WAV";
    EXPECT_EQ(d->channels, 1);
    EXPECT_EQ(d->bytesPerSample, 2);
    EXPECT_EQ(d->sampleRate, 44100);
    double seconds = double(d->length) / d->sampleRate;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 2.0);
    int peak = 0;
    for (int i = 0; i < d->length; ++i) peak = std::max(peak, std::abs(int(Sample(*d, size_t(i), 0))));
    EXPECT_GT(peak, 32767 / 4) << "too quiet";
    EXPECT_LT(peak, 32767 * 95 / 100) << "clipped";
    // Starts and ends at rest: no click when a channel starts or stops.
    EXPECT_LT(std::abs(Sample(*d, 0, 0)), 600);
    EXPECT_LT(std::abs(Sample(*d, size_t(d->length - 1), 0)), 100);
  }
  EXPECT_GE(checked, 10);  // effect 96 is listed twice (two stages load it)
}

TEST_F(DataFiles, TuneIsAMinuteLongSeamlessLoop) {
  auto d = LoadSound(File(assets::Tune("garden")));
  ASSERT_TRUE(d.has_value());
  ASSERT_EQ(d->channels, 2);
  EXPECT_EQ(d->bytesPerSample, 2);
  EXPECT_EQ(d->sampleRate, 44100);
  double seconds = double(d->length) / d->sampleRate;
  EXPECT_NEAR(seconds, 60.0, 0.5);
  ASSERT_GT(d->length, 44100);
  size_t n = size_t(d->length);
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<int> deltas;
    int peak = 0;
    for (size_t i = 1; i < n; ++i) {
      deltas.push_back(std::abs(Sample(*d, i, ch) - Sample(*d, i - 1, ch)));
      peak = std::max(peak, std::abs(int(Sample(*d, i, ch))));
    }
    std::sort(deltas.begin(), deltas.end());
    int p99 = deltas[deltas.size() * 99 / 100];
    // Looping jumps from the last frame to the first: that step must look
    // like any other step of the music, not like a click.
    int seam = std::abs(Sample(*d, 0, ch) - Sample(*d, n - 1, ch));
    EXPECT_LE(seam, p99) << "channel " << ch;
    EXPECT_GT(peak, 32767 / 3);
    EXPECT_LT(peak, 32767 * 97 / 100);
  }
}

}  // namespace
