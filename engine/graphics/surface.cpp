// Texture surfaces and image decoding (see surface.h).
#include "engine/graphics/surface.h"

#include <GL/gl.h>
#include <stb_image.h>  // the decoder itself is compiled into libstb

#include <cstdio>
#include <cstdlib>  // std::malloc / std::free: pixel buffers are the decoder's malloc'ed blocks
#include <cstring>  // memcpy of rows read back from a padded texture
#include <vector>   // the rectangle of SetSubData, a padded texture read back

#include "engine/host/bbgame.h"  // glfwGraphicsSeq, the host's OpenFile

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F  // GL 1.2; gl.h of some systems stops at 1.1
#endif

namespace {

unsigned FormatForDepth(int depth) {
  switch (depth) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return 0;
  }
}

int PowerOfTwoAtLeast(int size) {
  int p = 1;
  while (p < size && p < (1 << 30)) p <<= 1;
  return p;
}

// Every live surface, newest first (KeepAllTexturesAsPixels walks it).
gxtkSurface* gLiveSurfaces = nullptr;

// Discards errors left by earlier calls so that the allocation check below
// sees only its own. Bounded: without a context glGetError may keep answering.
void DrainGlErrors() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

void PremultiplyPixels(unsigned char* data, int width, int height, int depth) {
  if (!data || (depth != 2 && depth != 4)) return;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  unsigned char* p = data;
  if (depth == 2) {
    for (size_t i = 0; i < count; ++i, p += 2) p[0] = static_cast<unsigned char>(p[0] * p[1] / 255);
    return;
  }
  for (size_t i = 0; i < count; ++i, p += 4) {
    int a = p[3];
    p[0] = static_cast<unsigned char>(p[0] * a / 255);
    p[1] = static_cast<unsigned char>(p[1] * a / 255);
    p[2] = static_cast<unsigned char>(p[2] * a / 255);
  }
}

unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) {
  if (!BBGame::_game) return nullptr;
  std::FILE* file = BBGame::_game->OpenFile(path, "rb");
  if (!file) return nullptr;
  int w = 0, h = 0, comps = 0;
  unsigned char* data = stbi_load_from_file(file, &w, &h, &comps, 0);
  std::fclose(file);
  if (!data) return nullptr;
  if (w <= 0 || h <= 0 || comps < 1 || comps > 4) {
    stbi_image_free(data);
    return nullptr;
  }
  *width = w;
  *height = h;
  *depth = comps;
  return data;
}

// ---------------------------------------------------------------------------
// gxtkSurface

gxtkSurface::gxtkSurface() {
  nextLive_ = gLiveSurfaces;
  if (nextLive_) nextLive_->prevLive_ = this;
  gLiveSurfaces = this;
}

gxtkSurface::~gxtkSurface() {
  Discard();
  if (prevLive_) {
    prevLive_->nextLive_ = nextLive_;
  } else {
    gLiveSurfaces = nextLive_;
  }
  if (nextLive_) nextLive_->prevLive_ = prevLive_;
}

void gxtkSurface::FreeData() {
  std::free(data_);
  data_ = nullptr;
}

void gxtkSurface::Discard() {
  if (textureSeq_ == glfwGraphicsSeq) {
    glDeleteTextures(1, &texture_);
    textureSeq_ = -1;
    texture_ = 0;
  }
  FreeData();
}

void gxtkSurface::SetData(unsigned char* data, int width, int height, int depth) {
  if (data != data_) FreeData();
  data_ = data;
  width_ = width;
  height_ = height;
  depth_ = depth;
  format_ = FormatForDepth(depth);
  PremultiplyPixels(data_, width_, height_, depth_);
}

void gxtkSurface::SetEmpty(int width, int height) {
  FreeData();
  width_ = width;
  height_ = height;
  depth_ = 4;
  format_ = GL_RGBA;
}

void gxtkSurface::Bind() {
  if (glfwGraphicsSeq == 0) return;
  if (textureSeq_ == glfwGraphicsSeq) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    return;
  }
  textureSeq_ = glfwGraphicsSeq;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  int texWidth = width_, texHeight = height_;
  DrainGlErrors();
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format_), texWidth, texHeight, 0, format_, GL_UNSIGNED_BYTE,
               nullptr);
  if (glGetError() != GL_NO_ERROR) {
    texWidth = PowerOfTwoAtLeast(width_);
    texHeight = PowerOfTwoAtLeast(height_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format_), texWidth, texHeight, 0, format_, GL_UNSIGNED_BYTE,
                 nullptr);
  }
  uScale = 1.0f / static_cast<float>(texWidth);
  vScale = 1.0f / static_cast<float>(texHeight);

  if (data_) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, format_, GL_UNSIGNED_BYTE, data_);
    FreeData();  // the texture holds them now, and keeps them when the host replaces its window
  }
}

void gxtkSurface::KeepTextureAsPixels() {
  if (data_ || textureSeq_ != glfwGraphicsSeq || width_ <= 0 || height_ <= 0) return;
  size_t rowBytes = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
  auto* pixels = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(height_)));
  if (!pixels) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  GLint texWidth = 0, texHeight = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texWidth);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (texWidth == width_ && texHeight == height_) {
    glGetTexImage(GL_TEXTURE_2D, 0, format_, GL_UNSIGNED_BYTE, pixels);
  } else if (texWidth >= width_ && texHeight >= height_) {
    // Allocated at powers of two: the image is the texture's top-left corner.
    size_t texRowBytes = static_cast<size_t>(texWidth) * static_cast<size_t>(depth_);
    std::vector<unsigned char> whole(texRowBytes * static_cast<size_t>(texHeight));
    glGetTexImage(GL_TEXTURE_2D, 0, format_, GL_UNSIGNED_BYTE, whole.data());
    for (int r = 0; r < height_; ++r) {
      std::memcpy(pixels + static_cast<size_t>(r) * rowBytes, whole.data() + static_cast<size_t>(r) * texRowBytes,
                  rowBytes);
    }
  } else {
    std::free(pixels);  // no texture of the image's size was ever made: nothing to keep
    return;
  }
  data_ = pixels;
}

void gxtkSurface::KeepAllTexturesAsPixels() {
  for (gxtkSurface* s = gLiveSurfaces; s; s = s->nextLive_) s->KeepTextureAsPixels();
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, std::span<const int> source, int pitch) {
  if (format_ != GL_RGBA || w <= 0 || h <= 0) return;
  if (x < 0 || y < 0 || x > width_ - w || y > height_ - h) return;
  // Row r reads source[r * pitch, r * pitch + w): the first and last rows bound all others.
  long long lastRow = static_cast<long long>(h - 1) * pitch;
  long long size = static_cast<long long>(source.size());
  if (lastRow < 0 || lastRow + w > size) return;

  // Row r of the rectangle, premultiplied, to dst.
  auto writeRow = [&](int r, unsigned char* dst) {
    const int* src = source.data() + static_cast<size_t>(r) * static_cast<size_t>(pitch);
    for (int k = 0; k < w; ++k, dst += 4) {
      auto p = static_cast<uint32_t>(src[k]);
      uint32_t a = p >> 24;
      dst[0] = static_cast<unsigned char>(((p >> 16) & 0xff) * a / 255);
      dst[1] = static_cast<unsigned char>(((p >> 8) & 0xff) * a / 255);
      dst[2] = static_cast<unsigned char>((p & 0xff) * a / 255);
      dst[3] = static_cast<unsigned char>(a);
    }
  };
  const bool textureCurrent = textureSeq_ == glfwGraphicsSeq;

  if (!data_ && textureCurrent) {
    // The texture holds the pixels: only the rectangle goes to it.
    size_t rowBytes = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> rect(rowBytes * static_cast<size_t>(h));
    for (int r = 0; r < h; ++r) writeRow(r, rect.data() + static_cast<size_t>(r) * rowBytes);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rect.data());
    return;
  }

  if (!data_) {
    data_ = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width_) * static_cast<size_t>(height_), 4));
    if (!data_) return;
  }
  size_t stride = static_cast<size_t>(width_) * 4;
  for (int r = 0; r < h; ++r) writeRow(r, data_ + static_cast<size_t>(y + r) * stride + static_cast<size_t>(x) * 4);

  if (!textureCurrent) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const unsigned char* first = data_ + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
  if (w == width_) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, first);
  } else {
    for (int r = 0; r < h; ++r) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + r, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, first + r * stride);
    }
  }
}
