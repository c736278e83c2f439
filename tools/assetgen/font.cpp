// Text rendering of the asset generator (see font.h).
#include "font.h"

#include <algorithm>  // max, min
#include <cmath>
#include <cstdio>     // fopen, fread for the font file
#include <limits>

namespace ag {

// Reads the file in 64 KiB chunks into data, which has to stay alive and unchanged while info is
// in use, because stb_truetype reads the font from that buffer rather than from its own copy. Only
// the first face (index 0) of the file is used. The scale makes the top of the 'H' outline exactly
// 1 unit. For example, an 'H' whose top is 1400 font units gives unitsToPx of about 0.000714. Load
// fails on an unreadable or empty file, a font stb cannot parse, a face without 'H', or an 'H'
// whose top is not above the baseline.
bool Face::Load(const std::string& path) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(fp);
  if (data.empty()) return false;
  int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
  int x0, y0, x1, y1;
  int g = stbtt_FindGlyphIndex(&info, 'H');
  if (g == 0 || !stbtt_GetGlyphBox(&info, g, &x0, &y0, &x1, &y1) || y1 <= 0) return false;
  unitsToPx = 1.0f / float(y1);
  return true;
}

// Font units have y pointing up, and this returns y pointing down, so y0 and y1 are negated and
// swapped. An 'H' comes back with y0 = -1 and y1 = 0. A code point the face lacks (glyph 0), or
// one stb gives no box for, returns an all-zero box, and the callers take a zero width to mean
// there is no ink.
Box GlyphBox(const Face& f, int cp) {
  int g = stbtt_FindGlyphIndex(&f.info, cp);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (g == 0 || !stbtt_GetGlyphBox(&f.info, g, &x0, &y0, &x1, &y1)) return {0, 0, 0, 0};
  float k = f.unitsToPx;
  return {x0 * k, -y1 * k, x1 * k, -y0 * k};
}

// The origin is split into whole pixels and a fraction, and the fraction goes to stb's subpixel
// rasteriser so that fractional pen positions are kept. The bitmap box is relative to the
// whole-pixel origin: ox = 10.75 places the glyph from column 10 plus ix0, shifted 0.75. Pixels
// outside the mask are skipped. Taking the max rather than the sum keeps overlapping glyphs at 1
// or below.
void AddGlyph(const Face& f, Mask& m, int cp, float sx, float sy, float ox, float oy) {
  int g = stbtt_FindGlyphIndex(&f.info, cp);
  if (g == 0) return;
  float kx = sx * f.unitsToPx, ky = sy * f.unitsToPx;
  int ix0, iy0, ix1, iy1;
  float fx = ox - std::floor(ox), fy = oy - std::floor(oy);
  stbtt_GetGlyphBitmapBoxSubpixel(&f.info, g, kx, ky, fx, fy, &ix0, &iy0, &ix1, &iy1);
  int gw = ix1 - ix0, gh = iy1 - iy0;
  // Glyphs with no outline, such as the space, give an empty box and draw nothing.
  if (gw <= 0 || gh <= 0) return;
  std::vector<unsigned char> bmp(size_t(gw) * gh);
  stbtt_MakeGlyphBitmapSubpixel(&f.info, bmp.data(), gw, gh, gw, kx, ky, fx, fy, g);
  int bx = int(std::floor(ox)) + ix0, by = int(std::floor(oy)) + iy0;
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      int tx = bx + x, ty = by + y;
      if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
      float& c = m.cov[size_t(ty) * m.w + tx];
      c = std::max(c, bmp[size_t(y) * gw + x] / 255.0f);
    }
}

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher).
static void Edt1(const float* f, int n, float* d, int* v, float* z) {
  // The code builds the lower envelope of the parabolas (x - p)^2 + f[p]. v holds the vertex of
  // each envelope parabola, and z holds the boundaries between them, so z needs n + 1 entries and
  // n must be at least 1. The second loop reads each q's value from the parabola whose range
  // covers q.
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  for (int q = 1; q < n; ++q) {
    float s;
    for (;;) {
      int p = v[k];
      // s is where the parabola rooted at q meets the one at v[k]. With f[0] = f[4] = 0, p = 0 and
      // q = 4 give s = 16 / 8 = 2, the midpoint.
      s = ((f[q] + float(q) * q) - (f[p] + float(p) * p)) / (2.0f * q - 2.0f * p);
      // If the new parabola overtakes v[k] before v[k]'s range even starts, v[k] is never lowest
      // and is dropped. The first parabola (k = 0) is never dropped.
      if (s <= z[k] && k > 0) {
        --k;
        continue;
      }
      break;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = std::numeric_limits<float>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    float dq = float(q - v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

// Pixels with coverage of at least 0.5 count as inside. The transform is separable: columns first,
// then rows, both on squared distances, with the square root taken last. A pixel 4 rows and 3
// columns from the nearest inside pixel gets 16 after the columns, 9 + 16 = 25 after the rows, and
// distance 5. inf is large but finite so that the intersection formula never computes inf minus
// inf. A mask with no inside pixel ends near 1e6 everywhere. f, d, v and z are sized for the
// longer side and reused by both passes.
void Mask::ComputeDistance() {
  const float inf = 1e12f;
  int n = std::max(w, h);
  std::vector<float> grid(size_t(w) * h), f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = cov[i] >= 0.5f ? 0.0f : inf;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[size_t(y) * w + x];
    Edt1(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) grid[size_t(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[x] = grid[size_t(y) * w + x];
    Edt1(f.data(), w, d.data(), v.data(), z.data());
    for (int x = 0; x < w; ++x) grid[size_t(y) * w + x] = std::sqrt(d[x]);
  }
  dist = std::move(grid);
}

// Each byte is taken as one code point, with no multi-byte decoding. The first pass records the
// pen x of every character in output pixels, from the advance plus tracking plus the kerning with
// the next byte. left is the ink start of the first glyph, and width is the furthest ink edge.
Mask TextMask(const Face& f, const std::string& text, const TextStyle& st, int pad, float* baseline) {
  const int ss = st.supersample;
  const float sy = st.capHeight, sx = st.capHeight * st.squeeze;
  // Measure with the advance widths and kerning of the face.
  float width = 0, left = 0;
  std::vector<float> pens;
  float pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int cp = (unsigned char)text[i];
    int g = stbtt_FindGlyphIndex(&f.info, cp);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, g, &adv, &lsb);
    pens.push_back(pen);
    Box b = GlyphBox(f, cp);
    if (i == 0) left = b.x0 * sx;
    width = std::max(width, pen + b.x1 * sx);
    pen += adv * f.unitsToPx * sx + st.tracking;
    if (i + 1 < text.size())
      pen += stbtt_GetCodepointKernAdvance(&f.info, cp, (unsigned char)text[i + 1]) * f.unitsToPx * sx;
  }
  // These are fixed fractions of the cap height, not the face's own ascent and descent.
  float asc = 1.25f * sy, desc = 0.35f * sy;  // room for accents and descenders
  Mask m;
  // Each side is rounded up in output pixels before it is multiplied by ss, so Downsample divides
  // it exactly. For example, width - left = 100.3 with pad 2 gives 105 * 4 = 420.
  m.w = int(std::ceil(width - left + 2 * pad)) * ss;
  m.h = int(std::ceil(asc + desc + 2 * pad)) * ss;
  m.cov.assign(size_t(m.w) * m.h, 0.0f);
  float base = pad + asc;
  for (size_t i = 0; i < text.size(); ++i)
    AddGlyph(f, m, (unsigned char)text[i], sx * ss, sy * ss, (pad - left + pens[i]) * ss, base * ss);
  if (baseline) *baseline = base;
  m.ComputeDistance();
  return m;
}

// Each mask pixel is painted back to front: the shadow, which is the outlined shape moved down by
// sdy, then the ink outline, then the fill weighted by coverage. The fill therefore covers the
// outline's inner part, and the outline shows only outside the letters. Outline coverage is
// clamp(r - dist + 0.5), full up to r - 0.5 and fading over one mask pixel. With outline 3 and ss
// 4, r = 12, so a pixel at distance 12 gets 0.5 and one at 13 gets 0. Taking the max with the
// coverage inks the interior. With outline 0 the ink layer equals the coverage. The paint is
// sampled at pixel centres in output pixels.
Image Compose(const Mask& m, int ss, const Paint& fill, float outline, Col ink, float shadowDy,
              Col shadow) {
  Image hi(m.w, m.h);
  float r = outline * ss;
  int sdy = int(std::lround(shadowDy * ss));
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      size_t i = size_t(y) * m.w + x;
      // Rows above sdy have no source row, so they get no shadow.
      if (shadowDy > 0 && y - sdy >= 0) {
        size_t j = size_t(y - sdy) * m.w + x;
        float so = Clamp01(r - m.dist[j] + 0.5f);
        if (m.cov[j] > so) so = m.cov[j];
        if (so > 0) hi.Blend(x, y, shadow, so);
      }
      float o = Clamp01(r - m.dist[i] + 0.5f);
      if (m.cov[i] > o) o = m.cov[i];
      if (o > 0) hi.Blend(x, y, ink, o);
      if (m.cov[i] > 0) hi.Blend(x, y, fill(V2{(x + 0.5f) / ss, (y + 0.5f) / ss}), m.cov[i]);
    }
  // Averages ss x ss blocks down to output size. The mask sides are multiples of ss.
  return Downsample(hi, ss);
}

}  // namespace ag
