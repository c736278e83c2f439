// The graphics module (see graphics.h).
#include "engine/graphics/graphics.h"

#include <cmath>  // sin, cos for Rotate

#include "engine/host/datapath.h"  // FixDataPath for image paths
#include "engine/host/runtime.h"   // bbError

namespace {

// These references name the module state declared inline in graphics.h, so the inline SetColor,
// SetAlpha and DrawImage2 there read exactly what this file writes.
gxtkGraphics*& gDevice = graphics_module::device;
gxtkGraphics*& gRenderDevice = graphics_module::renderDevice;
GraphicsContext& gContext = graphics_module::context;

constexpr int kMatrixFloats = 6;
const String kDefaultFontPath = u"kiri_font.png";
// 96 frames starting at code 32 cover the codes 32 to 127.
constexpr int kDefaultFontFrames = 96;  // characters 32..127
constexpr int kDefaultFirstChar = 32;

// Stores a matrix, works out whether it is the identity and marks it unsent.
void StoreMatrix(float a, float b, float c, float d, float tx, float ty) {
  GraphicsContext& g = gContext;
  g.a = a;
  g.b = b;
  g.c = c;
  g.d = d;
  g.tx = tx;
  g.ty = ty;
  // The identity test uses exact comparisons, so a matrix that comes back to almost the identity
  // after rotations still counts as a transform; DrawImage2 skips the context matrix only when
  // this is 0.
  g.hasTransform = (a != 1 || b != 0 || c != 0 || d != 1 || tx != 0 || ty != 0) ? 1 : 0;
  // Only marks the matrix: Validate sends it with the next drawing call.
  g.matrixDirty = 1;
}

// Sends the matrix if it changed since the last drawing call; returns the
// render device, or nullptr outside a frame.
gxtkGraphics* Validate() {
  gxtkGraphics* device = gRenderDevice;
  // Outside a frame the dirty mark stays set; BeginRender stores a fresh identity anyway, so the
  // first drawing call of every frame sends a matrix.
  if (device && gContext.matrixDirty) {
    const GraphicsContext& g = gContext;
    device->SetMatrix(g.a, g.b, g.c, g.d, g.tx, g.ty);
    gContext.matrixDirty = 0;
  }
  return device;
}

// Float to int the way the module passes pixel values on: toward zero, NaN as 0,
// held to the int range.
int TruncToInt(float v) {
  // Only NaN compares unequal to itself.
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31, and casting a float of 2^31 or more to int is
  // undefined, so 3e9f, for example, comes out as 2147483520.
  if (v >= 2147483520.0f) return 2147483520;
  // -2^31 is exact as a float and fits in int; it is written as -2147483647 - 1 because the
  // literal 2147483648 does not fit in int.
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Device and frame

void SetGraphicsDevice(gxtkGraphics* device) { gDevice = device; }
gxtkGraphics* GetGraphicsDevice() { return gDevice; }
gxtkGraphics* GetRenderDevice() { return gRenderDevice; }
GraphicsContext& GetGraphicsContext() { return gContext; }

void BeginRender() {
  // With no device set, the whole frame draws nothing and the state calls below only store.
  gRenderDevice = gDevice;
  if (!gRenderDevice) return;
  // Emptying the stack only resets the top; the floats stay allocated.
  gContext.matrixTop = 0;
  // These go through the same functions as the framework's calls: because gRenderDevice is now
  // set, colour, alpha, blend and scissor reach the device at once, while the matrix goes out with
  // the first drawing call.
  StoreMatrix(1, 0, 0, 1, 0, 0);
  SetColor(255, 255, 255);
  SetAlpha(1);
  SetBlend(0);
  // The device has just read the window size in its own BeginRender: the
  // whole window turns its scissor test off.
  SetScissor(0, 0, static_cast<float>(gRenderDevice->Width()), static_cast<float>(gRenderDevice->Height()));
}

// From here on the state calls only store and the drawing calls do nothing.
void EndRender() { gRenderDevice = nullptr; }

// ---------------------------------------------------------------------------
// State

void SetBlend(int blend) {
  gContext.blend = blend;
  if (gRenderDevice) gRenderDevice->SetBlend(blend);
}

void SetScissor(float x, float y, float width, float height) {
  gContext.scissorX = x;
  gContext.scissorY = y;
  gContext.scissorWidth = width;
  gContext.scissorHeight = height;
  // The stored values stay floats; the device gets them truncated toward zero, so 10.9 becomes 10,
  // and it compares them with its window size to switch the scissor test off.
  if (gRenderDevice) gRenderDevice->SetScissor(TruncToInt(x), TruncToInt(y), TruncToInt(width), TruncToInt(height));
}

// ---------------------------------------------------------------------------
// Matrix

void SetMatrix(float a, float b, float c, float d, float tx, float ty) { StoreMatrix(a, b, c, d, tx, ty); }

void SetMatrix2(std::span<const float> m) {
  if (m.size() < kMatrixFloats) return;
  StoreMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

std::array<float, 6> GetMatrix() {
  const GraphicsContext& g = gContext;
  return {g.a, g.b, g.c, g.d, g.tx, g.ty};
}

void GetMatrix2(std::span<float> m) {
  if (m.size() < kMatrixFloats) return;
  std::array<float, 6> current = GetMatrix();
  // Only the first six floats are written; any further ones are left as they were.
  for (int i = 0; i < kMatrixFloats; ++i) m[static_cast<size_t>(i)] = current[static_cast<size_t>(i)];
}

void Transform(float a, float b, float c, float d, float tx, float ty) {
  const GraphicsContext& g = gContext;
  // The product is given × current, so a local point goes through the given matrix first: after
  // Translate(10, 0) and then Scale(2, 2), a = 2 and tx = 10, so (1, 0) maps to (12, 0).
  StoreMatrix(a * g.a + b * g.c, a * g.b + b * g.d, c * g.a + d * g.c, c * g.b + d * g.d, tx * g.a + ty * g.c + g.tx,
              tx * g.b + ty * g.d + g.ty);
}

void Transform2(std::span<const float> m) {
  if (m.size() < kMatrixFloats) return;
  Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void Translate(float x, float y) { Transform(1, 0, 0, 1, x, y); }
void Scale(float x, float y) { Transform(x, 0, 0, y, 0, 0); }

void Rotate(float angle) {
  // For example, 90 degrees gives a theta of about 1.5708, whose cosine is small but not exactly
  // 0.
  float theta = angle * D2R;
  float cosT = std::cos(theta), sinT = std::sin(theta);
  // (x, y) becomes (cos x + sin y, cos y - sin x); with y growing downward, 90 degrees sends (1,
  // 0) to about (0, -1), so positive angles turn counterclockwise on screen.
  Transform(cosT, -sinT, sinT, cosT, 0, 0);
}

void PushMatrix() {
  GraphicsContext& g = gContext;
  std::vector<float>& stack = g.matrixStack;
  // matrixTop counts floats, so the stack is full when it equals the vector's size; the default
  // 192 floats hold 32 matrices and double to 384.
  if (static_cast<size_t>(g.matrixTop) == stack.size()) {
    if (stack.empty()) return;  // an empty stack stays empty
    stack.resize(stack.size() * 2, 0.0f);
  }
  float* top = stack.data() + g.matrixTop;
  top[0] = g.a;
  top[1] = g.b;
  top[2] = g.c;
  top[3] = g.d;
  top[4] = g.tx;
  top[5] = g.ty;
  g.matrixTop += kMatrixFloats;
}

void PopMatrix() {
  GraphicsContext& g = gContext;
  // Fewer than six floats in use means nothing was pushed.
  if (g.matrixTop < kMatrixFloats) return;
  g.matrixTop -= kMatrixFloats;
  const float* top = g.matrixStack.data() + g.matrixTop;
  // StoreMatrix marks the restored matrix dirty, so the next drawing call sends it.
  StoreMatrix(top[0], top[1], top[2], top[3], top[4], top[5]);
}

// ---------------------------------------------------------------------------
// Drawing

void Cls(float r, float g, float b) {
  // Clearing does not use the matrix, so no Validate is needed.
  if (gRenderDevice) gRenderDevice->Cls(r, g, b);
}

void DrawPoint(float x, float y) {
  // Validate runs before every primitive so the device always draws with the current matrix.
  if (gxtkGraphics* device = Validate()) device->DrawPoint(x, y);
}

void DrawRect(float x, float y, float width, float height) {
  if (gxtkGraphics* device = Validate()) device->DrawRect(x, y, width, height);
}

void DrawLine(float x1, float y1, float x2, float y2) {
  if (gxtkGraphics* device = Validate()) device->DrawLine(x1, y1, x2, y2);
}

void DrawOval(float x, float y, float width, float height) {
  if (gxtkGraphics* device = Validate()) device->DrawOval(x, y, width, height);
}

void DrawPoly(std::span<const float> vertices) {
  if (gxtkGraphics* device = Validate()) device->DrawPoly(vertices);
}

void DrawPoly2(std::span<const float> vertices, Image* image, int frame) {
  gxtkGraphics* device = Validate();
  // The unsigned comparison also refuses negative frames: -1 becomes a huge value, at or above any
  // frame count.
  if (!device || !image || static_cast<unsigned>(frame) >= static_cast<unsigned>(image->Frames())) return;
  const Frame& f = image->GetFrame(frame);
  device->DrawPoly2(vertices, image->Surface(), f.x, f.y);
}

void DrawImage(Image* image, float x, float y, int frame) {
  gxtkGraphics* device = Validate();
  if (!device || !image) return;
  // The handle is taken away before the matrix applies: handle (8, 8) drawn at (100, 50) puts the
  // frame's top-left corner at (92, 42).
  float left = x - image->HandleX(), top = y - image->HandleY();
  if (image->HasWholeSurface()) {
    device->DrawSurface(image->Surface(), left, top);
  } else if (const Frame* f = image->DrawnFrame(frame)) {
    device->DrawSurface2(image->Surface(), left, top, f->x, f->y, image->Width(), image->Height());
  }
}

void ReadPixels(std::span<int> pixels, int x, int y, int width, int height, int offset, int pitch) {
  // A pitch of 0 packs the rows one after another, each width ints long.
  if (gRenderDevice) gRenderDevice->ReadPixels(pixels, x, y, width, height, offset, pitch ? pitch : width);
}

// ---------------------------------------------------------------------------
// Images

Image* Image::Init(std::shared_ptr<gxtkSurface> surface, int frameCount, int flags) {
  // A second Init on the same image reports a runtime error.
  if (surface_) bbError("Image already initialized");
  surface_ = std::move(surface);
  // At least one frame: a count below 1 would divide by zero.
  int count = frameCount > 0 ? frameCount : 1;
  // Integer division: a 100-pixel surface cut into 3 frames gives 33-pixel frames at x 0, 33 and
  // 66, leaving the last column unused.
  width_ = surface_->Width() / count;
  height_ = surface_->Height();
  frames_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) frames_[static_cast<size_t>(i)] = Frame{i * width_, 0};
  ApplyFlags(flags);
  return this;
}

Image* Image::Init2(std::shared_ptr<gxtkSurface> surface, int x, int y, int width, int height, int frameCount,
                    int flags, std::shared_ptr<Image> source, int srcX, int srcY, int srcWidth, int srcHeight) {
  if (surface_) bbError("Image already initialized");
  surface_ = std::move(surface);
  source_ = std::move(source);
  width_ = width;
  height_ = height;
  // Unlike Init, a count below 1 leaves the image with no frames.
  int count = frameCount > 0 ? frameCount : 0;
  frames_.resize(static_cast<size_t>(count));
  int cx = x, cy = y;
  for (int i = 0; i < count; ++i) {
    // A frame that would pass the right edge of the source rectangle starts the next row at x 0,
    // not at the starting x: with srcWidth 64 and 16 × 16 frames from (0, 0), the fifth frame sits
    // at (0, 16).
    if (cx + width_ > srcWidth) {
      cy += height_;
      // A frame wider than the rectangle cannot fit on any row.
      if (width_ > srcWidth) bbError("Image frame outside surface");
      cx = 0;
    }
    if (cy + height_ > srcHeight) bbError("Image frame outside surface");
    // Positions are worked out inside the rectangle and then moved by its origin.
    frames_[static_cast<size_t>(i)] = Frame{srcX + cx, srcY + cy};
    cx += width_;
  }
  ApplyFlags(flags);
  return this;
}

void Image::ApplyFlags(int flags) {
  flags_ = flags;
  if (flags_ & PadXFlag) {
    // The origin moves one pixel in and the width loses both borders: 34-pixel frames become 32
    // pixels drawn from x + 1.
    for (Frame& f : frames_) f.x += 1;
    width_ -= 2;
  }
  if (flags_ & PadYFlag) {
    for (Frame& f : frames_) f.y += 1;
    height_ -= 2;
  }
  // The centre is taken from the size after padding; SetHandle clears the flag bit again.
  if (flags_ & CentreHandleFlag) SetHandle(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
  // Checked after padding, so a padded image never qualifies; a whole-surface image is drawn
  // without a source rectangle.
  if (frames_.size() == 1 && frames_[0].x == 0 && frames_[0].y == 0 && surface_ && width_ == surface_->Width() &&
      height_ == surface_->Height()) {
    flags_ |= WholeSurfaceFlag;
  }
}

void Image::SetHandle(float x, float y) {
  handleX_ = x;
  handleY_ = y;
  // From now on flags_ no longer reports a centred handle.
  flags_ &= ~CentreHandleFlag;
}

std::shared_ptr<Image> LoadImage(const String& path, int frameCount, int flags) {
  // Before the device is set at start-up nothing can be loaded, and the result is null.
  if (!gDevice) return nullptr;
  std::shared_ptr<gxtkSurface> surface = gDevice->LoadSurface(FixDataPath(path));
  if (!surface) return nullptr;
  auto image = std::make_shared<Image>();
  image->Init(std::move(surface), frameCount, flags);
  return image;
}

std::shared_ptr<Image> LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount, int flags) {
  if (!gDevice) return nullptr;
  std::shared_ptr<gxtkSurface> surface = gDevice->LoadSurface(FixDataPath(path));
  if (!surface) return nullptr;
  auto image = std::make_shared<Image>();
  // The sizes are read here because the surface is moved into Init2 on the next line.
  int surfaceWidth = surface->Width(), surfaceHeight = surface->Height();
  // The whole surface is the source rectangle, and frames are cut from its top-left corner.
  image->Init2(std::move(surface), 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0, surfaceWidth,
               surfaceHeight);
  return image;
}

// ---------------------------------------------------------------------------
// Font

void SetFont(Image* font, int firstChar) {
  GraphicsContext& g = gContext;
  if (!font) {
    // The firstChar argument is not used for the default font: it is always 32. If the default
    // font is not loaded yet, GetFont will load it.
    g.font = g.defaultFont;
    g.defaultFontPending = !g.defaultFont;
    g.firstChar = kDefaultFirstChar;
    return;
  }
  g.defaultFontPending = false;
  // Share ownership when the caller's image is shared; otherwise refer to it.
  std::shared_ptr<Image> owned = font->weak_from_this().lock();
  g.font = owned ? std::move(owned) : std::shared_ptr<Image>(std::shared_ptr<Image>(), font);
  g.firstChar = firstChar;
}

Image* GetFont() {
  GraphicsContext& g = gContext;
  if (g.defaultFontPending) {
    // The pending mark is cleared before loading, so a failed load is not tried again and leaves
    // both defaultFont and font null.
    g.defaultFontPending = false;
    // The 96 characters lie side by side in one strip, and PadXFlag removes a one-pixel border at
    // the left and right of each.
    g.defaultFont = LoadImage(kDefaultFontPath, kDefaultFontFrames, PadXFlag);
    g.font = g.defaultFont;
  }
  return g.font.get();
}
int GetFontFirstChar() { return gContext.firstChar; }
