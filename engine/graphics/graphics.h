// The graphics module: the drawing API the framework sees. It keeps the
// drawing state (colour, alpha, blend, scissor, a 2D matrix with a stack) in
// one GraphicsContext, loads images and cuts them into frames, and forwards
// drawing to the renderer (graphics_device.h). The matrix reaches the renderer
// lazily: changing it only marks it dirty, and the next drawing call sends it.
// The application delegate sets the device at start-up and brackets every
// render with BeginRender/EndRender; state-setting and drawing calls only act
// between the two (outside they store state and draw nothing). Main thread only.
#pragma once

#include <array>
#include <cmath>  // sin, cos for DrawImage2
#include <memory>
#include <span>
#include <vector>

#include "engine/graphics/graphics_device.h"
#include "engine/host/text.h"

// Image flags.
inline constexpr int CentreHandleFlag = 1;      // handle at the frame's centre; the bit is cleared again
inline constexpr int PadXFlag = 2;              // a one-pixel border left and right of every frame is not drawn
inline constexpr int PadYFlag = 4;              // the same above and below
inline constexpr int WholeSurfaceFlag = 65536;  // set by the module: one frame covering the whole surface

// Degrees to radians, single precision.
inline constexpr float D2R = 0.017453292f;

// A frame's top-left pixel in its image's surface.
struct Frame {
  int x = 0;
  int y = 0;
};

// An image: frames of equal size cut from one surface, and the handle they
// are drawn and turned about. Shared: images live as long as they are held.
class Image : public std::enable_shared_from_this<Image> {
 public:
  // Cuts frameCount frames side by side across the whole surface. A runtime
  // error if the image already has a surface.
  Image* Init(std::shared_ptr<gxtkSurface> surface, int frameCount, int flags);
  // Cuts frameCount frames of width x height in rows from (x, y) inside the
  // source rectangle (srcX, srcY, srcWidth, srcHeight) of the surface. Runtime
  // errors if the image already has a surface or a frame leaves the rectangle.
  Image* Init2(std::shared_ptr<gxtkSurface> surface, int x, int y, int width, int height, int frameCount, int flags,
               std::shared_ptr<Image> source, int srcX, int srcY, int srcWidth, int srcHeight);
  void ApplyFlags(int flags);
  void SetHandle(float x, float y);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Frames() const { return static_cast<int>(frames_.size()); }
  const Frame& GetFrame(int index) const { return frames_[static_cast<size_t>(index)]; }  // index < Frames()
  // The frame to draw for an index: nullptr for a whole-surface image (drawn
  // whole, any index) and for an index outside the frames.
  const Frame* DrawnFrame(int index) const {
    if (flags_ & WholeSurfaceFlag) return nullptr;
    return static_cast<unsigned>(index) < frames_.size() ? &frames_[static_cast<size_t>(index)] : nullptr;
  }
  bool HasWholeSurface() const { return (flags_ & WholeSurfaceFlag) != 0; }
  int Flags() const { return flags_; }
  float HandleX() const { return handleX_; }
  float HandleY() const { return handleY_; }
  gxtkSurface* Surface() const { return surface_.get(); }
  const std::shared_ptr<Image>& Source() const { return source_; }

 private:
  std::shared_ptr<gxtkSurface> surface_;  // the texture the frames are cut from
  int width_ = 0;                         // frame size in pixels, after any pad borders are removed
  int height_ = 0;
  std::vector<Frame> frames_;             // frame origins in the surface
  int flags_ = 0;                         // image flags above
  float handleX_ = 0;                     // the point of the frame placed at the drawing position
  float handleY_ = 0;
  std::shared_ptr<Image> source_;         // the image this one was cut from; none for loaded images
};

// The module's drawing state.
struct GraphicsContext {
  std::shared_ptr<Image> defaultFont;  // loaded by the first GetFont after a SetFont without a font
  std::shared_ptr<Image> font;         // current font image (may be one the caller owns)
  bool defaultFontPending = false;     // the default font is selected and GetFont is to load it
  int firstChar = 0;                   // character code of the font's first frame
  int matrixTop = 0;                   // floats in use on matrixStack, 6 per pushed matrix
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // (x, y) -> (a x + c y + tx, b x + d y + ty)
  int hasTransform = 0;                // 1 when the matrix is not the identity
  int matrixDirty = 0;                 // 1 when the renderer has not received the matrix yet
  float red = 0, green = 0, blue = 0;  // last colour set, 0..255
  float alpha = 0;                     // last alpha set, 0..1
  int blend = 0;                       // last blend set: 0 alpha, 1 additive
  float scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;  // last scissor set
  std::vector<float> matrixStack = std::vector<float>(192);  // 6 floats per saved matrix: a b c d tx ty
};

// The module's state. Read it through the functions below; it is declared
// here so that the per-sprite calls (SetColor, SetAlpha, DrawImage2) inline
// into the code that draws.
namespace graphics_module {
inline gxtkGraphics* device = nullptr;        // the renderer, set once at start-up
inline gxtkGraphics* renderDevice = nullptr;  // device between BeginRender and EndRender
inline GraphicsContext context;               // the drawing state
}  // namespace graphics_module

// --- Device and frame ------------------------------------------------------------
void SetGraphicsDevice(gxtkGraphics* device);
gxtkGraphics* GetGraphicsDevice();
// The renderer while a frame is being drawn, nullptr otherwise.
gxtkGraphics* GetRenderDevice();
GraphicsContext& GetGraphicsContext();
// Starts a frame: identity matrix, empty stack, white, alpha 1, blend 0 and
// the scissor over the whole window, all sent to the renderer.
void BeginRender();
void EndRender();

// --- State ------------------------------------------------------------------------
inline void SetColor(float r, float g, float b) {
  GraphicsContext& context = graphics_module::context;
  context.red = r;
  context.green = g;
  context.blue = b;
  if (gxtkGraphics* device = graphics_module::renderDevice) device->SetColor(r, g, b);
}
inline void SetAlpha(float alpha) {
  graphics_module::context.alpha = alpha;
  if (gxtkGraphics* device = graphics_module::renderDevice) device->SetAlpha(alpha);
}
void SetBlend(int blend);
void SetScissor(float x, float y, float width, float height);

// --- Matrix -----------------------------------------------------------------------
void SetMatrix(float a, float b, float c, float d, float tx, float ty);
void SetMatrix2(std::span<const float> matrix);  // a, b, c, d, tx, ty; ignored if shorter than 6
std::array<float, 6> GetMatrix();
void GetMatrix2(std::span<float> matrix);        // fills 6 floats; ignored if shorter
// Applies the given matrix before the current one (later calls act in the
// local space of earlier ones).
void Transform(float a, float b, float c, float d, float tx, float ty);
void Transform2(std::span<const float> matrix);
void Translate(float x, float y);
void Scale(float x, float y);
void Rotate(float angle);  // degrees
void PushMatrix();
// Restores the last pushed matrix; an unbalanced pop leaves the matrix alone.
void PopMatrix();

// --- Drawing ----------------------------------------------------------------------
void Cls(float r = 0, float g = 0, float b = 0);
void DrawPoint(float x, float y);
void DrawRect(float x, float y, float width, float height);
void DrawLine(float x1, float y1, float x2, float y2);
void DrawOval(float x, float y, float width, float height);
void DrawPoly(std::span<const float> vertices);
void DrawPoly2(std::span<const float> vertices, Image* image, int frame = 0);
// Draws the frame with its handle at (x, y). A frame index outside the image draws nothing.
void DrawImage(Image* image, float x, float y, int frame = 0);
// The same, turned by rotation degrees and scaled about the handle (below).
inline void DrawImage2(Image* image, float x, float y, float rotation, float scaleX, float scaleY, int frame = 0);
inline void DrawImage(const std::shared_ptr<Image>& image, float x, float y, int frame = 0) {
  DrawImage(image.get(), x, y, frame);
}
inline void DrawImage2(const std::shared_ptr<Image>& image, float x, float y, float rotation, float scaleX,
                       float scaleY, int frame = 0) {
  DrawImage2(image.get(), x, y, rotation, scaleX, scaleY, frame);
}
void ReadPixels(std::span<int> pixels, int x, int y, int width, int height, int offset = 0, int pitch = 0);

// --- Images and font --------------------------------------------------------------
// A strip of frameCount equal frames; none if the file cannot be loaded.
std::shared_ptr<Image> LoadImage(const String& path, int frameCount = 1, int flags = 0);
// A grid of frames of frameWidth x frameHeight, filled row by row.
std::shared_ptr<Image> LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount = 1,
                                  int flags = 0);
// Selects the font image; none selects the default font "kiri_font.png"
// (loaded once, by the GetFont that first needs it, so that no start-up
// waits for a font it does not draw; a missing file leaves no font) and
// first character 32.
void SetFont(Image* font, int firstChar = 32);
Image* GetFont();
int GetFontFirstChar();

// ---------------------------------------------------------------------------
// The per-sprite path

// Equivalent to PushMatrix; Translate(x, y); Rotate(rotation); Scale(scaleX,
// scaleY); Translate(-handle); draw at (0, 0); PopMatrix, with the products
// written out: the multiplications by the constant 0s and 1s of those
// matrices are left away, which changes no result.
[[gnu::always_inline]] inline void DrawImage2(Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                                             int frame) {
  gxtkGraphics* device = graphics_module::renderDevice;
  if (!device || !image) return;
  const Frame* f = image->DrawnFrame(frame);
  bool whole = image->HasWholeSurface();
  if (!f && !whole) return;
  // The angle first: fewer values are live across the library call.
  float cosT = 1, sinT = 0;  // a rotation by 0 multiplies by exactly these
  if (rotation != 0) {
    float theta = rotation * D2R;
    cosT = std::cos(theta);
    sinT = std::sin(theta);
  }
  const GraphicsContext& g = graphics_module::context;
  // Translate(x, y), then Rotate(rotation), which is Transform(cos, -sin, sin, cos, 0, 0).
  float tx = x, ty = y, a = cosT, b = -sinT, c = sinT, d = cosT;  // onto the identity: exact
  if (g.hasTransform) {
    tx = x * g.a + y * g.c + g.tx;
    ty = x * g.b + y * g.d + g.ty;
    a = cosT * g.a + -sinT * g.c;
    b = cosT * g.b + -sinT * g.d;
    c = sinT * g.a + cosT * g.c;
    d = sinT * g.b + cosT * g.d;
  }
  // Scale(scaleX, scaleY)
  a *= scaleX;
  b *= scaleX;
  c *= scaleY;
  d *= scaleY;
  // Translate(-handleX, -handleY)
  float hx = -image->HandleX(), hy = -image->HandleY();
  tx = hx * a + hy * c + tx;
  ty = hx * b + hy * d + ty;

  // The quad goes through the composed matrix directly; the device keeps the
  // context's matrix, which PopMatrix would restore.
  gxtkSurface* surface = image->Surface();
  if (whole) {
    device->DrawSurfaceThrough(surface, a, b, c, d, tx, ty, 0, 0, surface->Width(), surface->Height());
  } else {
    device->DrawSurfaceThrough(surface, a, b, c, d, tx, ty, f->x, f->y, image->Width(), image->Height());
  }
}
