// The drawing device: one batched 2D renderer on OpenGL's fixed-function
// pipeline. Every primitive becomes vertices in one client-side array of 1024;
// colour, alpha and the 2D matrix are applied on the CPU as vertices are
// written, so only a change of primitive kind, texture, blend or scissor (or a
// full array) costs a draw call. Created by the application delegate once the
// window exists (or with no window at all in the headless test host, where it
// is never asked to render); driven by the delegate's BeginRender/EndRender and
// by the graphics module (graphics.h). Main thread only, the one that owns the
// GL context. Construction makes no GL call.
#pragma once

#include <bit>      // std::endian: vertex colours are written as one little-endian word
#include <cstdint>
#include <memory>
#include <span>
#ifdef __SSE2__
#include <emmintrin.h>  // PackColor packs the four colour bytes at once
#endif

#include "engine/graphics/surface.h"
#include "engine/host/text.h"

// One vertex of the batch, exactly as GL reads it (stride 20).
struct gxtkVertex {
  float x, y;      // window pixels, y down, already transformed
  float u, v;      // texture coordinates; left unwritten for untextured primitives
  uint32_t color;  // bytes R, G, B, A in memory order, premultiplied
};
static_assert(sizeof(gxtkVertex) == 20, "GL reads the vertex array with a stride of 20 bytes");
static_assert(std::endian::native == std::endian::little, "vertex colours are packed as R | G<<8 | B<<16 | A<<24");

class gxtkGraphics final {
 public:
  static constexpr int kMaxVertices = 1024;  // capacity of the vertex array
  static constexpr int kMaxQuads = kMaxVertices / 4;

  gxtkGraphics();
  virtual ~gxtkGraphics();
  gxtkGraphics(const gxtkGraphics&) = delete;
  gxtkGraphics& operator=(const gxtkGraphics&) = delete;

  virtual int Width() { return width_; }
  virtual int Height() { return height_; }
  // Reads the window size and sets up GL for a frame; always returns 1.
  virtual int BeginRender();
  // Draws the pending batch.
  virtual void EndRender();
  // The host is about to lose its GL context without a successor that shares
  // its textures: every texture is read back into its surface's pixels, which
  // the next Bind in the new context uploads.
  virtual void DiscardGraphics() { gxtkSurface::KeepAllTexturesAsPixels(); }

  // Surfaces (surface.h). LoadSurface returns none for a missing or damaged file.
  virtual std::shared_ptr<gxtkSurface> LoadSurface(const String& path);
  virtual std::shared_ptr<gxtkSurface> CreateSurface(int width, int height);
  virtual bool LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path);

  // Clears to r, g, b (0..255); the pending vertices are dropped, not drawn.
  virtual int Cls(float r, float g, float b);
  // Colour and alpha are packed into the vertex colour when the next
  // primitive is written (a sprite usually sets both).
  virtual int SetAlpha(float alpha) {
    alpha_ = alpha;
    colorDirty_ = true;
    return 0;
  }
  virtual int SetColor(float r, float g, float b) {
    rgbx_[0] = r;
    rgbx_[1] = g;
    rgbx_[2] = b;
    colorDirty_ = true;
    return 0;
  }
  // 0: premultiplied alpha blending; 1: additive. Flushes.
  virtual int SetBlend(int blend);
  // Window pixels, y down; the whole window turns the scissor test off. Flushes.
  virtual int SetScissor(int x, int y, int width, int height);
  virtual int SetMatrix(float a, float b, float c, float d, float tx, float ty) {
    ma_ = a;
    mb_ = b;
    mc_ = c;
    md_ = d;
    mtx_ = tx;
    mty_ = ty;
    hasTransform_ = a != 1 || b != 0 || c != 0 || d != 1 || tx != 0 || ty != 0;
    return 0;
  }

  virtual int DrawPoint(float x, float y);
  virtual int DrawRect(float x, float y, float width, float height);
  virtual int DrawLine(float x1, float y1, float x2, float y2);
  virtual int DrawOval(float x, float y, float width, float height);
  // x, y pairs; nothing is drawn for 0 or more than 1024 points.
  virtual int DrawPoly(std::span<const float> vertices);
  // x, y, u, v quadruples; u, v are pixels relative to (srcX, srcY) in the surface.
  virtual int DrawPoly2(std::span<const float> vertices, gxtkSurface* surface, int srcX, int srcY);
  virtual int DrawSurface(gxtkSurface* surface, float x, float y) {
    if (!surface) return 0;
    float w = static_cast<float>(surface->Width()), h = static_cast<float>(surface->Height());
    const uint32_t color = CurrentColor();
    PutQuad(Begin(4, 4, surface), x, y, x + w, y + h, 0, 0, w * surface->uScale, h * surface->vScale, color);
    return 0;
  }
  virtual int DrawSurface2(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight) {
    if (!surface) return 0;
    float u0 = static_cast<float>(srcX) * surface->uScale, v0 = static_cast<float>(srcY) * surface->vScale;
    float u1 = static_cast<float>(srcX + srcWidth) * surface->uScale;
    float v1 = static_cast<float>(srcY + srcHeight) * surface->vScale;
    const uint32_t color = CurrentColor();
    PutQuad(Begin(4, 4, surface), x, y, x + static_cast<float>(srcWidth), y + static_cast<float>(srcHeight), u0, v0,
            u1, v1, color);
    return 0;
  }

  // The sprite path of the graphics module: the sub-rectangle (srcX, srcY,
  // srcWidth, srcHeight) of the surface drawn at (0, 0) through the matrix
  // (a, b, c, d, tx, ty), which is used for this quad only (the device's own
  // matrix stays). Writes the same vertices as SetMatrix followed by
  // DrawSurface2(surface, 0, 0, ...), with the products by the corner's zero
  // coordinates left away.
  void DrawSurfaceThrough(gxtkSurface* surface, float a, float b, float c, float d, float tx, float ty, int srcX,
                          int srcY, int srcWidth, int srcHeight) {
    float w = static_cast<float>(srcWidth), h = static_cast<float>(srcHeight);
    float u0 = static_cast<float>(srcX) * surface->uScale, v0 = static_cast<float>(srcY) * surface->vScale;
    float u1 = static_cast<float>(srcX + srcWidth) * surface->uScale;
    float v1 = static_cast<float>(srcY + srcHeight) * surface->vScale;
    float aw = a * w, bw = b * w, ch = c * h, dh = d * h;
    const uint32_t color = CurrentColor();
    gxtkVertex* v = Begin(4, 4, surface);
    v[0] = {tx, ty, u0, v0, color};
    v[1] = {aw + tx, bw + ty, u1, v0, color};
    v[2] = {(aw + ch) + tx, (bw + dh) + ty, u1, v1, color};
    v[3] = {ch + tx, dh + ty, u0, v1, color};
  }

  // Copies the window rectangle (x, y, width, height) (y down) into pixels as
  // 0xAARRGGBB, top row first, row i at pixels[offset + i * pitch]. Flushes.
  // Ignored when a row would fall outside pixels.
  virtual int ReadPixels(std::span<int> pixels, int x, int y, int width, int height, int offset, int pitch);
  // Writes 0xAARRGGBB pixels (from element offset on) into an RGBA surface.
  virtual int WritePixels2(gxtkSurface* surface, std::span<const int> pixels, int x, int y, int width, int height,
                           int offset, int pitch);

  // Reserves count vertices in a batch of the given kind (vertices per
  // primitive) and surface, flushing the pending batch first when it is of
  // another kind or surface or has no room. Returns where to write them.
  gxtkVertex* Begin(int kind, int count, gxtkSurface* surface) {
    if (kind != batchKind_ || surface != batchSurface_ || batchCount_ + count > kMaxVertices) {
      StartBatch(kind, surface);
    }
    gxtkVertex* v = vertices_ + batchCount_;
    batchCount_ += count;
    return v;
  }
  // Draws the pending batch if it holds any vertices.
  void Flush();

  // The packing of vertex colours: premultiplied, truncated, each byte held to
  // 0..255 (NaN as 0). Called on every colour and alpha change, so the four
  // bytes are worked out side by side where SSE2 is there (always on x86-64).
  static uint32_t PackColor(float r, float g, float b, float alpha) {
    const float rgbx[4] = {r, g, b, 255.0f};
    return PackColor(rgbx, alpha);
  }
  // The same from r, g, b and 255 side by side.
  static uint32_t PackColor(const float* rgbx, float alpha) {
#ifdef __SSE2__
    __m128 v = _mm_mul_ps(_mm_loadu_ps(rgbx), _mm_set1_ps(alpha));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));  // max gives 0 for NaN
    __m128i bytes = _mm_cvttps_epi32(v);
    bytes = _mm_packs_epi32(bytes, bytes);
    bytes = _mm_packus_epi16(bytes, bytes);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
#else
    return ColorByte(rgbx[0] * alpha) | ColorByte(rgbx[1] * alpha) << 8 | ColorByte(rgbx[2] * alpha) << 16 |
           ColorByte(alpha * rgbx[3]) << 24;
#endif
  }

  // -- Observers, for tests and the benchmark --------------------------------
  int BatchKind() const { return batchKind_; }
  int BatchCount() const { return batchCount_; }
  const gxtkSurface* BatchSurface() const { return batchSurface_; }
  const gxtkVertex* Vertices() const { return vertices_; }
  const uint16_t* QuadIndexTable() const { return quadIndexTable_; }
  uint32_t VertexColor() const { return colorDirty_ ? PackColor(rgbx_, alpha_) : vertexColor_; }
  bool HasTransform() const { return hasTransform_; }
  long long DrawCalls() const { return drawCalls_; }  // GL draw calls since construction

 private:
  [[maybe_unused]] static uint32_t ColorByte(float v) {
    v = v > 0.0f ? v : 0.0f;  // NaN too
    v = v < 255.0f ? v : 255.0f;
    return static_cast<uint32_t>(static_cast<int>(v));
  }
  // The packed colour of the current colour and alpha.
  uint32_t CurrentColor() {
    if (colorDirty_) {
      vertexColor_ = PackColor(rgbx_, alpha_);
      colorDirty_ = false;
    }
    return vertexColor_;
  }
  // The vertex write: position through the matrix unless it is the identity.
  void PutVertex(gxtkVertex* v, float x, float y, uint32_t color) const {
    if (hasTransform_) {
      v->x = ma_ * x + mc_ * y + mtx_;
      v->y = mb_ * x + md_ * y + mty_;
    } else {
      v->x = x;
      v->y = y;
    }
    v->color = color;
  }
  void PutVertex(gxtkVertex* v, float x, float y, float u, float tv, uint32_t color) const {
    PutVertex(v, x, y, color);
    v->u = u;
    v->v = tv;
  }
  void PutQuad(gxtkVertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               uint32_t color) const {
    PutVertex(v + 0, x0, y0, u0, v0, color);
    PutVertex(v + 1, x1, y0, u1, v0, color);
    PutVertex(v + 2, x1, y1, u1, v1, color);
    PutVertex(v + 3, x0, y1, u0, v1, color);
  }
  void StartBatch(int kind, gxtkSurface* surface);

  int width_ = 0;                // window client size in pixels; read at construction and every BeginRender
  int height_ = 0;
  uint32_t vertexColor_ = PackColor(255, 255, 255, 1);  // packing of rgbx_ and alpha_ unless colorDirty_
  bool colorDirty_ = false;      // colour or alpha changed since vertexColor_ was packed
  float rgbx_[4] = {255, 255, 255, 255};  // current r, g, b (0..255), then 255 for the alpha byte
  float alpha_ = 1;              // current alpha, 0..1
  float ma_ = 1, mb_ = 0, mc_ = 0, md_ = 1, mtx_ = 0, mty_ = 0;  // (x, y) -> (a x + c y + tx, b x + d y + ty)
  bool hasTransform_ = false;    // false only for the identity matrix
  int batchKind_ = 0;            // vertices per primitive of the pending batch; 0 before the first draw
  int batchCount_ = 0;           // vertices written into the pending batch, 0..1024
  gxtkSurface* batchSurface_ = nullptr;         // texture of the pending batch; none when untextured
  std::shared_ptr<gxtkSurface> batchHold_;      // keeps batchSurface_ alive until its vertices are drawn
  bool textureEnabled_ = false;  // GL_TEXTURE_2D is on: left on between textured batches
  long long drawCalls_ = 0;      // GL draw calls issued, for tests and the benchmark
  gxtkVertex vertices_[kMaxVertices] = {};      // the client array GL reads from
  uint16_t quadIndexTable_[kMaxQuads * 6];      // quad k: 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3
};
