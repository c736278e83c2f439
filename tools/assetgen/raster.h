// Small software rasteriser of the asset generator: float RGBA images, shapes
// given as signed distance functions with an outline pass, gradients, blur,
// value noise, a seeded random generator and PNG output.
// Used by every picture-making file of tools/assetgen; single-threaded per image.
#pragma once

#include <cmath>       // sqrt, sin, cos, floor for the shape maths
#include <cstdint>     // uint32_t, uint64_t for the random generator and hashes
#include <functional>  // std::function for shape and paint callbacks
#include <string>
#include <vector>

namespace ag {

constexpr float kPi = 3.14159265358979f;

struct V2 {
  float x = 0, y = 0;  // position or offset in pixels
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 Rot(V2 p, float deg) {
  float r = deg * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Straight-alpha colour, channels 0..1.
struct Col {
  float r = 0, g = 0, b = 0, a = 1;  // red, green, blue, opacity
};
Col Hex(uint32_t rgb, float a = 1.0f);  // 0xRRGGBB
Col MixCol(Col a, Col b, float t);
Col Shade(Col c, float k);              // k > 0 lightens toward white, k < 0 darkens
inline Col WithA(Col c, float a) { return {c.r, c.g, c.b, a}; }
float Luma(Col c);

// Premultiplied float RGBA image, rows top to bottom.
struct Image {
  int w = 0, h = 0;        // size in pixels
  std::vector<float> px;   // 4 floats per pixel: r·a, g·a, b·a, a
  Image() = default;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.0f) {}
  float* At(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
  const float* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
  // Composites colour c with extra coverage cov (0..1) over pixel (x, y).
  void Blend(int x, int y, Col c, float cov);
  void Fill(Col c);
};

// Pastes src over dst with its top-left at (dx, dy) (premultiplied "over").
void Paste(Image& dst, const Image& src, int dx, int dy, float alpha = 1.0f);
// Copies src into dst at (dx, dy), replacing the pixels.
void Put(Image& dst, const Image& src, int dx, int dy);
// Returns the w x h rectangle of src at (x, y).
Image Crop(const Image& src, int x, int y, int w, int h);
// Area-averaging resize (for the contact sheet and supersampled drawing).
Image Downsample(const Image& src, int factor);
Image ResizeBox(const Image& src, int w, int h);
// Separable box blur of all channels, run three times (close to a Gaussian).
void Blur(Image& img, int radius);
// A copy of the alpha channel turned into a flat colour (for shadows and glows).
Image Silhouette(const Image& src, Col c);
// Mirror left-right.
Image FlipX(const Image& src);

// Writes an 8-bit straight-alpha RGBA PNG; returns false on failure.
bool WritePng(const std::string& path, const Image& img);

// ---------------------------------------------------------------- shapes
using Sdf = std::function<float(V2)>;   // signed distance in pixels, negative inside
using Paint = std::function<Col(V2)>;   // colour at a point

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds in pixels
};
Box Grow(Box b, float d);
Box Union(Box a, Box b);

// A shape: its distance function and bounds.
struct Shape {
  Sdf d;   // signed distance
  Box bb;  // bounds of the inside
};
Shape Circle(V2 c, float r);
Shape Ellipse(V2 c, float rx, float ry, float rotDeg = 0);
Shape RoundRect(V2 c, float hw, float hh, float radius, float rotDeg = 0);
Shape Capsule(V2 a, V2 b, float ra, float rb);        // segment with end radii
Shape Polygon(std::vector<V2> pts);                    // simple polygon
Shape PolyLine(std::vector<V2> pts, float r);          // thick open line
Shape Star(V2 c, float rOuter, float rInner, int points, float rotDeg = 0);
Shape Heart(V2 c, float size);
Shape Ring(V2 c, float r, float thick);
Shape Arc(V2 c, float r, float thick, float fromDeg, float toDeg);  // clockwise from up
Shape Bezier(V2 a, V2 b, V2 c, float r0, float r1);   // quadratic curve stroke
Shape Add(const Shape& a, const Shape& b);             // union
Shape SmoothAdd(const Shape& a, const Shape& b, float k);
Shape Cut(const Shape& a, const Shape& b);             // a minus b
Shape Inter(const Shape& a, const Shape& b);           // intersection
Shape Offset(const Shape& a, float d);                 // grow (d > 0) or shrink

// Draws a shape with a paint, anti-aliased; opacity scales the coverage.
void Draw(Image& img, const Shape& s, const Paint& p, float opacity = 1.0f);
void Draw(Image& img, const Shape& s, Col c, float opacity = 1.0f);
// Draws the shape grown by w in colour c (an outline drawn under the fill).
void DrawOutline(Image& img, const Shape& s, float w, Col c);
// Outline then fill.
void DrawInked(Image& img, const Shape& s, const Paint& p, float w, Col ink);
void DrawInked(Image& img, const Shape& s, Col c, float w, Col ink);

// Paints.
Paint Flat(Col c);
Paint LinearGrad(V2 a, V2 b, Col ca, Col cb);
Paint RadialGrad(V2 c, float r, Col inner, Col outer);
// Soft rounded lighting: lighter toward the top-left, darker toward the bottom-right.
Paint Lit(Col base, V2 centre, float radius, float amount = 0.35f);

// ---------------------------------------------------------------- randomness
// Seeded generator of its own (splitmix64), so output never depends on the C++ library.
struct Rng {
  uint64_t s;  // state
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t Next();
  float F();                       // 0 <= value < 1
  float R(float a, float b) { return a + (b - a) * F(); }
  int I(int a, int b);             // a..b inclusive
};
float Hash2(int x, int y, uint32_t seed);           // 0..1
float ValueNoise(float x, float y, uint32_t seed);  // smooth 0..1
float Fbm(float x, float y, uint32_t seed, int octaves);
// Periodic value noise: repeats every period cells in x and y.
float PeriodicNoise(float x, float y, int period, uint32_t seed);

}  // namespace ag
