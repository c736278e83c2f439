// Software rasteriser of the asset generator (see raster.h).
#include "raster.h"

#include <algorithm>  // min, max, clamp
#include <cstdio>

#include <stb_image_write.h>  // PNG encoder (implementation in libstb)

namespace ag {

// ---------------------------------------------------------------- colours
Col Hex(uint32_t rgb, float a) {
  // Splits a 0xRRGGBB integer into three 8-bit channels scaled to 0..1 and passes alpha through
  // unchanged; for example 0xFF8000 gives r = 1, g = 128/255 ≈ 0.502 and b = 0.
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f,
          float(rgb & 255) / 255.0f, a};
}
// Every channel, alpha included, goes through Mix with the same t.
Col MixCol(Col a, Col b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// Positive k moves each channel toward white by k. Negative k scales the channels by 1 + k and
// adds a small warm offset in proportion to -k. Alpha is kept in both cases.
Col Shade(Col c, float k) {
  if (k >= 0) return {Mix(c.r, 1, k), Mix(c.g, 1, k), Mix(c.b, 1, k), c.a};
  // With k = -0.5 red becomes 0.5·r + 0.03. With k = -1, m is 0 and the colour collapses to the
  // offset itself, (0.06, 0.02, 0.08).
  float m = 1 + k;
  // Darken toward a warm plum rather than grey, so shadows stay cheerful.
  return {c.r * m + 0.06f * -k, c.g * m + 0.02f * -k, c.b * m + 0.08f * -k, c.a};
}
// The weights sum to 1, so white gives 1 and black gives 0.
float Luma(Col c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// ---------------------------------------------------------------- images
void Image::Blend(int x, int y, Col c, float cov) {
  // Pixels outside the image are ignored, so shapes may be drawn partly past the edges.
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // Coverage scales the colour's alpha and is clamped, so overlapping coverage never exceeds full
  // opacity; zero alpha leaves the pixel untouched.
  float a = Clamp01(c.a * cov);
  if (a <= 0) return;
  float* p = At(x, y);
  float k = 1 - a;
  // Pixels are stored premultiplied. The incoming straight colour is multiplied by a and the
  // stored value by 1 - a. For example, red at a = 0.25 over opaque white gives g = 0·0.25 +
  // 1·0.75 = 0.75.
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

// Stores the colour premultiplied, the same form Blend keeps, so a fully transparent colour zeroes
// every channel.
void Image::Fill(Col c) {
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r * c.a;
    px[i + 1] = c.g * c.a;
    px[i + 2] = c.b * c.a;
    px[i + 3] = c.a;
  }
}

// The source is already premultiplied, so its colour is only scaled by alpha while the destination
// keeps 1 - srcAlpha·alpha. The offset may be negative; pixels that land outside dst are clipped
// one by one.
void Paste(Image& dst, const Image& src, int dx, int dy, float alpha) {
  for (int y = 0; y < src.h; ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= dst.h) continue;
    for (int x = 0; x < src.w; ++x) {
      int tx = x + dx;
      if (tx < 0 || tx >= dst.w) continue;
      const float* s = src.At(x, y);
      float a = s[3] * alpha;
      // Fully transparent source pixels leave the destination as it was.
      if (a <= 0) continue;
      float* d = dst.At(tx, ty);
      float k = 1 - a;
      d[0] = s[0] * alpha + d[0] * k;
      d[1] = s[1] * alpha + d[1] * k;
      d[2] = s[2] * alpha + d[2] * k;
      d[3] = a + d[3] * k;
    }
  }
}

// Copies the raw pixels, alpha included, replacing the destination rather than compositing over
// it; transparent source pixels therefore clear what was below.
void Put(Image& dst, const Image& src, int dx, int dy) {
  for (int y = 0; y < src.h; ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= dst.h) continue;
    for (int x = 0; x < src.w; ++x) {
      int tx = x + dx;
      if (tx < 0 || tx >= dst.w) continue;
      const float* s = src.At(x, y);
      float* d = dst.At(tx, ty);
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
    }
  }
}

// The region may reach outside src; those pixels are skipped and keep whatever the Image
// constructor gave them.
Image Crop(const Image& src, int x0, int y0, int w, int h) {
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = x + x0, sy = y + y0;
      if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
      const float* s = src.At(sx, sy);
      float* d = out.At(x, y);
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
    }
  return out;
}

// Each output pixel is the mean of an f×f block. Integer division drops leftover rows and columns,
// so a source 100 wide with f = 3 gives 33 and its last column is unused.
Image Downsample(const Image& src, int f) {
  Image out(src.w / f, src.h / f);
  // The reciprocal of the block area, used to turn the sum into an average.
  float n = 1.0f / float(f * f);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const float* s = src.At(x * f + i, y * f + j);
          for (int c = 0; c < 4; ++c) acc[c] += s[c];
        }
      float* d = out.At(x, y);
      for (int c = 0; c < 4; ++c) d[c] = acc[c] * n;
    }
  return out;
}

// Each output pixel covers the source span [x·sx, (x+1)·sx). Every source pixel it touches is
// weighted by its overlap, and the sum is divided by the total weight. Shrinking 3 pixels to 2
// gives sx = 1.5, so output 0 takes pixel 0 at weight 1 and pixel 1 at weight 0.5.
Image ResizeBox(const Image& src, int w, int h) {
  Image out(w, h);
  float sx = float(src.w) / w, sy = float(src.h) / h;
  for (int y = 0; y < h; ++y) {
    float y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < w; ++x) {
      float x0 = x * sx, x1 = (x + 1) * sx;
      float acc[4] = {0, 0, 0, 0}, wsum = 0;
      // The bounds stop at src.h and src.w, so rounding up the last span never reads past the
      // edge.
      for (int yy = int(y0); yy < std::min(src.h, int(std::ceil(y1))); ++yy) {
        float wy = std::min(y1, float(yy + 1)) - std::max(y0, float(yy));
        for (int xx = int(x0); xx < std::min(src.w, int(std::ceil(x1))); ++xx) {
          float wx = std::min(x1, float(xx + 1)) - std::max(x0, float(xx));
          float wgt = wx * wy;
          const float* s = src.At(xx, yy);
          for (int c = 0; c < 4; ++c) acc[c] += s[c] * wgt;
          wsum += wgt;
        }
      }
      float* d = out.At(x, y);
      for (int c = 0; c < 4; ++c) d[c] = wsum > 0 ? acc[c] / wsum : 0;
    }
  }
  return out;
}

// One running-sum box blur of window 2r+1 along every row (horizontal) or every column. Each line
// is copied out first, so results written back never feed the same pass. Samples beyond the ends
// count as zero while the divisor stays 2r+1, so edges fade toward transparent.
static void BoxPass(std::vector<float>& data, int w, int h, int r, bool horizontal) {
  int n = horizontal ? w : h, lines = horizontal ? h : w;
  std::vector<float> line(size_t(n) * 4), out(size_t(n) * 4);
  float inv = 1.0f / float(2 * r + 1);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < n; ++i) {
      // Rows are contiguous in memory; in a column, consecutive elements are w pixels apart.
      size_t idx = horizontal ? (size_t(l) * w + i) * 4 : (size_t(i) * w + l) * 4;
      for (int c = 0; c < 4; ++c) line[size_t(i) * 4 + c] = data[idx + c];
    }
    float acc[4] = {0, 0, 0, 0};
    // Seeds the window for output 0 with the indices -r..r that lie inside the line.
    for (int i = -r; i <= r; ++i)
      if (i >= 0 && i < n)
        for (int c = 0; c < 4; ++c) acc[c] += line[size_t(i) * 4 + c];
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 4; ++c) out[size_t(i) * 4 + c] = acc[c] * inv;
      // After writing output i, the sum gains i+r+1 and loses i-r, so it covers [i+1-r, i+1+r] for
      // the next output.
      int add = i + r + 1, sub = i - r;
      if (add < n)
        for (int c = 0; c < 4; ++c) acc[c] += line[size_t(add) * 4 + c];
      if (sub >= 0)
        for (int c = 0; c < 4; ++c) acc[c] -= line[size_t(sub) * 4 + c];
    }
    for (int i = 0; i < n; ++i) {
      size_t idx = horizontal ? (size_t(l) * w + i) * 4 : (size_t(i) * w + l) * 4;
      // Float subtraction in the running sum can leave tiny negatives, so values are clamped at
      // zero.
      for (int c = 0; c < 4; ++c) data[idx + c] = std::max(0.0f, out[size_t(i) * 4 + c]);
    }
  }
}

// Three horizontal-then-vertical box passes approximate a Gaussian blur; a radius of zero or below
// leaves the image unchanged.
void Blur(Image& img, int radius) {
  if (radius <= 0) return;
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(img.px, img.w, img.h, radius, true);
    BoxPass(img.px, img.w, img.h, radius, false);
  }
}

// Keeps only the source's shape. Each pixel becomes colour c with alpha srcAlpha·c.a, stored
// premultiplied.
Image Silhouette(const Image& src, Col c) {
  Image out(src.w, src.h);
  for (size_t i = 0; i < src.px.size(); i += 4) {
    float a = src.px[i + 3] * c.a;
    out.px[i] = c.r * a, out.px[i + 1] = c.g * a, out.px[i + 2] = c.b * a, out.px[i + 3] = a;
  }
  return out;
}

Image FlipX(const Image& src) {
  Image out(src.w, src.h);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      // Output column x reads source column w-1-x.
      const float* s = src.At(src.w - 1 - x, y);
      float* d = out.At(x, y);
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
    }
  return out;
}

// Converts the premultiplied float pixels into the 8-bit straight RGBA that the PNG encoder is
// given.
bool WritePng(const std::string& path, const Image& img) {
  std::vector<unsigned char> bytes(size_t(img.w) * img.h * 4);
  for (size_t i = 0; i < size_t(img.w) * img.h; ++i) {
    const float* p = &img.px[i * 4];
    float a = Clamp01(p[3]);
    unsigned char* o = &bytes[i * 4];
    // Alpha is rounded to the nearest step. Pixels whose alpha rounds to 0 are written as all-zero
    // bytes, which also avoids dividing by a tiny alpha.
    int ia = int(a * 255.0f + 0.5f);
    if (ia == 0) {
      o[0] = o[1] = o[2] = o[3] = 0;
      continue;
    }
    // Un-premultiplies, clamps and rounds: a stored r of 0.25 at a = 0.5 becomes 0.5 and then the
    // byte 128.
    for (int c = 0; c < 3; ++c) o[c] = (unsigned char)(int(Clamp01(p[c] / a) * 255.0f + 0.5f));
    o[3] = (unsigned char)ia;
  }
  // The row stride is w·4 bytes, and a nonzero return from the encoder counts as success.
  return stbi_write_png(path.c_str(), img.w, img.h, 4, bytes.data(), img.w * 4) != 0;
}

// ---------------------------------------------------------------- shapes
Box Grow(Box b, float d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }
Box Union(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Every Shape pairs a signed distance (negative inside) with a bounding box that Draw uses to
// limit the pixels it visits.
Shape Circle(V2 c, float r) {
  return {[c, r](V2 p) { return Len(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

// An approximate distance that is exact in sign. The box uses the larger radius on both axes, so
// it covers every rotation.
Shape Ellipse(V2 c, float rx, float ry, float rotDeg) {
  float m = std::max(rx, ry);
  return {[c, rx, ry, rotDeg](V2 p) {
            V2 q = Rot(p - c, -rotDeg);
            float k0 = Len({q.x / rx, q.y / ry});
            float k1 = Len({q.x / (rx * rx), q.y / (ry * ry)});
            // Near the centre k1 approaches zero, so a fixed inside distance is returned instead
            // of dividing.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
          },
          {c.x - m, c.y - m, c.x + m, c.y + m}};
}

// An unrotated box is exact. A rotated one uses the half-diagonal m on every side, which holds the
// rectangle at any angle.
Shape RoundRect(V2 c, float hw, float hh, float radius, float rotDeg) {
  float m = std::sqrt(hw * hw + hh * hh);
  Box bb = rotDeg == 0 ? Box{c.x - hw, c.y - hh, c.x + hw, c.y + hh}
                       : Box{c.x - m, c.y - m, c.x + m, c.y + m};
  return {[c, hw, hh, radius, rotDeg](V2 p) {
            V2 q = Rot(p - c, -rotDeg);
            // The inner rectangle is shrunk by radius; qx and qy are positive where p lies beyond
            // it on that axis.
            float qx = std::fabs(q.x) - (hw - radius), qy = std::fabs(q.y) - (hh - radius);
            float outside = Len({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            // Outside, the distance is Euclidean to the shrunken rectangle; inside, it is minus
            // the distance to the nearer edge. Subtracting radius rounds the corners.
            return outside + std::min(std::max(qx, qy), 0.0f) - radius;
          },
          bb};
}

// Distance to segment ab, less a radius that runs from ra to rb along the nearest point's
// parameter t, which gives a tapered capsule. A zero-length segment measures from a.
static float SegDist(V2 p, V2 a, V2 b, float ra, float rb) {
  V2 pa = p - a, ba = b - a;
  float den = Dot(ba, ba);
  float t = den > 0 ? Clamp01(Dot(pa, ba) / den) : 0.0f;
  return Len(pa - ba * t) - Mix(ra, rb, t);
}

Shape Capsule(V2 a, V2 b, float ra, float rb) {
  float m = std::max(ra, rb);
  return {[a, b, ra, rb](V2 p) { return SegDist(p, a, b, ra, rb); },
          {std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m,
           std::max(a.y, b.y) + m}};
}

// Unsigned distance to the nearest edge, given its sign by a crossing test. The box starts
// inverted, so the first vertex sets it.
Shape Polygon(std::vector<V2> v) {
  Box bb{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 p : v) bb = Union(bb, {p.x, p.y, p.x, p.y});
  return {[v](V2 p) {
            size_t n = v.size();
            float d = Dot(p - v[0], p - v[0]);
            float s = 1.0f;
            // j trails i and starts at the last vertex, so the closing edge from last to first is
            // included.
            for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              V2 e = v[j] - v[i], w = p - v[i];
              float den = Dot(e, e);
              float t = den > 0 ? Clamp01(Dot(w, e) / den) : 0.0f;
              V2 b = w - e * t;
              d = std::min(d, Dot(b, b));
              // c1 and c2 say whether the edge straddles p's height; c3 says which side of the
              // edge p lies on. Each crossing flips s, so p ends up negative inside.
              bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          bb};
}

// A union of round capsules of radius r through consecutive points; the last point is not joined
// back to the first.
Shape PolyLine(std::vector<V2> v, float r) {
  Box bb{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 p : v) bb = Union(bb, {p.x, p.y, p.x, p.y});
  return {[v, r](V2 p) {
            float d = 1e9f;
            for (size_t i = 0; i + 1 < v.size(); ++i) d = std::min(d, SegDist(p, v[i], v[i + 1], r, r));
            return d;
          },
          Grow(bb, r)};
}

// Places 2n vertices alternating between radius ro and ri, 180/n degrees apart, clockwise from
// straight up with y pointing down; with n = 5 and rotDeg 0 they fall every 36° from the top.
Shape Star(V2 c, float ro, float ri, int n, float rotDeg) {
  std::vector<V2> pts;
  for (int i = 0; i < 2 * n; ++i) {
    float a = (rotDeg + 180.0f * i / n) * kPi / 180.0f;
    float r = (i % 2 == 0) ? ro : ri;
    pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  return Polygon(pts);
}

Shape Heart(V2 c, float size) {
  return {[c, size](V2 p) {
            // Folding x with fabs mirrors the shape, and y is flipped and shifted into a unit
            // frame. Multiplying the result by size turns it back into pixels.
            float x = std::fabs(p.x - c.x) / size, y = (c.y - p.y) / size + 0.55f;
            float d;
            // Above the line x + y = 1 the lobe is a circle centred at (0.25, 0.75) with radius
            // √2/4.
            if (y + x > 1.0f) {
              d = Len({x - 0.25f, y - 0.75f}) - std::sqrt(2.0f) / 4.0f;
            } else {
              float m = 0.5f * std::max(x + y, 0.0f);
              float d1 = (x) * (x) + (y - 1.0f) * (y - 1.0f);
              float d2 = (x - m) * (x - m) + (y - m) * (y - m);
              d = std::sqrt(std::min(d1, d2)) * (x - y > 0 ? 1.0f : -1.0f);
            }
            return d * size;
          },
          {c.x - 0.65f * size, c.y - 0.6f * size, c.x + 0.65f * size, c.y + 0.6f * size}};
}

// A band of width t centred on radius r.
Shape Ring(V2 c, float r, float t) {
  return {[c, r, t](V2 p) { return std::fabs(Len(p - c) - r) - t * 0.5f; },
          {c.x - r - t, c.y - r - t, c.x + r + t, c.y + r + t}};
}

// A ring segment from a0 to a1 degrees, measured clockwise from up. Outside that span the distance
// is to the nearer end point, so the ends are round caps.
Shape Arc(V2 c, float r, float t, float a0, float a1) {
  auto pt = [c, r](float deg) {
    float a = deg * kPi / 180.0f;
    return V2{c.x + r * std::sin(a), c.y - r * std::cos(a)};
  };
  V2 e0 = pt(a0), e1 = pt(a1);
  return {[c, r, t, a0, a1, e0, e1](V2 p) {
            V2 q = p - c;
            float ang = std::atan2(q.x, -q.y) * 180.0f / kPi;
            // The angle is taken relative to a0 and wrapped into 0..360. With a0 = 300, a1 = 420
            // and a point at 30°, rel = 90 ≤ 120, so the point is on the arc.
            float rel = std::fmod(ang - a0 + 720.0f, 360.0f);
            if (rel <= a1 - a0) return std::fabs(Len(q) - r) - t * 0.5f;
            return std::min(Len(p - e0), Len(p - e1)) - t * 0.5f;
          },
          {c.x - r - t, c.y - r - t, c.x + r + t, c.y + r + t}};
}

// Samples the quadratic curve at 25 points and joins them with tapered segments whose radius runs
// from r0 to r1 along t.
Shape Bezier(V2 a, V2 b, V2 c, float r0, float r1) {
  std::vector<V2> pts;
  const int n = 24;
  for (int i = 0; i <= n; ++i) {
    float t = float(i) / n, u = 1 - t;
    pts.push_back(a * (u * u) + b * (2 * u * t) + c * (t * t));
  }
  Box bb{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 p : pts) bb = Union(bb, {p.x, p.y, p.x, p.y});
  float m = std::max(r0, r1);
  return {[pts, r0, r1](V2 p) {
            float d = 1e9f;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
              float t0 = float(i) / n, t1 = float(i + 1) / n;
              d = std::min(d, SegDist(p, pts[i], pts[i + 1], Mix(r0, r1, t0), Mix(r0, r1, t1)));
            }
            return d;
          },
          Grow(bb, m)};
}

Shape Add(const Shape& a, const Shape& b) {
  Sdf da = a.d, db = b.d;
  return {[da, db](V2 p) { return std::min(da(p), db(p)); }, Union(a.bb, b.bb)};
}

// A smooth minimum with blend width k; the box grows by k/2 because the blend bulges outward.
// Where both distances equal d, h = 0.5 and the result is d - k/4.
Shape SmoothAdd(const Shape& a, const Shape& b, float k) {
  Sdf da = a.d, db = b.d;
  return {[da, db, k](V2 p) {
            float x = da(p), y = db(p);
            float h = Clamp01(0.5f + 0.5f * (y - x) / k);
            return Mix(y, x, h) - k * h * (1 - h);
          },
          Grow(Union(a.bb, b.bb), k * 0.5f)};
}

// The result lies within a, so a's box is kept.
Shape Cut(const Shape& a, const Shape& b) {
  Sdf da = a.d, db = b.d;
  return {[da, db](V2 p) { return std::max(da(p), -db(p)); }, a.bb};
}

Shape Inter(const Shape& a, const Shape& b) {
  Sdf da = a.d, db = b.d;
  Box bb{std::max(a.bb.x0, b.bb.x0), std::max(a.bb.y0, b.bb.y0), std::min(a.bb.x1, b.bb.x1),
         std::min(a.bb.y1, b.bb.y1)};
  return {[da, db](V2 p) { return std::max(da(p), db(p)); }, bb};
}

// A positive w grows the shape and a negative w shrinks it; the box only grows.
Shape Offset(const Shape& a, float w) {
  Sdf da = a.d;
  return {[da, w](V2 p) { return da(p) - w; }, Grow(a.bb, std::max(w, 0.0f))};
}

void Draw(Image& img, const Shape& s, const Paint& paint, float opacity) {
  Box b = Grow(s.bb, 1.5f);
  int x0 = std::max(0, int(std::floor(b.x0))), y0 = std::max(0, int(std::floor(b.y0)));
  int x1 = std::min(img.w - 1, int(std::ceil(b.x1))), y1 = std::min(img.h - 1, int(std::ceil(b.y1)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      V2 p{x + 0.5f, y + 0.5f};
      float cov = Clamp01(0.5f - s.d(p));
      if (cov <= 0) continue;
      img.Blend(x, y, paint(p), cov * opacity);
    }
}

void Draw(Image& img, const Shape& s, Col c, float opacity) { Draw(img, s, Flat(c), opacity); }

void DrawOutline(Image& img, const Shape& s, float w, Col c) { Draw(img, Offset(s, w), c); }

// The grown ink shape goes first and the fill over it, so only a band w wide stays visible as
// outline.
void DrawInked(Image& img, const Shape& s, const Paint& p, float w, Col ink) {
  DrawOutline(img, s, w, ink);
  Draw(img, s, p);
}
void DrawInked(Image& img, const Shape& s, Col c, float w, Col ink) {
  DrawInked(img, s, Flat(c), w, ink);
}

// ---------------------------------------------------------------- paints
Paint Flat(Col c) {
  return [c](V2) { return c; };
}

// Projects p onto the line a→b; clamping holds the end colours beyond both ends.
Paint LinearGrad(V2 a, V2 b, Col ca, Col cb) {
  V2 ab = b - a;
  float den = Dot(ab, ab);
  return [a, ab, den, ca, cb](V2 p) { return MixCol(ca, cb, Clamp01(Dot(p - a, ab) / den)); };
}

Paint RadialGrad(V2 c, float r, Col inner, Col outer) {
  return [c, r, inner, outer](V2 p) { return MixCol(inner, outer, Clamp01(Len(p - c) / r)); };
}

// With y pointing down, points toward the upper left give t < 0 and are lightened by -t·amount;
// the opposite side is darkened by 0.9·t·amount.
Paint Lit(Col base, V2 centre, float radius, float amount) {
  return [base, centre, radius, amount](V2 p) {
    V2 q = (p - centre) * (1.0f / radius);
    float t = std::clamp((q.x + q.y) * 0.7071f, -1.0f, 1.0f);
    return t < 0 ? Shade(base, -t * amount) : Shade(base, -t * amount * 0.9f);
  };
}

// ---------------------------------------------------------------- randomness
uint64_t Rng::Next() {
  // Advances the state by a fixed odd step and mixes the bits, so the same seed always yields the
  // same sequence.
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// The top 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
float Rng::F() { return float(Next() >> 40) / float(1ull << 24); }
// Both ends are included: I(1, 6) returns 1..6.
int Rng::I(int a, int b) { return a + int(Next() % uint64_t(b - a + 1)); }

// Hashes a lattice point and seed into [0, 1) from the top 24 bits.
float Hash2(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return float(h >> 8) / float(1u << 24);
}

// Blends the hashes of the four surrounding lattice points with smoothstep weights, so the noise
// is continuous and equals the hash exactly at integer points.
float ValueNoise(float x, float y, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = Hash2(ix, iy, seed), b = Hash2(ix + 1, iy, seed);
  float c = Hash2(ix, iy + 1, seed), d = Hash2(ix + 1, iy + 1, seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Each octave uses a new seed, 2.03 times the frequency and half the amplitude. Dividing by the
// summed amplitudes keeps the result in [0, 1).
float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u);
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

float PeriodicNoise(float x, float y, int period, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto h = [period, seed](int i, int j) {
    // Wrapping the lattice indices modulo period makes the noise tile; the double modulo maps
    // negatives too, so i = -1 with period 4 becomes 3.
    return Hash2(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  return Mix(Mix(h(ix, iy), h(ix + 1, iy), tx), Mix(h(ix, iy + 1), h(ix + 1, iy + 1), tx), ty);
}

}  // namespace ag
