// The batched 2D renderer (see graphics_device.h).
#include "engine/graphics/graphics_device.h"

#include <GL/gl.h>

#include <cmath>   // sqrt, sin, cos for DrawOval
#include <vector>  // ReadPixels' row buffer

#include "engine/host/bbgame.h"  // the host's window size

#ifndef GL_BGRA
#define GL_BGRA 0x80E1  // GL 1.2
#endif

namespace {
constexpr float kTwoPi = 6.2831855f;  // single precision, as the oval's angles are computed
constexpr float kHalfPixel = 0.5f;    // points and lines sit on pixel centres
constexpr int kMinOvalSegments = 12;
}  // namespace

gxtkGraphics::gxtkGraphics() {
  // Quad k uses vertices 4k to 4k + 3, drawn as the triangles (0, 1, 2) and (0, 2, 3), which Flush
  // uses for batches of kind 4.
  for (int k = 0; k < kMaxQuads; ++k) {
    uint16_t* q = quadIndexTable_ + k * 6;
    auto first = static_cast<uint16_t>(k * 4);
    q[0] = first;
    q[1] = static_cast<uint16_t>(first + 1);
    q[2] = static_cast<uint16_t>(first + 2);
    q[3] = first;
    q[4] = static_cast<uint16_t>(first + 2);
    q[5] = static_cast<uint16_t>(first + 3);
  }
  // Without a host the size stays at its initial values until a BeginRender finds one.
  if (BBGame::_game) {
    width_ = BBGame::_game->GetDeviceWidth();
    height_ = BBGame::_game->GetDeviceHeight();
  }
}

gxtkGraphics::~gxtkGraphics() = default;

// ---------------------------------------------------------------------------
// Frame

int gxtkGraphics::BeginRender() {
  if (BBGame::_game) {
    width_ = BBGame::_game->GetDeviceWidth();
    height_ = BBGame::_game->GetDeviceHeight();
  }
  glViewport(0, 0, width_, height_);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top 0 and bottom height make y grow downward, one unit per pixel.
  glOrtho(0, width_, height_, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glEnableClientState(GL_VERTEX_ARRAY);
  // The arrays always point at the start of vertices_, so every batch is drawn from index 0 and
  // the buffer is reused for the next.
  glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices_[0].x);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices_[0].u);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &vertices_[0].color);

  glEnable(GL_BLEND);
  // With GL_ONE as the source factor the source colour is not multiplied by alpha, so colours must
  // already be multiplied by it.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_TEXTURE_2D);
  // Flush trusts textureEnabled_ to match the GL state, so both are set together here.
  textureEnabled_ = false;
  batchCount_ = 0;
  return 1;
}

void gxtkGraphics::EndRender() {
  // The pending batch is drawn while its texture state still holds.
  Flush();
  if (textureEnabled_) {
    glDisable(GL_TEXTURE_2D);
    textureEnabled_ = false;
  }
  // Nothing is pending now: let go of the last texture until it is drawn again.
  batchSurface_ = nullptr;
  batchHold_.reset();
}

void gxtkGraphics::StartBatch(int kind, gxtkSurface* surface) {
  // A batch has one kind and one texture, so the pending one is drawn before either changes.
  if (batchCount_ > 0) Flush();
  batchKind_ = kind;
  if (surface != batchSurface_) {
    batchSurface_ = surface;
    // batchHold_ shares ownership so the surface outlives the pending vertices even if the caller
    // lets go of its image; it is null when nothing shared owns the surface. The pointer test
    // avoids locking again for the same surface.
    batchHold_ = surface ? surface->weak_from_this().lock() : nullptr;
  }
}

// Texturing is switched only when a textured batch follows an untextured one
// or the other way round: every switch makes the GL driver revalidate its state.
void gxtkGraphics::Flush() {
  if (batchCount_ == 0) return;
  if (batchSurface_) {
    if (!textureEnabled_) {
      glEnable(GL_TEXTURE_2D);
      textureEnabled_ = true;
    }
    batchSurface_->Bind();
  } else if (textureEnabled_) {
    glDisable(GL_TEXTURE_2D);
    textureEnabled_ = false;
  }
  // Kinds 1 to 3 draw points, lines and triangles directly; kind 4 draws quads through the index
  // table, so 8 vertices use 12 indices. Any other kind is the vertex count of one polygon, drawn
  // as separate fans: 24 vertices of kind 12 take two draw calls.
  switch (batchKind_) {
    case 1:
      glDrawArrays(GL_POINTS, 0, batchCount_);
      ++drawCalls_;
      break;
    case 2:
      glDrawArrays(GL_LINES, 0, batchCount_);
      ++drawCalls_;
      break;
    case 3:
      glDrawArrays(GL_TRIANGLES, 0, batchCount_);
      ++drawCalls_;
      break;
    case 4:
      glDrawElements(GL_TRIANGLES, batchCount_ / 4 * 6, GL_UNSIGNED_SHORT, quadIndexTable_);
      ++drawCalls_;
      break;
    default:
      for (int first = 0; first < batchCount_; first += batchKind_) {
        glDrawArrays(GL_TRIANGLE_FAN, first, batchKind_);
        ++drawCalls_;
      }
      break;
  }
  batchCount_ = 0;
}

// ---------------------------------------------------------------------------
// Surfaces

bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path) {
  int width = 0, height = 0, depth = 0;
  unsigned char* data = LoadImageData(path, &width, &height, &depth);
  if (!data) return false;
  surface->SetData(data, width, height, depth);
  return true;
}

std::shared_ptr<gxtkSurface> gxtkGraphics::LoadSurface(const String& path) {
  auto surface = std::make_shared<gxtkSurface>();
  if (!LoadSurface__UNSAFE__(surface.get(), path)) return nullptr;
  surface->Bind();
  return surface;
}

std::shared_ptr<gxtkSurface> gxtkGraphics::CreateSurface(int width, int height) {
  auto surface = std::make_shared<gxtkSurface>();
  // Negative sizes are treated as 0.
  surface->SetEmpty(width > 0 ? width : 0, height > 0 ? height : 0);
  surface->Bind();
  return surface;
}

// ---------------------------------------------------------------------------
// State

int gxtkGraphics::Cls(float r, float g, float b) {
  // Pending vertices are dropped, not drawn.
  batchCount_ = 0;
  // Colours arrive in 0..255 and GL takes 0..1.
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return 0;
}

int gxtkGraphics::SetBlend(int blend) {
  // Pending vertices are drawn with the old blend before it changes; scissor changes below do the
  // same.
  Flush();
  if (blend == 1) {
    // Blend 1 is additive; every other value is the alpha blend set at BeginRender.
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int width, int height) {
  Flush();
  // The whole window switches the test off, which graphics BeginRender relies on.
  if (x == 0 && y == 0 && width == width_ && height == height_) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    // GL counts y from the bottom: with a 600-pixel window, y 100 and height 50 give 450.
    glScissor(x, height_ - y - height, width, height);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Primitives

int gxtkGraphics::DrawPoint(float x, float y) {
  const uint32_t color = CurrentColor();
  gxtkVertex* v = Begin(1, 1, nullptr);
  PutVertex(v, x, y, color);
  v->x += kHalfPixel;
  v->y += kHalfPixel;
  return 0;
}

int gxtkGraphics::DrawLine(float x1, float y1, float x2, float y2) {
  const uint32_t color = CurrentColor();
  gxtkVertex* v = Begin(2, 2, nullptr);
  PutVertex(v, x1, y1, color);
  PutVertex(v + 1, x2, y2, color);
  for (int i = 0; i < 2; ++i) {
    v[i].x += kHalfPixel;
    v[i].y += kHalfPixel;
  }
  return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float width, float height) {
  const uint32_t color = CurrentColor();
  gxtkVertex* v = Begin(4, 4, nullptr);
  // The corners go round in order, so the two triangles of the quad index table cover the
  // rectangle.
  PutVertex(v + 0, x, y, color);
  PutVertex(v + 1, x + width, y, color);
  PutVertex(v + 2, x + width, y + height, color);
  PutVertex(v + 3, x, y + height, color);
  return 0;
}

int gxtkGraphics::DrawOval(float x, float y, float width, float height) {
  float rx = width * 0.5f, ry = height * 0.5f;
  float cx = x + rx, cy = y + ry;
  float size;  // about the oval's perimeter in pixels / 3
  if (hasTransform_) {
    // With a transform, the radii are measured after the device's matrix, as the lengths of the
    // two transformed axis vectors.
    float ax = rx * ma_, bx = rx * mb_, cyy = ry * mc_, dy = ry * md_;
    size = std::sqrt(ax * ax + bx * bx) + std::sqrt(cyy * cyy + dy * dy);
  } else {
    size = std::fabs(rx) + std::fabs(ry);
  }
  int segments;
  // Comparisons with NaN are false, so NaN also gets the minimum.
  if (!(size >= kMinOvalSegments)) {  // also NaN
    segments = kMinOvalSegments;
  } else if (size > kMaxVertices) {
    segments = kMaxVertices;
  } else {
    // Rounded down to a multiple of 4: radii 20 and 10 give 30 and then 28 segments, while radii 3
    // and 4 give 7, below the minimum, so 12.
    segments = static_cast<int>(size) & ~3;
  }
  const uint32_t color = CurrentColor();
  gxtkVertex* v = Begin(segments, segments, nullptr);
  for (int i = 0; i < segments; ++i) {
    float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(segments);
    // The sine is subtracted because y grows downward.
    PutVertex(v + i, cx + std::cos(theta) * rx, cy - std::sin(theta) * ry, color);
  }
  return 0;
}

int gxtkGraphics::DrawPoly(std::span<const float> vertices) {
  size_t n = vertices.size() / 2;
  // A trailing odd float is ignored; a polygon of more than kMaxVertices points draws nothing.
  if (n == 0 || n > kMaxVertices) return 0;
  int count = static_cast<int>(n);
  const uint32_t color = CurrentColor();
  gxtkVertex* v = Begin(count, count, nullptr);
  for (int k = 0; k < count; ++k) PutVertex(v + k, vertices[2 * k], vertices[2 * k + 1], color);
  return 0;
}

int gxtkGraphics::DrawPoly2(std::span<const float> vertices, gxtkSurface* surface, int srcX, int srcY) {
  // Each vertex takes four floats: x, y and texture coordinates in pixels relative to the frame
  // origin.
  size_t n = vertices.size() / 4;
  if (!surface || n == 0 || n > kMaxVertices) return 0;
  int count = static_cast<int>(n);
  float sx = static_cast<float>(srcX), sy = static_cast<float>(srcY);
  const uint32_t color = CurrentColor();
  gxtkVertex* v = Begin(count, count, surface);
  for (int k = 0; k < count; ++k) {
    const float* p = vertices.data() + 4 * k;
    // The frame origin is added, and uScale and vScale turn the pixel coordinates into the
    // surface's texture coordinates.
    PutVertex(v + k, p[0], p[1], (sx + p[2]) * surface->uScale, (sy + p[3]) * surface->vScale, color);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Pixels

namespace {
// True when rows 0..rows-1 of width elements, row i at offset + i * pitch, all lie in [0, size).
bool RowsFit(size_t size, int offset, int pitch, int rows, int width) {
  long long first = offset;
  // long long keeps offset + (rows - 1) × pitch from overflowing int.
  long long last = offset + static_cast<long long>(rows - 1) * pitch;
  // A negative pitch runs the rows backward, so the lower and higher of the first and last row are
  // found either way. For example, offset 20, pitch -10 and 3 rows give rows at 20, 10 and 0.
  long long low = first < last ? first : last, high = first < last ? last : first;
  return low >= 0 && high + width <= static_cast<long long>(size);
}
}  // namespace

int gxtkGraphics::ReadPixels(std::span<int> pixels, int x, int y, int width, int height, int offset, int pitch) {
  // Pending drawing is done first, so the read sees it.
  Flush();
  // Pixels outside the window have no defined value: such requests are refused whole.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > width_ - width || y > height_ - height) return 0;
  if (!RowsFit(pixels.size(), offset, pitch, height, width)) return 0;
  std::vector<uint32_t> buffer(static_cast<size_t>(width) * static_cast<size_t>(height));
  // GL's y counts from the bottom, so the rows come back bottom row first.
  glReadPixels(x, height_ - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, buffer.data());
  for (int i = 0; i < height; ++i) {
    // Output row i comes from buffer row height - 1 - i, which puts the top row first.
    const uint32_t* row = buffer.data() + static_cast<size_t>(height - 1 - i) * static_cast<size_t>(width);
    int* out = pixels.data() + offset + static_cast<long long>(i) * pitch;
    // Bytes read as BGRA form, on a little-endian machine, one 32-bit value with alpha in the top
    // byte and blue in the bottom one.
    for (int k = 0; k < width; ++k) out[k] = static_cast<int>(row[k]);
  }
  return 0;
}

int gxtkGraphics::WritePixels2(gxtkSurface* surface, std::span<const int> pixels, int x, int y, int width,
                               int height, int offset, int pitch) {
  // Only surfaces with the GL_RGBA format are written.
  if (!surface || surface->Format() != GL_RGBA) return 0;
  // An offset equal to the size passes an empty span.
  if (offset < 0 || static_cast<size_t>(offset) > pixels.size()) return 0;
  surface->SetSubData(x, y, width, height, pixels.subspan(static_cast<size_t>(offset)), pitch);
  return 0;
}
