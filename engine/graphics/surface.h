// Texture surfaces: an image held as a GL texture. Its premultiplied pixels
// stay in memory only until the texture exists: the first Bind in a context
// uploads them and lets them go (with no context yet, as in the headless test
// host, they stay). The host keeps textures when it replaces its window (the
// new context shares the old one's objects); when it cannot, it first asks the
// renderer to read every texture back into pixels (KeepAllTexturesAsPixels),
// and the next Bind in the new context uploads them again. The renderer
// (graphics_device.h) binds surfaces when it draws; the graphics module creates
// them through the renderer. Also the image-file decoder the renderer loads
// surfaces with. Main thread only; no GL call happens before a window exists.
#pragma once

#include <cstdint>
#include <memory>  // shared ownership: images and the pending batch hold surfaces
#include <span>

#include "engine/host/text.h"

class gxtkSurface final : public std::enable_shared_from_this<gxtkSurface> {
 public:
  gxtkSurface();
  virtual ~gxtkSurface();
  gxtkSurface(const gxtkSurface&) = delete;
  gxtkSurface& operator=(const gxtkSurface&) = delete;

  // Deletes the texture if it belongs to the current context and frees the pixels.
  virtual void Discard();
  virtual int Width() { return width_; }
  virtual int Height() { return height_; }
  virtual bool Loaded() { return true; }
  virtual void OnUnsafeLoadComplete() { Bind(); }

  // Makes the texture current on GL_TEXTURE_2D, creating and filling it first
  // when it does not belong to the current context; the pixels it was filled
  // from are freed then. Does nothing while no context has been created yet.
  void Bind();

  // Copies the texture back into a pixel buffer when the surface has a
  // texture in the current context and no pixels. For a host about to lose
  // its context without sharing its textures with the next one.
  void KeepTextureAsPixels();
  // The same for every live surface.
  static void KeepAllTexturesAsPixels();

  // Adopts a malloc'ed pixel buffer of width x height pixels of depth bytes
  // (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA) and premultiplies it. Does not touch GL.
  void SetData(unsigned char* data, int width, int height, int depth);

  // Overwrites the rectangle (x, y, w, h) of an RGBA surface from 0xAARRGGBB
  // ints: row r of the rectangle is source[r * pitch .. r * pitch + w). Ignored
  // for other formats, and when the rectangle leaves the surface or the rows
  // leave the source. Goes straight into the texture when it belongs to the
  // current context, otherwise into the pixels the next Bind uploads.
  void SetSubData(int x, int y, int w, int h, std::span<const int> source, int pitch);

  // For the renderer: a surface of the given size and format with no pixels.
  void SetEmpty(int width, int height);

  int Depth() const { return depth_; }
  unsigned Format() const { return format_; }        // GL_LUMINANCE .. GL_RGBA
  const unsigned char* Data() const { return data_; }  // none once the texture holds the pixels
  int TextureSeq() const { return textureSeq_; }
  unsigned Texture() const { return texture_; }

  float uScale = 0;  // 1 / texture width: pixel x to texture u
  float vScale = 0;  // 1 / texture height: pixel y to texture v

 private:
  void FreeData();

  unsigned char* data_ = nullptr;  // rows top to bottom, depth_ bytes per pixel, premultiplied; malloc'ed;
                                   // none while the texture holds the pixels
  int width_ = 0;                  // image size in pixels (the texture may be larger)
  int height_ = 0;
  int depth_ = 0;                  // bytes per pixel, 1..4; 0 while empty
  unsigned format_ = 0;            // GL format for depth_: used as internal and upload format
  int textureSeq_ = -1;            // glfwGraphicsSeq when texture_ was made; -1: no texture
  unsigned texture_ = 0;           // GL name, valid while textureSeq_ == glfwGraphicsSeq
  gxtkSurface* prevLive_ = nullptr;  // the list of live surfaces (KeepAllTexturesAsPixels); main thread
  gxtkSurface* nextLive_ = nullptr;
};

// Premultiplies a pixel buffer in place by its alpha channel (depth 2 and 4;
// depths 1 and 3 have none), integer arithmetic truncating toward zero.
void PremultiplyPixels(unsigned char* data, int width, int height, int depth);

// Decodes an image file opened through the host (the path is already a data
// path) with its own component count. Returns a buffer the caller frees with
// std::free, or nullptr when the file is missing, damaged or not an image.
unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth);
