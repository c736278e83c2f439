// Drawing style, draw list, text and image slots (see draw.h).
#include "zema/draw.h"

#include <algorithm>  // clamp, copy_n
#include <cmath>      // sin, cos for text angles
#include <cstdio>     // snprintf for the rate line

#include "engine/graphics/graphics.h"
#include "engine/host/app/app.h"
#include "zema/globals.h"
#include "zema/particles.h"
#include "zema/tables.h"

namespace zema {
namespace {

// Degrees to radians, for the sine and cosine of every rotation and wave angle that Text computes.
constexpr float kDegToRad = 0.017453292519943295f;
// The icon escape takes two characters: this code and the letter after it, which picks the icon.
constexpr int kEscapeIcon = 172;       // "¬"
constexpr int kFirstGlyph = 32;        // frame 0 shows the space
// Only codes 32..141 read ZEMA_FontKern, so Kern never indexes past its 112 entries.
constexpr int kLastKerned = 141;       // codes 32..141 have an advance
constexpr int kIconAdvance = 30;       // measured width of a control icon
// A glyph is culled when its pen point lies more than this many units outside the virtual screen
// on any side.
constexpr float kOffscreenMargin = 128;

// Every setter writes through this pointer, and Record copies the first kStyleFields floats into
// each record, so a style change reaches only the records made after it.
float* Style() { return ZEMA_DrawStyle; }

// The one place that writes draw records: the style copy, the kind, and a
// pointer to the record so the caller fills its values. Null when full.
float* Record(int kind) {
  // When the list is full the draw is dropped without error: Sprtup stays put and every caller
  // checks for null.
  if (Sprtup > rec::kMaxIndex) return nullptr;
  float* r = ZEMA_Draw + Sprtup * rec::kStride;
  std::copy_n(ZEMA_DrawStyle, rec::kStyleFields, r);
  r[rec::kKind] = static_cast<float>(kind);
  ++Sprtup;
  return r;
}

// Control icons after "¬": base frame and blink frame (0 = none).
struct Icon {
  char16_t character;
  int base, blink;
};
constexpr Icon kIcons[] = {
    {u'J', 96, 109},  {u'K', 97, 109},  {u'L', 98, 109},  {u'I', 99, 109},  {u'U', 100, 110},
    {u'O', 101, 110}, {u'Q', 102, 0},   {u'E', 103, 0},   {u'F', 104, 0},   {u'W', 105, 104},
    {u'S', 106, 104}, {u'A', 107, 104}, {u'D', 108, 104},
};

// Scans every entry of kIcons. A letter missing from kIcons uses its own code as the base frame
// and never blinks.
int IconFrame(int character) {
  int base = character, blink = 0;
  for (const Icon& icon : kIcons) {
    if (icon.character == character) {
      base = icon.base;
      blink = icon.blink;
    }
  }
  // The blink frame shows only for joystick control, for 200 ms of each 500 ms. Example: 'J' at
  // Millisecs 1150 gives 150 < 200, so frame 109. With key control, 'J' gives 96 + 16 = 112, and
  // with pointer control it gives 96.
  if (blink && KeyPadMouse == 1 && Millisecs() % 500 < 200) return blink;
  return base + (KeyPadMouse == 0 ? 16 : 0);
}

// Kern indexes from the space, so c must be in kFirstGlyph..kLastKerned.
int Kern(int c) { return ZEMA_FontKern[c - kFirstGlyph]; }

}  // namespace

int SetCol(float r, float g, float b, float a) {
  float* s = Style();
  s[style::kRed] = std::clamp(r, 0.0f, 255.0f);
  s[style::kGreen] = std::clamp(g, 0.0f, 255.0f);
  s[style::kBlue] = std::clamp(b, 0.0f, 255.0f);
  // Colour is clamped to 0..255 and alpha to 0..1. kNoAlpha re-clamps the current alpha.
  s[style::kAlpha] = std::clamp(a == kNoAlpha ? s[style::kAlpha] : a, 0.0f, 1.0f);
  return 0;
}

int Alpha(float a) {
  Style()[style::kAlpha] = std::clamp(a, 0.0f, 1.0f);
  return 0;
}

int SetSize(float x, float y) {
  Style()[style::kSizeX] = x;
  Style()[style::kSizeY] = y == kSameSize ? x : y;
  return 0;
}

int SetRot(float angle) {
  Style()[style::kRotation] = angle;
  return 0;
}

// Unlike the other setters, SetSkew also adds a kSkew record, so the skew takes effect at this
// point of the list. Both fields are written before Record copies the style.
int SetSkew(float x, float y) {
  Style()[style::kSkewX] = x;
  Style()[style::kSkewY] = y;
  Record(rec::kSkew);
  return 0;
}

int ResetDraw() {
  float* s = Style();
  // The zero skew is recorded only when the list already holds records and the skew was non-zero,
  // so that later records are drawn unskewed. The background fields are left as they are.
  if (Sprtup > 0 && (s[style::kSkewX] != 0 || s[style::kSkewY] != 0)) {
    s[style::kSkewX] = s[style::kSkewY] = 0;
    Record(rec::kSkew);
  }
  s[style::kAlpha] = 1;
  s[style::kRed] = s[style::kGreen] = s[style::kBlue] = 255;
  s[style::kSizeX] = s[style::kSizeY] = 1;
  s[style::kRotation] = 0;
  s[style::kSkewX] = s[style::kSkewY] = 0;
  return 0;
}

int Ink(int colour, float brightness) {
  struct Factors {
    float r, g, b;
  };
  static constexpr Factors kPalette[] = {
      {0.3f, 0.3f, 0.3f},  // any other colour
      {1.0f, 0.1f, 0.1f},  // 1 red
      {1.0f, 0.5f, 0.1f},  // 2 orange
      {1.0f, 1.0f, 0.1f},  // 3 yellow
      {0.1f, 1.0f, 0.1f},  // 4 green
      {0.1f, 1.0f, 1.0f},  // 5 cyan
      {0.1f, 0.1f, 1.0f},  // 6 blue
      {0.5f, 0.1f, 1.0f},  // 7 violet
      {1.0f, 0.1f, 0.5f},  // 8 pink
      {1.0f, 1.0f, 1.0f},  // 9 white
  };
  // Colours outside 1..9 use the grey row. Example: Ink(2, 0.8) gives 204, 102 and 20.4.
  // Brightness above 1 saturates at 255, and alpha is untouched.
  const Factors& f = kPalette[colour >= 1 && colour <= 9 ? colour : 0];
  float* s = Style();
  s[style::kRed] = std::clamp(brightness * f.r * 255.0f, 0.0f, 255.0f);
  s[style::kGreen] = std::clamp(brightness * f.g * 255.0f, 0.0f, 255.0f);
  s[style::kBlue] = std::clamp(brightness * f.b * 255.0f, 0.0f, 255.0f);
  return 0;
}

int InkRot(float hue, float saturation, float brightness, float) {
  float* s = Style();
  // Three cosines 120° apart, written to kRed, kRed + 1 and kRed + 2. Example: hue 0, saturation
  // 1, brightness 1 gives 255, 63.75 and 63.75.
  for (int k = 0; k < 3; ++k) {
    float angle = (hue + 120.0f * k) * kDegToRad;
    s[style::kRed + k] = std::clamp((std::cos(angle) * 0.5f * saturation + (brightness - 0.5f)) * 255.0f, 0.0f, 255.0f);
  }
  return 0;
}

int SetCLSCol(int r, int g, int b, float a) {
  float* s = Style();
  // Clamped as integers and stored as floats. Nothing is recorded.
  s[style::kBgTargetRed] = static_cast<float>(std::clamp(r, 0, 255));
  s[style::kBgTargetGreen] = static_cast<float>(std::clamp(g, 0, 255));
  s[style::kBgTargetBlue] = static_cast<float>(std::clamp(b, 0, 255));
  s[style::kBgAlpha] = std::clamp(a, 0.0f, 1.0f);
  return 0;
}

int DrawImg(int slotNumber, float x, float y, int frame) {
  // Slot 0 and slots from slot::kDrawable up are ignored.
  if (slotNumber <= 0 || slotNumber >= slot::kDrawable) return 0;
  float* r = Record(rec::kImage);
  if (!r) return 0;
  // An unloaded slot has 0 frames, so frames is taken as at least 1 to keep the modulo defined.
  // Example: frame 7 on a 5-frame slot records frame 2.
  int frames = std::max(ZEMA_ImgD[slotNumber], 1);
  r[rec::kSlot] = static_cast<float>(slotNumber);
  r[rec::kV1] = x;
  r[rec::kV2] = y;
  r[rec::kV3] = static_cast<float>(frame % frames);
  return 0;
}

int Rect(float x, float y, float w, float h, float hx, float hy) {
  if (float* r = Record(rec::kRect)) {
    // The handle factors place the rectangle: 0 puts x, y at its top-left corner, 1 at its centre
    // and 2 at its bottom-right. Example: w 100 with hx 1 records x - 50.
    r[rec::kV1] = x - 0.5f * hx * w;
    r[rec::kV2] = y - 0.5f * hy * h;
    r[rec::kV3] = w;
    r[rec::kV4] = h;
  }
  return 0;
}

int Line(float x1, float y1, float x2, float y2) {
  if (float* r = Record(rec::kLine)) {
    r[rec::kV1] = x1;
    r[rec::kV2] = y1;
    r[rec::kV3] = x2;
    r[rec::kV4] = y2;
  }
  return 0;
}

int Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (float* r = Record(rec::kTriangle)) {
    r[rec::kV1] = x1;
    r[rec::kV2] = y1;
    r[rec::kV3] = x2;
    r[rec::kV4] = y2;
    r[rec::kV5] = x3;
    r[rec::kV6] = y3;
  }
  return 0;
}

// The rotation is truncated to whole degrees.
int Text(float x, float y, std::u16string_view text, float alignX, float alignY, float wavePhase, float waveHeight) {
  if (ZEMA_Font == 0) return 0;
  const float* st = Style();
  const float sizeX = st[style::kSizeX], sizeY = st[style::kSizeY];
  const int rot = static_cast<int>(st[style::kRotation]);

  // The text is measured and drawn with a space in front of it.
  const int length = static_cast<int>(text.size()) + 1;
  // Index 0 is the leading space. Indices at or past length read as 0, so the one-character
  // lookahead for "\n" never overruns the text.
  auto at = [&](int i) -> int { return i == 0 ? u' ' : (i < length ? text[i - 1] : 0); };

  // Width: every character but the last.
  int width = 0;
  // Sums the advances of the leading space and of every character except the last, truncating each
  // step. An icon adds 30 and skips its letter. Example: "Hi" at size 1 gives 24 + 22 = 46, and
  // the 'i' is not counted.
  for (int i = 0; i < length - 1; ++i) {
    int c = at(i);
    if (c >= kFirstGlyph && c <= kLastKerned) {
      width = static_cast<int>(width + Kern(c) * sizeX);
    } else if (c == kEscapeIcon) {
      width = static_cast<int>(width + kIconAdvance * sizeX);
      ++i;
    }
  }

  const float s1 = std::sin((-90.0f - rot) * kDegToRad), c1 = std::cos((-90.0f - rot) * kDegToRad);
  const float s2 = std::sin(static_cast<float>(-rot) * kDegToRad), c2 = std::cos(static_cast<float>(-rot) * kDegToRad);
  const float s3 = std::sin((90.0f - rot) * kDegToRad), c3 = std::cos((90.0f - rot) * kDegToRad);
  const float s4 = std::sin((180.0f - rot) * kDegToRad), c4 = std::cos((180.0f - rot) * kDegToRad);
  // At rotation 0, s1 = -1 and c2 = 1. alignX 1 therefore moves x0 left by half the width (23 for
  // "Hi"). alignY 0 gives v = -0.5, which moves y0 down by 22 * sizeY, and alignY 1 leaves y
  // unchanged.
  const float v = (alignY - 1) * 0.5f;
  const float x0 = x + 0.5f * alignX * width * s1 + v * 44 * sizeX * s2;
  const float y0 = y - 0.5f * alignX * width * c1 - v * 44 * sizeY * c2;
  float penX = x0, penY = y0;
  int lines = 0;

  for (int i = 0; i < length;) {
    int c = at(i);
    int frame = c - kFirstGlyph;
    int k = (c >= kFirstGlyph && c <= kLastKerned) ? Kern(c) - 28 : 0;
    if (c == kEscapeIcon) {
      ++i;
      k = 28;
      frame = IconFrame(at(i));
    }
    // A backslash and an n move the pen to a new line using k, which is here the backslash's own
    // value, 22 - 28 = -6. At rotation 0, c4 = -1, so each break moves y0 down by 38 * sizeY.
    // Neither character is drawn.
    if (at(i) == u'\\' && at(i + 1) == u'n') {
      ++lines;
      i += 2;
      penX = x0 + s4 * lines * (k + 28) * sizeY + s3 * (k + 44) * sizeX;
      penY = y0 - c4 * lines * (k + 44) * sizeY;
      continue;
    }
    ++i;
    // Frame 0 (the space) and frames past the font's 127 are never drawn.
    if (frame >= 1 && frame <= 127 && penX > -kOffscreenMargin && penX < jscrw + kOffscreenMargin &&
        penY > -kOffscreenMargin && penY < jscrh + kOffscreenMargin) {
      // The wave moves a glyph vertically by the sine of its x position. Example: penX 180 with
      // phase 0 gives sin 90°, which is the full wave height.
      float wave = waveHeight > 0 ? waveHeight * std::sin((0.5f * penX + wavePhase) * kDegToRad) : 0.0f;
      DrawImg(ZEMA_Font, penX, penY + wave, frame);
    }
    if (c != 0) {
      // For a kerned character, k + 28 is its advance. Others move the pen by 28, and an icon by
      // 56, along the rotated baseline.
      penX += (k + 28) * sizeX * s3;
      penY -= (k + 21) * sizeX * c3;
    }
  }
  return static_cast<int>(penX);
}

int Buffer() {
  // Particles are recorded first so they belong to this update's list.
  DoParticles();
  if (ZEMA_DebugMode == 1) {
    // The rate line resets the caller's style and is drawn at half size, 32 units above the bottom
    // edge.
    ResetDraw();
    Style()[style::kSizeX] = Style()[style::kSizeY] = 0.5f;
    char line[96];
    int n = std::snprintf(line, sizeof line, "Update %d - Render %d (%d sprites)",
                          static_cast<int>(ZEMA_Data[data::kUpdateRate]), static_cast<int>(ZEMA_Data[data::kRenderRate]),
                          static_cast<int>(ZEMA_Data[data::kRecords]));
    char16_t wide[96];
    for (int i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(line[i]);
    Text(16, static_cast<float>(jscrh - 32), std::u16string_view(wide, static_cast<size_t>(n)), 0, 0);
  }
  // At or below kPublishAbove records, nothing is copied and Sprtup is kept. The next update then
  // keeps appending, and the render replays the previous published list.
  if (Sprtup > rec::kPublishAbove) {
    std::copy_n(ZEMA_Draw, Sprtup * rec::kStride, ZEMA_Buffer);
    Bufferup = Sprtup;
    // Sprtup is reset so that the next update records from the start of the list.
    Sprtup = 0;
  }
  return 0;
}

int FullscreenFlip() {
  // Flips between 0 and 1: full screen at the desktop size, or a 640 by 480 window.
  ZEMA_Fullscreen = 1 - ZEMA_Fullscreen;
  if (ZEMA_Fullscreen == 1) {
    DisplayMode desktop = DesktopMode();
    SetDeviceWindow(desktop.Width(), desktop.Height(), BBGame::kFullscreen);
  } else {
    SetDeviceWindow(640, 480, BBGame::kWindowed);
  }
  ValidateDeviceWindow();
  return 0;
}

String ImagePath(int slotNumber, const String& name) {
  // Common slots read from the shared folder, and the others from the game's folder. Example: game
  // 7 with name "player" gives "7/player.png".
  if (slotNumber >= slot::kFirstCommon) return u"common/" + name + u".png";
  return IntToString(ZEMA_GameNum) + u"/" + name + u".png";
}

namespace {
// The file each slot was last loaded from by LoadImg and its surface, while
// some image still holds it: a file loaded into a second slot (the loading
// logo, as tiles and whole) is cut from the same surface, not decoded and
// uploaded again. Slot images are only ever drawn, so sharing is safe.
struct LoadedFile {
  String path;
  std::weak_ptr<gxtkSurface> surface;
};
LoadedFile gLoadedFile[kImageSlots];
}  // namespace

int LoadImg(int slotNumber, const String& name, int frameWidth, int frameHeight, int frameCount) {
  if (slotNumber < 0 || slotNumber >= kImageSlots) return 0;
  // The frame data is written before loading, so a failed load still leaves these values set.
  ZEMA_ImgD[slotNumber] = frameCount;
  ZEMA_ImgW[slotNumber] = static_cast<float>(frameWidth);
  ZEMA_ImgH[slotNumber] = static_cast<float>(frameHeight);
  const String path = ImagePath(slotNumber, name);
  std::shared_ptr<gxtkSurface> surface;
  for (const LoadedFile& loaded : gLoadedFile) {
    // lock fails once no image holds the surface, and the search then goes on to the other slots.
    if (loaded.path == path && (surface = loaded.surface.lock())) break;
  }
  if (surface) {
    auto image = std::make_shared<Image>();
    image->Init2(surface, 0, 0, frameWidth, frameHeight, frameCount, CentreHandleFlag, nullptr, 0, 0,
                 surface->Width(), surface->Height());
    ZEMA_Img[slotNumber] = std::move(image);
  } else {
    // Any failure in LoadImage2 leaves an empty slot, and an empty weak pointer is recorded below,
    // so this path never matches later.
    ZEMA_Img[slotNumber] = LoadImage2(path, frameWidth, frameHeight, frameCount, CentreHandleFlag);
  }
  const std::shared_ptr<Image>& image = ZEMA_Img[slotNumber];
  // A weak pointer, so the table never keeps a surface alive on its own.
  gLoadedFile[slotNumber] = {path, image ? image->Surface()->weak_from_this() : std::weak_ptr<gxtkSurface>()};
  return 0;
}

int LoadFont(int slotNumber, const String& name) {
  if (slotNumber < 0 || slotNumber >= kImageSlots) return 0;
  // The font always has 128 frames of 64 by 64 to match Text's frame range. It bypasses
  // gLoadedFile, so its file is never shared.
  ZEMA_Img[slotNumber] = LoadImage2(ImagePath(slotNumber, name), 64, 64, 128, CentreHandleFlag);
  ZEMA_ImgD[slotNumber] = 128;
  ZEMA_Font = slotNumber;
  return 0;
}

void ComputeVirtualScreen(int fixedWidth) {
  RealW = DeviceWidth();
  RealH = DeviceHeight();
  if (RealW <= 0 || RealH <= 0) return;  // no window yet: keep the last screen
  // The longer side maps to ZEMA_TargetSize. Example: 1920 by 1080 with target 800 gives scale 2.4
  // and an 800 by 450 screen, and 1080 by 1920 gives 450 by 800.
  float scale = RealW >= RealH ? RealW / static_cast<float>(ZEMA_TargetSize) : RealH / static_cast<float>(ZEMA_TargetSize);
  // The fixed width is ignored while the options overlay is open. Example: fixedWidth 1024 on 1920
  // by 1080 gives 1.875 and a 1024 by 576 screen.
  if (fixedWidth > 0 && ZEMA_OptCred != 1) scale = RealW / static_cast<float>(fixedWidth);
  ZEMA_Scale = scale;
  jscrw = static_cast<int>(RealW / ZEMA_Scale);
  jscrh = static_cast<int>(RealH / ZEMA_Scale);
}

}  // namespace zema
