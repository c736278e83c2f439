// The text font sheet (common/bandwidth.png: 128 cells of 64 x 64, cell f is
// character f + 32, cells 96..127 the control icons) and the graphics module's
// default font (kiri_font.png: 96 cells in one row with a spare pixel column on
// each side). Called by main.cpp.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "zema/font_kern.h"  // the advance each glyph's fill must fit

namespace ag {

using zema::ZEMA_FontKern;

namespace {

constexpr int kCell = 64;            // font cell size in pixels
constexpr float kPenLeft = 21.0f;    // where a character's advance starts, relative to the cell
constexpr float kOutline = 3.0f;     // dark outline width
constexpr float kGap = 0.5f;         // extra clearance on each side of the fill
constexpr float kCap = 27.0f;        // capital height
constexpr float kBaseline = 45.0f;   // baseline y in the cell
constexpr float kSqueeze = 0.78f;    // the face is wide: narrow it a little everywhere
constexpr int kSS = 4;               // supersampling of the letter masks

// Draws character cp into a 64 x 64 cell so that its fill fits the advance a.
Image LetterCell(const Face& face, int cp, int advance) {
  Image cell(kCell, kCell);
  if (cp <= 32 || advance <= 0) return cell;
  Box gb = GlyphBox(face, cp);
  float inkW = gb.x1 - gb.x0;  // in cap heights
  if (inkW <= 0) return cell;
  float room = float(advance) - kOutline - 2 * kGap;
  float sy = kCap, sx = kCap * kSqueeze;
  if (inkW * sx > room) sx = room / inkW;
  // Glyphs that are only a little too wide keep more of their shape by also
  // shrinking a touch vertically.
  float natural = kCap * kSqueeze;
  if (sx < natural * 0.8f) sy = kCap * std::max(0.86f, sx / (natural * 0.8f));
  Mask m;
  m.w = m.h = kCell * kSS;
  m.cov.assign(size_t(m.w) * m.h, 0.0f);
  float fillLeft = kPenLeft + kOutline * 0.5f + kGap + (room - inkW * sx) * 0.5f;
  float ox = fillLeft - gb.x0 * sx;
  AddGlyph(face, m, cp, sx * kSS, sy * kSS, ox * kSS, kBaseline * kSS);
  m.ComputeDistance();
  return Compose(m, kSS, Flat(pal::kWhite), kOutline, pal::kInk, 1.5f, pal::kInk);
}

// A key cap with a label, for the keyboard halves of the control icons.
Image KeyCap(const Face& face, const std::string& label, float capH, float halfW) {
  Image cell(kCell, kCell);
  Col lip = Hex(0x9d93b3);
  DrawInked(cell, RoundRect({32, 35}, halfW, 21, 7), lip, kOutline, pal::kInk);
  Draw(cell, RoundRect({32, 30}, halfW - 1.5f, 19, 6), LinearGrad({32, 12}, {32, 48}, pal::kWhite, Hex(0xe4def0)));
  if (!label.empty()) {
    TextStyle st;
    st.capHeight = capH;
    st.squeeze = 0.85f;
    float base;
    Mask m = TextMask(face, label, st, 2, &base);
    Image txt = Compose(m, st.supersample, Flat(pal::kInk), 0.0f, pal::kInk);
    // Centre the capitals on the key face.
    int dx = int(std::lround(32 - txt.w * 0.5f));
    int dy = int(std::lround(30 + capH * 0.5f - base));
    Paste(cell, txt, dx, dy);
  }
  return cell;
}

void Triangle(Image& img, V2 c, float size, float rotDeg, Col col) {
  std::vector<V2> pts;
  for (int i = 0; i < 3; ++i) {
    V2 p = Rot({0, -size}, rotDeg + 120.0f * i);
    pts.push_back(c + p);
  }
  Draw(img, Polygon(pts), col);
}

// Joystick face buttons as a diamond; lit is 0 bottom, 1 right, 2 left, 3 top, -1 none.
Image FaceButtons(int lit) {
  Image cell(kCell, kCell);
  const V2 pos[4] = {{32, 47}, {47, 32}, {17, 32}, {32, 17}};
  for (int i = 0; i < 4; ++i) {
    bool on = i == lit;
    DrawInked(cell, Circle(pos[i], on ? 10.5f : 8.5f), on ? pal::kWhite : Hex(0x5a4e6e),
              on ? kOutline : 2.5f, pal::kInk);
    if (!on) Draw(cell, Circle(pos[i] + V2{-2, -2}, 3), Hex(0x8a7fa0));
  }
  return cell;
}

// Shoulder buttons over the top of a pad; lit 0 left, 1 right, -1 none.
Image Shoulders(int lit) {
  Image cell(kCell, kCell);
  DrawInked(cell, SmoothAdd(Ellipse({20, 40}, 13, 15), SmoothAdd(Ellipse({44, 40}, 13, 15),
                                                                 RoundRect({32, 36}, 20, 10, 8), 6), 6),
            Hex(0x6b5f80), 2.5f, pal::kInk);
  for (int i = 0; i < 2; ++i) {
    bool on = i == lit;
    V2 c{i == 0 ? 18.0f : 46.0f, 18};
    DrawInked(cell, RoundRect(c, 13, 7, 6, i == 0 ? -12.0f : 12.0f), on ? pal::kWhite : Hex(0x43385a),
              kOutline, pal::kInk);
  }
  return cell;
}

// Direction pad; lit 0 up, 1 down, 2 left, 3 right, -1 none.
Image DPad(int lit) {
  Image cell(kCell, kCell);
  Shape plus = Add(RoundRect({32, 32}, 9, 25, 4), RoundRect({32, 32}, 25, 9, 4));
  DrawInked(cell, plus, Hex(0x5a4e6e), kOutline, pal::kInk);
  const V2 arm[4] = {{32, 17}, {32, 47}, {17, 32}, {47, 32}};
  const float rot[4] = {0, 180, 270, 90};
  if (lit >= 0) {
    Shape a = lit < 2 ? RoundRect(arm[lit], 8, 14, 3.5f) : RoundRect(arm[lit], 14, 8, 3.5f);
    Draw(cell, Inter(a, plus), pal::kWhite);
  }
  for (int i = 0; i < 4; ++i)
    Triangle(cell, arm[i] + Rot({0, -2}, rot[i]), 4.5f, rot[i], i == lit ? pal::kInk : Hex(0x8a7fa0));
  Draw(cell, Circle({32, 32}, 4), Hex(0x43385a));
  return cell;
}

// A small pill button with a glyph: kind 0 menu lines (start), 1 two squares (select).
Image Pill(int kind) {
  Image cell(kCell, kCell);
  DrawInked(cell, RoundRect({32, 32}, 21, 12, 11), pal::kWhite, kOutline, pal::kInk);
  if (kind == 0) {
    for (int i = -1; i <= 1; ++i) Draw(cell, RoundRect({32, 32.0f + 5.5f * i}, 9, 1.5f, 1.5f), pal::kInk);
  } else {
    DrawOutline(cell, RoundRect({29, 30}, 6, 5, 1.5f), 1.6f, pal::kInk);
    Draw(cell, RoundRect({29, 30}, 6, 5, 1.5f), pal::kWhite);
    DrawOutline(cell, RoundRect({35, 35}, 6, 5, 1.5f), 1.6f, pal::kInk);
    Draw(cell, RoundRect({35, 35}, 6, 5, 1.5f), pal::kWhite);
  }
  return cell;
}

Image ArrowKeys() {
  Image cell(kCell, kCell);
  const V2 at[4] = {{32, 17}, {32, 43}, {14, 43}, {50, 43}};
  const float rot[4] = {0, 180, 270, 90};
  for (int i = 0; i < 4; ++i) {
    DrawInked(cell, RoundRect(at[i] + V2{0, 2}, 8.5f, 9.5f, 3), Hex(0x9d93b3), 2.5f, pal::kInk);
    Draw(cell, RoundRect(at[i], 7.5f, 8, 3), pal::kWhite);
    Triangle(cell, at[i], 4.0f, rot[i], pal::kInk);
  }
  return cell;
}

Image EnterKey() {
  Image cell(kCell, kCell);
  Col lip = Hex(0x9d93b3);
  DrawInked(cell, RoundRect({32, 35}, 22, 21, 7), lip, kOutline, pal::kInk);
  Draw(cell, RoundRect({32, 30}, 20.5f, 19, 6), LinearGrad({32, 12}, {32, 48}, pal::kWhite, Hex(0xe4def0)));
  Draw(cell, PolyLine({{42, 20}, {42, 34}, {24, 34}}, 2.2f), pal::kInk);
  Triangle(cell, {23, 34}, 6.0f, 270, pal::kInk);
  return cell;
}

Image MouseIcon() {
  Image cell(kCell, kCell);
  DrawInked(cell, RoundRect({32, 34}, 15, 22, 14), pal::kWhite, kOutline, pal::kInk);
  Draw(cell, Capsule({32, 14}, {32, 27}, 1.3f, 1.3f), pal::kInk);
  Draw(cell, Capsule({18, 27}, {46, 27}, 1.3f, 1.3f), pal::kInk);
  Draw(cell, Inter(RoundRect({32, 34}, 15, 22, 14), RoundRect({24.5f, 19}, 7.5f, 8, 1)), Hex(0xffd23f));
  return cell;
}

}  // namespace

Image PackFrames(const std::vector<Image>& frames, int columns, int fw, int fh) {
  int rows = int((frames.size() + columns - 1) / columns);
  Image out(columns * fw, rows * fh);
  for (size_t i = 0; i < frames.size(); ++i)
    Put(out, frames[i], int(i % columns) * fw, int(i / columns) * fh);
  return out;
}

void MakeFontSheets(const Face& face, std::vector<Sheet>& out) {
  std::vector<Image> cells;
  for (int f = 0; f < 96; ++f) cells.push_back(LetterCell(face, f + 32, ZEMA_FontKern[f]));
  // Control icons: joystick glyphs from 96, keyboard keys 16 cells later.
  cells.push_back(FaceButtons(0));   //  96 J: button 1
  cells.push_back(FaceButtons(1));   //  97 K: button 2
  cells.push_back(FaceButtons(2));   //  98 L: button 3
  cells.push_back(FaceButtons(3));   //  99 I: button 4
  cells.push_back(Shoulders(0));     // 100 U: button 5
  cells.push_back(Shoulders(1));     // 101 O: button 6
  cells.push_back(Pill(0));          // 102 Q: start / pause
  cells.push_back(Pill(1));          // 103 E: select
  cells.push_back(DPad(-1));         // 104 F: direction pad (also the blink of W, S, A, D)
  cells.push_back(DPad(0));          // 105 W: up
  cells.push_back(DPad(1));          // 106 S: down
  cells.push_back(DPad(2));          // 107 A: left
  cells.push_back(DPad(3));          // 108 D: right
  cells.push_back(FaceButtons(-1));  // 109 blink of the face buttons
  cells.push_back(Shoulders(-1));    // 110 blink of the shoulder buttons
  cells.push_back(Image(kCell, kCell));                 // 111 unused
  cells.push_back(KeyCap(face, "Z", 20, 20));           // 112 J on the keyboard
  cells.push_back(KeyCap(face, "X", 20, 20));           // 113 K
  cells.push_back(KeyCap(face, "C", 20, 20));           // 114 L
  cells.push_back(KeyCap(face, "V", 20, 20));           // 115 I
  cells.push_back(KeyCap(face, "B", 20, 20));           // 116 U
  cells.push_back(KeyCap(face, "N", 20, 20));           // 117 O
  cells.push_back(KeyCap(face, "Esc", 13, 24));         // 118 Q
  cells.push_back(EnterKey());                          // 119 E
  cells.push_back(ArrowKeys());                         // 120 F
  cells.push_back(KeyCap(face, "W", 20, 20));           // 121 W
  cells.push_back(KeyCap(face, "S", 20, 20));           // 122 S
  cells.push_back(KeyCap(face, "A", 20, 20));           // 123 A
  cells.push_back(KeyCap(face, "D", 20, 20));           // 124 D
  cells.push_back(MouseIcon());                         // 125 the pointer
  cells.push_back(Image(kCell, kCell));                 // 126 unused
  cells.push_back(Image(kCell, kCell));                 // 127 unused
  constexpr const assets::Asset& font = assets::Picture("bandwidth");
  static_assert(font.frameW == kCell && font.frameH == kCell && font.frames == 128);
  out.push_back({&font, PackFrames(cells, 16, kCell, kCell)});

  // Default font of the graphics module: 96 cells of 16 x 24, the outer pixel
  // columns of every cell left empty (they are cut off when loaded).
  constexpr const assets::Asset& plain = assets::Picture("kiri_font");
  const int fw = plain.frameW, fh = plain.frameH, ss = 4;
  Image strip(fw * plain.frames, fh);
  for (int f = 1; f < 95; ++f) {
    int cp = f + 32;
    Box gb = GlyphBox(face, cp);
    float inkW = gb.x1 - gb.x0;
    if (inkW <= 0) continue;
    float sy = 12, sx = std::min(12 * 0.8f, 11.0f / inkW);
    Mask m;
    m.w = fw * ss;
    m.h = fh * ss;
    m.cov.assign(size_t(m.w) * m.h, 0.0f);
    float ox = fw * 0.5f - (gb.x0 + inkW * 0.5f) * sx;
    AddGlyph(face, m, cp, sx * ss, sy * ss, ox * ss, 17.0f * ss);
    m.ComputeDistance();
    Image cell = Compose(m, ss, Flat(pal::kWhite), 1.0f, pal::kInk);
    for (int y = 0; y < fh; ++y) {  // keep the spare columns clear
      float* l = cell.At(0, y);
      float* r = cell.At(fw - 1, y);
      for (int c = 0; c < 4; ++c) l[c] = r[c] = 0;
    }
    Put(strip, cell, f * fw, 0);
  }
  out.push_back({&plain, strip});
}

}  // namespace ag
