// Contact sheet of the asset generator (see contact.h): two mock screens
// composed from the sheets the way the program draws them (the playfield with
// cards, the character, creatures, a shot and the score panel; the main menu's
// difficulty list), the seventeen creatures on cards in colour and in grey,
// then every sheet with its file name.
#include "contact.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "zema/font_kern.h"  // advances for setting text as the program does

namespace ag {
namespace {

// The sheet of the picture the manifest calls name.
const Sheet* Find(const std::vector<Sheet>& sheets, std::string_view name) {
  // Linear search that returns the first sheet whose manifest name matches, or null when none
  // does.
  for (const auto& s : sheets)
    if (name == s.asset->name) return &s;
  return nullptr;
}

// Frame f of a sheet, cut by the manifest's grid as the program cuts it.
Image FrameOf(const Sheet& s, int f) {
  // Frames per row is the integer quotient of image width and frame width. For a 512-wide sheet
  // with 128-pixel frames, frame 6 is cut at (256, 128).
  const int fw = s.asset->frameW, fh = s.asset->frameH;
  int perRow = s.img.w / fw;
  return Crop(s.img, (f % perRow) * fw, (f / perRow) * fh, fw, fh);
}

// Draws src centred at (cx, cy), scaled by (sx, sy) (negative mirrors),
// rotated, tinted and faded, sampling the nearest texel like the game.
void Blit(Image& dst, const Image& src, float cx, float cy, float sx, float sy, float rot = 0,
          Col tint = {1, 1, 1, 1}, float alpha = 1) {
  // A zero scale would divide by zero when mapping back to texels, so nothing is drawn.
  if (sx == 0 || sy == 0) return;
  // r is half the diagonal of the scaled image, so the scanned square covers it at any rotation.
  // The square is clamped to the destination with a one-pixel margin.
  float hw = std::fabs(sx) * src.w * 0.5f, hh = std::fabs(sy) * src.h * 0.5f, r = std::sqrt(hw * hw + hh * hh);
  int x0 = std::max(0, int(cx - r) - 1), x1 = std::min(dst.w - 1, int(cx + r) + 1);
  int y0 = std::max(0, int(cy - r) - 1), y1 = std::min(dst.h - 1, int(cy + r) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Inverse mapping: each destination pixel centre is rotated back by −rot and divided by the
      // scale to find its source texel. A negative scale therefore reads u from the right.
      V2 q = Rot({x + 0.5f - cx, y + 0.5f - cy}, -rot);
      int u = int(std::floor(q.x / sx + src.w * 0.5f)), v = int(std::floor(q.y / sy + src.h * 0.5f));
      if (u < 0 || v < 0 || u >= src.w || v >= src.h) continue;
      const float* s = src.At(u, v);
      // a includes the texel's alpha and scales what is kept of the destination. The colour terms
      // are weighted only by alpha and tint alpha.
      float a = s[3] * alpha * tint.a;
      if (a <= 0) continue;
      float* d = dst.At(x, y);
      float k = 1 - a;
      d[0] = s[0] * tint.r * alpha * tint.a + d[0] * k;
      d[1] = s[1] * tint.g * alpha * tint.a + d[1] * k;
      d[2] = s[2] * tint.b * alpha * tint.a + d[2] * k;
      d[3] = a + d[3] * k;
    }
}

// Text as the framework sets it (no rotation): a space in front, advances from
// the fixed table, glyph cells centred on the pen.
struct Writer {
  // Filled with frames 0..127 of the font sheet, one per character code minus 32.
  std::vector<Image> glyphs;  // 128 cells
  explicit Writer(const Sheet& font) {
    for (int f = 0; f < 128; ++f) glyphs.push_back(FrameOf(font, f));
  }
  void Text(Image& dst, float x, float y, const std::string& text, int ax, int ay, float size,
            Col tint = {1, 1, 1, 1}, float alpha = 1) {
    // '\x01' stands for the control-icon escape; the keyboard glyphs are shown.
    std::string s = " " + text;
    // First pass measures the width, truncating after each advance. An '\x01' escape counts
    // 30·size and skips its letter. The loop stops before the last character, so " ab" counts only
    // ' ' and 'a'.
    float w = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] == '\x01') {
        w = std::trunc(w + 30 * size);
        ++i;
        continue;
      }
      w = std::trunc(w + zema::ZEMA_FontKern[(unsigned char)s[i] - 32] * size);
    }
    // ax 0, 1 or 2 puts x at the left, centre or right of the measured width. ay steps the pen by
    // 22·size from ay = 1, so ay 0 draws 22·size lower.
    float px = x - ax * w * 0.5f, py = y - (ay - 1) * 22 * size;
    for (size_t i = 0; i < s.size(); ++i) {
      // f is both the glyph frame and the index into the advance table. Codes below 32 give a
      // negative f with no advance.
      int f = (unsigned char)s[i] - 32, adv = f >= 0 ? zema::ZEMA_FontKern[f] : 0;
      // After '\x01' a mapped letter selects frame value + 16, so 'J' gives 112. An unmapped
      // letter falls back to its own glyph. Either way the pen moves a fixed 56·size.
      if (s[i] == '\x01' && i + 1 < s.size()) {
        static const std::map<char, int> icon = {{'J', 96}, {'K', 97}, {'L', 98}, {'I', 99}, {'U', 100}, {'O', 101}, {'Q', 102},
                                                 {'E', 103}, {'F', 104}, {'W', 105}, {'S', 106}, {'A', 107}, {'D', 108}};
        auto it = icon.find(s[++i]);
        f = it == icon.end() ? (unsigned char)s[i] - 32 : it->second + 16;
        adv = 56;
      }
      // Frame 0 (the leading space) and negative frames only move the pen.
      if (f >= 1 && f <= 127) Blit(dst, glyphs[size_t(f)], px, py, size, size, 0, tint, alpha);
      px += adv * size;
    }
  }
};

// Converts 0..255 components to the 0..1 range, fully opaque.
Col Rgb(float r, float g, float b) { return {r / 255, g / 255, b / 255, 1}; }

void Tri(Image& img, V2 a, V2 b, V2 c, Col col) { Draw(img, Polygon({a, b, c}), col); }

Image PlayScreen(const std::vector<Sheet>& sheets, Writer& wr) {
  const Sheet &menu = *Find(sheets, "menu"), &gfx = *Find(sheets, "gfx"), &gfx2 = *Find(sheets, "gfx2");
  const Sheet &icons = *Find(sheets, "icons"), &shapes = *Find(sheets, "parts_shape");
  // Sprite numbers run on from gfx into gfx2 at 16. Creature faces start at sprite 4, so face n is
  // sprite n + 4.
  auto sprite = [&](int n) { return n < 16 ? FrameOf(gfx, n) : FrameOf(gfx2, n - 16); };
  Image scr(800, 600);
  scr.Fill(Rgb(180, 100, 20));
  Blit(scr, FrameOf(menu, 0), 400, 300, 2, 2);
  // G = size/128 scales a 128-pixel frame to fill one 138-pixel cell.
  const float size = 138, G = size * 0.0078125f;
  const int deal[16] = {3, 12, 7, 16, 8, 3, 11, 1, 5, 14, 0, 9, 2, 4, 10, 6};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      // The 4 × 4 grid is centred on (400, 324): column and row offsets run −1.5..1.5 cells.
      float x = 400 - 1.5f * size + size * c, y = 300 - 1.5f * size + size * r + 24;
      int cell = c * 4 + r, face = deal[cell];
      bool up = cell == 0 || cell == 9 || cell == 15;
      // Q is the horizontal scale. 1 shows the front (sprite 3) with its creature, −1 the mirrored
      // back (sprite 2), and cell 6 at −0.45 looks mid-turn. Faces are drawn only for Q > 0.
      float Q = up ? 1.0f : (cell == 6 ? -0.45f : -1.0f);
      Blit(scr, sprite(Q > 0 ? 3 : 2), x, y, Q * G, G);
      if (Q > 0) Blit(scr, sprite(face + 4), x, y, Q * 0.75f * G, 0.75f * G);
      // Cell 5 gets a yellow-tinted half-alpha front card laid over its back.
      if (cell == 5) Blit(scr, sprite(3), x, y, G, G, 0, Rgb(255, 255, 100), 0.5f);
    }
  // The negative x scale mirrors sprite 0.
  Blit(scr, sprite(0), 300, 200, -G, G);
  Blit(scr, sprite(5 + 4), 640, 440, 0.75f * G, 0.75f * G, 5);
  Blit(scr, sprite(14 + 4), 560, 140, 0.75f * G, 0.75f * G, -4);
  Blit(scr, sprite(16 + 15), 470, 183, -0.25f * G, 0.25f * G);
  const Col parts[6] = {Rgb(255, 25, 25), Rgb(255, 255, 25), Rgb(25, 255, 255), Rgb(255, 25, 127), Rgb(25, 255, 25), Rgb(127, 25, 255)};
  for (int i = 0; i < 8; ++i) {
    // Eight shapes sit at 45° steps around (640, 440), with radii cycling 60, 68, 76 and frames
    // i·3 mod 16.
    V2 p = V2{640, 440} + Rot({0, -60.0f - 8 * (i % 3)}, 45.0f * i + 10);
    Blit(scr, FrameOf(shapes, i * 3 % 16), p.x, p.y, 0.3f, 0.3f, 30.0f * i, parts[i % 6], 0.8f);
  }
  for (int i = 0; i < 3; ++i) Blit(scr, FrameOf(icons, 8), 384.0f + 16 * i, 36, 0.15f, 0.15f, 0, {1, 1, 1, 1}, 0.75f);
  wr.Text(scr, 400, 16, "1250", 1, 1, 0.75f, Rgb(100, 255, 100), 0.75f);
  wr.Text(scr, 272, 24, "2400", 1, 1, 0.35f, Rgb(255, 255, 100));
  wr.Text(scr, 272, 8, "Pip", 1, 1, 0.35f, Rgb(255, 180, 100), 0.75f);
  wr.Text(scr, 528, 24, "1800", 1, 1, 0.35f, Rgb(255, 255, 100));
  wr.Text(scr, 528, 8, "1st", 1, 1, 0.35f, Rgb(255, 180, 100), 0.75f);
  wr.Text(scr, 16, 32, "Combo", 0, 0, 0.5f);
  wr.Text(scr, 16, 56, "2", 0, 0, 0.5f);
  wr.Text(scr, 16, 104, "Best Combo", 0, 0, 0.5f);
  wr.Text(scr, 16, 128, "3", 0, 0, 0.5f);
  Blit(scr, FrameOf(icons, 0), 24, 24, 0.4f, 0.4f, 0, {1, 1, 1, 1}, 0.5f);
  return scr;
}

Image MenuScreen(const std::vector<Sheet>& sheets, Writer& wr) {
  const Sheet &menu = *Find(sheets, "menu"), &logo = *Find(sheets, "logo");
  const Sheet &icons = *Find(sheets, "icons"), &board = *Find(sheets, "scoreboard"), &stars = *Find(sheets, "parts_stars");
  Image scr(800, 600);
  scr.Fill(Rgb(80, 140, 80));
  // The order of menu frames 0, 2, then 1 decides which layer covers which.
  Blit(scr, FrameOf(menu, 0), 400, 300, 0.85f, 0.85f);
  Blit(scr, FrameOf(menu, 2), 400, 300, 0.85f, 0.85f);
  Blit(scr, FrameOf(menu, 1), 400, 300, 0.85f, 0.85f);
  // The panels, half slid out (as while the difficulty list comes in).
  float E = -300;
  Tri(scr, {E - 124, -128}, {800 + E + 132, 728}, {E - 124, 728}, WithA(Rgb(100, 100, 0), 0.75f));
  Tri(scr, {-E - 128, -128}, {800 - E + 132, -128}, {800 - E + 132, 728}, WithA(Rgb(100, 50, 0), 0.75f));
  const char* rows[3] = {"Easy", "Normal", "Hard"};
  // Rows are 48 apart starting at y 456. Only the middle row carries the "> " marker.
  for (int i = 0; i < 3; ++i) wr.Text(scr, 200, 600 - 48 * 3 + 48.0f * i, std::string(i == 1 ? "> " : "") + rows[i], 0, 1, 1.0f);
  Blit(scr, FrameOf(icons, 11), 64, 64, 1, 1, 0, {1, 1, 1, 1}, 0.75f);
  Blit(scr, FrameOf(logo, 0), 400, 128, 0.4f, 0.4f);
  Blit(scr, FrameOf(icons, 10), 736, 48, 1, 1);
  float bx = 640, by = 600 - 190;
  Blit(scr, FrameOf(board, 0), bx, by, 1, 1);
  wr.Text(scr, bx - 64, by - 96, "Top 5", 1, 1, 0.5f);
  const char* scores[5] = {"4350", "2400", "1800", "950", "300"};
  for (int i = 0; i < 5; ++i) wr.Text(scr, bx - 56, by - 96 + 40 + 28.0f * i, scores[i], 1, 1, 0.5f);
  const Col graph[5] = {Rgb(255, 25, 25), Rgb(255, 127, 25), Rgb(255, 255, 25), Rgb(25, 255, 25), Rgb(25, 255, 255)};
  const float last[5] = {300, 950, 2400, 1800, 4350};
  // Each star's height is its score over the top score of 4350 times 40 pixels above y 522, so
  // 4350 peaks at 482.
  for (int i = 0; i < 5; ++i) Blit(scr, FrameOf(stars, 0), bx - 100 + 22.0f * i, 600 - 78 - 40 * last[i] / 4350, 0.4f, 0.4f, 15.0f * i, graph[i]);
  return scr;
}

Image Checker(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Squares are 16 pixels; the two shades alternate where the column and row indices sum to
      // odd.
      bool odd = ((x / 16) + (y / 16)) % 2;
      Col c = odd ? Hex(0x3f4656) : Hex(0x4a5263);
      float* p = img.At(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    }
  return img;
}

Image Grey(const Image& src) {
  Image out = src;
  for (size_t i = 0; i < out.px.size(); i += 4) {
    // Luma weights 0.299, 0.587 and 0.114; alpha is left unchanged.
    float l = 0.299f * out.px[i] + 0.587f * out.px[i + 1] + 0.114f * out.px[i + 2];
    out.px[i] = out.px[i + 1] = out.px[i + 2] = l;
  }
  return out;
}

}  // namespace

// Returns false without writing when the font sheet or the menu, gfx or gfx2 sheet is absent.
// Otherwise returns WritePng's result.
bool WriteContactSheet(const std::string& path, int game, const std::vector<Sheet>& sheets) {
  const Sheet* font = Find(sheets, "bandwidth");
  if (!font || !Find(sheets, "menu") || !Find(sheets, "gfx") || !Find(sheets, "gfx2")) return false;
  Writer wr(*font);
  const int W = 1200;
  // Mock screens at three quarters of their size.
  Image play = ResizeBox(PlayScreen(sheets, wr), 600, 450);
  Image menu = ResizeBox(MenuScreen(sheets, wr), 600, 450);
  // Creatures on card fronts, in colour and in grey.
  const Sheet &gfx = *Find(sheets, "gfx"), &gfx2 = *Find(sheets, "gfx2");
  // 17 cells of 70 pixels. Each card front is drawn at 70/128 and its face at three quarters of
  // that, using sprites 4..20.
  Image strip(17 * 70, 70);
  Image front = FrameOf(gfx, 3);
  for (int f = 0; f < 17; ++f) {
    int n = f + 4;
    Image face = n < 16 ? FrameOf(gfx, n) : FrameOf(gfx2, n - 16);
    Blit(strip, front, 35.0f + 70 * f, 35, 70.0f / 128, 70.0f / 128);
    Blit(strip, face, 35.0f + 70 * f, 35, 0.75f * 70 / 128, 0.75f * 70 / 128);
  }
  // Text set with the advance table, as menus and option rows show it.
  Image type(1190, 150);
  type.Fill(Hex(0x2f5a4a));
  Draw(type, RoundRect({300, 112}, 290, 30, 4), WithA(Rgb(25.5f * 4, 255 * 0.6f, 25.5f * 0.6f), 0.5f));
  wr.Text(type, 10, 22, "Start Game  Options  Credits  Quit  (Normal)", 0, 1, 1.0f);
  wr.Text(type, 10, 64, "The quick brown fox jumps over the lazy dog! 0123456789 [i:j;l] {x} \"ok\" #%&*+-=/?@", 0, 1, 0.5f);
  wr.Text(type, 14, 112, "Fullscreen [F11]", 0, 1, 0.5f);
  wr.Text(type, 380, 112, "# . . . . .", 1, 1, 0.5f);
  wr.Text(type, 620, 100, "Press \x01J to turn a card, \x01W\x01" "A\x01S\x01" "D to walk", 0, 1, 0.4f);
  wr.Text(type, 620, 130, "Game Over  Combo 3  Best Combo 7", 0, 1, 0.5f, Rgb(100, 255, 100));

  // Sheets in a flow layout.
  struct Item {
    std::string label;
    Image img;
  };
  std::vector<Item> items;
  // Only shrinks: k is capped at 1, aspect is kept, and each side stays at least 1 pixel.
  auto fit = [](const Image& img, int maxW, int maxH) {
    float k = std::min({1.0f, float(maxW) / img.w, float(maxH) / img.h});
    return ResizeBox(img, std::max(1, int(img.w * k)), std::max(1, int(img.h * k)));
  };
  for (const auto& s : sheets) {
    int maxW = 290, maxH = 290;
    const std::string_view name = s.asset->name;
    if (s.asset->kind == assets::Kind::kFont) maxW = 580;
    if (s.asset->kind == assets::Kind::kDefaultFont) maxW = 1180, maxH = 30;
    if (name == "logo") maxW = 420;
    if (name.starts_with("parts") || name.starts_with("part-")) maxW = maxH = 128;
    std::string label = assets::FilePath(*s.asset, game);
    items.push_back({label, fit(s.img, maxW, maxH)});
  }
  // Lay out rows.
  struct Placed {
    int x, y;
    const Item* it;
  };
  std::vector<Placed> placed;
  // top is 830, the height of the header block: screens (20 + 450), creature strips (20 + 140) and
  // the type sample (30 + 170).
  int x = 10, y = 0, rowH = 0, top = 20 + 450 + 20 + 140 + 30 + 170;
  for (const auto& it : items) {
    // Estimates a label's width at 22·0.28 pixels per character plus 8, so a 20-character label
    // needs 131 pixels.
    int labelW = int(it.label.size() * 22 * 0.28f) + 8;
    int w = std::max(it.img.w, labelW);
    // Wraps when the item would pass x 1190. The next row starts below the tallest image plus 34
    // pixels for its label.
    if (x + w > W - 10) {
      x = 10;
      y += rowH + 34;
      rowH = 0;
    }
    // The 24-pixel offset leaves room for the label drawn 12 pixels above the image.
    placed.push_back({x, top + y + 24, &it});
    x += w + 14;
    rowH = std::max(rowH, it.img.h);
  }
  // The sheet height ends at the last row's bottom plus the label offset and a 14-pixel margin.
  int H = top + y + rowH + 24 + 14;
  Image sheet = Checker(W, H);
  Paste(sheet, play, 0, 20);
  Paste(sheet, menu, 600, 20);
  wr.Text(sheet, 8, 10, "Quelbrook: the playfield and the main menu, built from the sheets below", 0, 1, 0.3f);
  // sy is 490, just below the mock screens.
  int sy = 20 + 450 + 20;
  wr.Text(sheet, 8, sy, "The 17 creatures on cards, in colour and in grey", 0, 1, 0.3f);
  Paste(sheet, strip, 5, sy + 10);
  Paste(sheet, Grey(strip), 5, sy + 80);
  wr.Text(sheet, 8, sy + 170, "Text set with the fixed advance table (scales 1, 0.5 and 0.4)", 0, 1, 0.3f);
  Paste(sheet, type, 5, sy + 180);
  for (const auto& p : placed) {
    wr.Text(sheet, float(p.x), float(p.y - 12), p.it->label, 0, 1, 0.28f);
    Paste(sheet, p.it->img, p.x, p.y);
  }
  return WritePng(path, sheet);
}

}  // namespace ag
