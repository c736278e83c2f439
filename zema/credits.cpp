// The credits (see credits.h): the list of entries in ZEMA_Cred, five
// strings each, and the screen that shows them one at a time between
// popping rings. Runs on the main thread, once per update while
// ZEMA_OptCred is kCredits. A frame of the screen allocates nothing: the
// strings are made once at start-up and the figures are formatted on the
// stack.
//
// [SECTION] The list
// [SECTION] The screen
#include "zema/credits.h"

#include <algorithm>  // clamp, max, min
#include <array>
#include <cmath>  // sin
#include <string_view>
#include <utility>  // move

#include "engine/host/app/app.h"  // Millisecs
#include "zema/backdrop.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/sound.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr int kPerEntry = 5;  // a title and four lines
constexpr int kChooseSound = 99;

// The entry clock: one entry lasts a full turn of the pop-in angle.
constexpr int kTickLast = 270;    // above this the next entry starts ...
constexpr int kTickTurn = 360;    // ... with the clock turned back by this
constexpr int kFastStep = 5;      // while a direction is held

constexpr int kCornerX = 96;      // the two corner groups stand this far from the edges
constexpr int kUpNext = 16;       // the coming-up column shows the entry and the 16 after it
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The standard entries. Every line here is true of this program: who made
// it and with what.
struct Entry {
  std::u16string_view title, line1, line2, line3, line4;
};
constexpr Entry kStandard[] = {
    {u"A game by", u"", u"the Quelbrook team", u"", u""},
    {u"Many thanks to", u"", u"Bjarne Stroustrup", u"for the wonderful", u"C++"},
    {u"Graphics", u"", u"Mostly by", u"the Quelbrook team", u""},
    {u"Font", u"", u"Cherry Bomb", u"by", u"satsuyako"},
    {u"Audio", u"Sound Effects", u"created with", u"assetgen", u"(tools/assetgen)"},
    {u"Sound Effects", u"tweaked with", u"envelopes and filters", u"", u""},
    {u"Music", u"Created with", u"assetgen and libvorbis", u"", u"on iOS"},
    {u"Crowdfunding", u"", u"", u"Quelbrook has", u"no campaign yet"},
    {u"When there is one", u"", u"Join the Campaign", u"", u""},
    {u"Special Hello", u"to", u"you, the player", u"", u"Thanks for Playing!"},
    {u"Hello to", u"everyone at", u"debian.org", u"", u"Thanks for sticking around!"},
    {u"Thanks to", u"GLFW, OpenGL, OpenAL Soft", u"and stb", u"for help with", u"Line Collision"},
};

// The corner texts.
constexpr std::u16string_view kAuthor = u"the Quelbrook team";
constexpr std::u16string_view kMadeWith = u"zema framework";

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
bool Pressed(int control) { return PlayKey(control, kAllRecords) != 0; }

// Writes the decimal digits of value at out; returns the end.
char16_t* PutInt(char16_t* out, int value) {
  std::array<char16_t, 12> digits;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) *out++ = u'-';
  while (n > 0) *out++ = digits[--n];
  return out;
}
char16_t* PutText(char16_t* out, std::u16string_view text) { return std::copy(text.begin(), text.end(), out); }

}  // namespace

// [SECTION] The list

int AddCredit(const String& title, const String& line1, const String& line2, const String& line3,
              const String& line4, int at) {
  if (ZEMA_Creds + kPerEntry > kCredSize) return 0;  // beyond the list's capacity: not kept
  int first = ZEMA_Creds;
  if (at >= 0) {
    first = std::min(at * kPerEntry, ZEMA_Creds);  // past the end inserts at the end
    for (int k = ZEMA_Creds - 1; k >= first; --k) ZEMA_Cred[k + kPerEntry] = std::move(ZEMA_Cred[k]);
  }
  ZEMA_Cred[first] = title;
  ZEMA_Cred[first + 1] = line1;
  ZEMA_Cred[first + 2] = line2;
  ZEMA_Cred[first + 3] = line3;
  ZEMA_Cred[first + 4] = line4;
  ZEMA_Creds += kPerEntry;
  return 0;
}

int DefaultCredits() {
  for (const Entry& e : kStandard)
    AddCredit(String(e.title), String(e.line1), String(e.line2), String(e.line3), String(e.line4));
  return 0;
}

// [SECTION] The screen
//
// The leave lock (kdis 38), frame by frame:
//   opening press still held  : lock 1 (set by the menu's LockKeys) -> nothing
//   every button and pointer up : lock := 0
//   a press                     : LockKeys, the screen closes

int Credits(int backdrop) {
  // The clock; the entry after the last one shown is the first again (the
  // last entry, the empty one, is never shown).
  const bool fast = Pressed(ctl::kUp) || Pressed(ctl::kLeft) || Pressed(ctl::kRight) || Pressed(ctl::kDown);
  ZEMA_CredTickA += fast ? kFastStep : 1;
  if (ZEMA_CredTickA > kTickLast) {
    ZEMA_CredTickA -= kTickTurn;
    ZEMA_CredTickB += kPerEntry;
  }
  if (ZEMA_CredTickB >= ZEMA_Creds - kPerEntry) ZEMA_CredTickB = 0;

  MenuBackdrop(backdrop);

  // Leaving.
  const bool held = Pressed(ctl::kAction) || Pressed(ctl::kButton2) || Pressed(ctl::kButton3) ||
                    Pressed(ctl::kPause) || mdAll > 0;
  if (held && kdis[lock::kCreditsLeave] == 0) {
    LockKeys();
    ZEMA_OptCred = overlay::kNone;
    PlaySFX(kChooseSound);
  }
  if (!held) kdis[lock::kCreditsLeave] = 0;

  const float w = static_cast<float>(jscrw), h = static_cast<float>(jscrh);
  const float cx = static_cast<float>(jscrw / 2), cy = static_cast<float>(jscrh / 2);

  // Corners: who made it and with what.
  SetSize(0.5f);
  Text(kCornerX, 24, u"A Game by", 1, 1);
  Text(kCornerX, 52, kAuthor, 1, 1);
  Text(kCornerX, 80, u"for", 1, 1);
  SetSize(1);
  DrawImg(slot::kIcons, kCornerX, 128, 10);
  SetSize(0.5f);
  Text(w - kCornerX, h - 128, u"Created using", 1, 1);
  SetSize(1);
  DrawImg(slot::kIcons, w - kCornerX, h - 80, 9);
  SetSize(0.5f);
  Text(w - kCornerX, h - 32, kMadeWith, 1, 1);

  // The rings: 10 S + c drops below 1 only near the end and the start of
  // an entry, so they pop in one after another and out in reverse.
  const int ms = Millisecs();
  const float t = static_cast<float>(ms);
  const float s = std::sin(static_cast<float>(ZEMA_CredTickA) * kDegrees);
  SetRot(0);
  SetSize(1.9f * Clamp01(10 * s + 9));
  SetCol(255, 255, 255, 0.1f);
  DrawImg(slot::kCircle, cx, cy, 3);
  SetSize(1.7f * Clamp01(10 * s + 8.5f));
  SetCol(255, 255, 0, 0.4f);
  SetRot(t / 22.0f);
  DrawImg(slot::kCircle, cx, cy, 1);
  const float coin = Clamp01(10 * s + 8);
  SetSize(1.5f * coin * std::sin(t / 27.5f * kDegrees), 1.5f * coin);
  SetCol(255, 128, 0, 0.4f);
  SetRot(t / 11.5f);
  DrawImg(slot::kCircle, cx, cy, 0);
  SetSize(1.3f * Clamp01(10 * s + 7.5f));
  SetCol(0, 128, 255, 0.4f);
  SetRot(-t / 15.0f);
  DrawImg(slot::kCircle, cx, cy, 2);

  // The entry, growing in and shrinking out with the rings.
  ResetDraw();
  const float k = Clamp01(10 * s + 6);
  SetSize(0.75f * k);
  const int entry = ZEMA_CredTickB;
  for (int line = 0; line < kPerEntry; ++line) {
    const int index = entry + line;
    if (index < 0 || index >= kCredSize) continue;
    Text(cx, cy + 32 * k * static_cast<float>(line - 2), ZEMA_Cred[index], 1, 1);
  }

  // Coming up: the titles of this entry and the next sixteen, fading.
  ResetDraw();
  SetSize(0.25f);
  if (ZEMA_Creds > 0) {
    for (int n = kUpNext; n >= 0; --n) {
      const int ahead = kUpNext - n;
      Alpha(Clamp01(0.05f * static_cast<float>(n)));
      const int index = ((ZEMA_CredTickB + kPerEntry * ahead) % ZEMA_Creds + ZEMA_Creds) % ZEMA_Creds;
      Text(8, h - 192 + 12 * static_cast<float>(ahead), ZEMA_Cred[index], 0, 1);
    }
  }

  // Figures: games played and the window's real size.
  ResetDraw();
  SetSize(0.5f);
  std::array<char16_t, 48> line;
  char16_t* end = PutInt(PutText(line.data(), u"Plays : "), ZEMA_Set[set::kGamesPlayed]);
  Text(w - 4, 4, {line.data(), static_cast<size_t>(end - line.data())}, 2, 0);
  end = PutInt(PutText(PutInt(line.data(), RealW), u":"), RealH);
  Text(w - 4, 26, {line.data(), static_cast<size_t>(end - line.data())}, 2, 0);
  ResetDraw();
  return 0;
}

}  // namespace zema
