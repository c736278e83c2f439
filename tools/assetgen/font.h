// Text rendering of the asset generator: loads the TrueType/OpenType face with
// stb_truetype, lays out strings, and turns their coverage into outlined
// letters (the text font sheets, the title logo, emblems, key caps).
// Used by the picture-making files of tools/assetgen; single-threaded.
#pragma once

#include <string>
#include <vector>

#include <stb_truetype.h>  // glyph outlines and metrics (implementation in libstb)

#include "raster.h"

namespace ag {

struct Face {
  std::vector<unsigned char> data;  // the whole font file
  stbtt_fontinfo info{};            // stb_truetype's view of it
  float unitsToPx = 0;              // scale giving a cap height of 1 pixel
  bool Load(const std::string& path);
};

// Coverage mask with a distance field of the outside, at a supersampled resolution.
struct Mask {
  int w = 0, h = 0;          // size in mask pixels
  std::vector<float> cov;    // coverage 0..1
  std::vector<float> dist;   // distance (mask pixels) from each outside pixel to the ink; 0 inside
  void ComputeDistance();
};

struct TextStyle {
  float capHeight = 40;      // height of capital letters in output pixels
  float squeeze = 1.0f;      // horizontal scale relative to the vertical one
  float tracking = 0;        // extra space between letters in output pixels
  int supersample = 4;       // mask pixels per output pixel
};

// Lays out one line; the mask has a margin of `pad` output pixels around the ink.
// Reports the baseline y (output pixels from the mask's top) through baseline.
Mask TextMask(const Face& f, const std::string& text, const TextStyle& st, int pad, float* baseline);
// Glyph of one code point scaled by (sx, sy) pixels per cap height unit, drawn at a
// supersampled size with its origin at (ox, oy) mask pixels into m (coverage is max-ed in).
void AddGlyph(const Face& f, Mask& m, int codepoint, float sx, float sy, float ox, float oy);
// Ink box of a glyph in cap-height units (x0, y0 up is negative, x1, y1).
Box GlyphBox(const Face& f, int codepoint);

// Turns a supersampled mask into an image: fill paint inside (coordinates in
// output pixels), an outline of width `outline` output pixels in colour ink, and
// an optional drop shadow below the outline.
Image Compose(const Mask& m, int ss, const Paint& fill, float outline, Col ink, float shadowDy = 0,
              Col shadow = {0, 0, 0, 0});

}  // namespace ag
