// The main menu: the title artwork sliding in, the two coloured panels, the
// main list (start, name, options, credits, quit), the difficulty list that
// "Start Game" brings up, the logo, the corner icon and the scoreboard.
// MyGame::MainMenu is run by the game shell once per update while the game
// mode is 0 and no overlay is open; main thread. Nothing here allocates:
// the name row's text is written into a buffer on the stack (WriteMyName).
//
// [SECTION] Layout and texts
// [SECTION] Text button
// [SECTION] Main list
// [SECTION] Difficulty list
// [SECTION] One frame of the menu
#include <algorithm>  // max, clamp, copy
#include <array>
#include <initializer_list>

#include "engine/host/app/app.h"  // EndApp
#include "game/assets.h"          // menu sounds
#include "game/my_game.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/identity.h"  // WriteMyName
#include "zema/menus.h"     // Button, Goto
#include "zema/scores.h"    // Draw_Scoreboard
#include "zema/sound.h"
#include "zema/tables.h"

using namespace zema;

namespace {

// [SECTION] Layout and texts

constexpr int kBackgroundRed = 80, kBackgroundGreen = 140, kBackgroundBlue = 80;

// The artwork: three pieces of image 68 arriving from the top, the left and
// the bottom while the slide-in counter s passes 140, 120 and 100; the logo
// drops in with the last of them.
constexpr float kArtScale = 0.85f;
constexpr int kSlideStep = 4;           // slide-in counter per frame
constexpr int kSlideUnit = 8;           // units moved per step of the counter
constexpr int kTopPieceArrives = 140;   // frame 0, from the top
constexpr int kLeftPieceArrives = 120;  // frame 2, from the left
constexpr int kBottomPieceArrives = 100;  // frame 1, from the bottom, and the logo
constexpr int kTopPiece = 0, kBottomPiece = 1, kLeftPiece = 2;
constexpr float kLogoScaleLandscape = 0.4f, kLogoScalePortrait = 0.35f;
constexpr int kLogoRestLandscape = 16, kLogoRestPortrait = 20;  // logo y in slide units
constexpr int kCornerIconFrame = 10;    // image 90
constexpr float kCornerIconInset = 64, kCornerIconY = 48;

// The panels: two triangles at 45 degrees that cover the lower-left and
// upper-right halves when the offset (ZEMA_MenuPos 5) is 0 and slide out at
// twice its rate. The offset closes by 32 a frame under the main list and
// opens by 32 under the difficulty list.
constexpr float kPanelAlpha = 0.75f;
constexpr float kPanelRotation = 45;
constexpr int kPanelStep = 32;

// The main list: scale 0.75, rows at a quarter of the width.
constexpr float kListX = 0.25f;         // of jscrw
constexpr float kMainScale = 0.75f;
constexpr int kMainRowLandscape = 40, kMainRowPortrait = 64;
constexpr int kMainTopLandscape = 200, kMainTopPortrait = 320;  // first row above the bottom, with "Quit"
constexpr int kMainTopLandscapeNoQuit = 160, kMainTopPortraitNoQuit = 256;
constexpr int kOptionsScrollOnOpen = 128;  // options list starts scrolled down by this

// The difficulty list: scale 1, the last row one row above the bottom edge;
// the back arrow in the top-left corner.
constexpr float kBasicScale = 1;
constexpr int kBasicRowLandscape = 48, kBasicRowPortrait = 64;
constexpr int kBackArrowFrame = 11;     // image 90
constexpr float kBackArrowAt = 64;      // x and y
constexpr float kBackArrowAlpha = 0.75f;

// The scoreboard under the difficulty list. Draw_Scoreboard takes the local
// board's centre and mirrors the online board at jscrw - x. The boards ride
// with the panels, from 3 jscrw - kScoreboardInset (off screen while the main
// list is shown) to jscrw - kScoreboardInset once the panels are out: the
// local board's slate then stands whole near the right edge, clear of the
// difficulty list, and the online board's slate mirrors it at the left edge,
// left of the list's first column.
constexpr int kScoreboardAbove = 190;   // y = jscrh - this
constexpr int kScoreboardInset = 72;

constexpr std::u16string_view kHighlight = u"> ";
constexpr std::u16string_view kNamePrefix = u"Name - ";

constexpr std::array<std::u16string_view, 3> kDifficulties = {u"Easy", u"Normal", u"Hard"};
static_assert(kDifficulties.size() == difficulty::kCount, "one row per difficulty");

// What a row of the main list does when chosen.
enum class Choice { kStart, kName, kOptions, kCredits, kQuit };

constexpr std::array<Choice, 5> kRowsWithName = {Choice::kStart, Choice::kName, Choice::kOptions, Choice::kCredits,
                                                 Choice::kQuit};
constexpr std::array<Choice, 4> kRowsWithoutName = {Choice::kStart, Choice::kOptions, Choice::kCredits, Choice::kQuit};

bool Portrait() { return ZEMA_Orientation == 1; }
bool AnyPressed(std::initializer_list<int> controls) {
  for (int c : controls)
    if (PlayKey(c, kAllRecords) != 0) return true;
  return false;
}
bool Pressed(int control) { return PlayKey(control, kAllRecords) != 0; }
bool MenuLockClear() { return kdis[lock::kMenu] == 0; }

// The text of a main-list row; `buffer` holds the name row's text.
using RowBuffer = std::array<char16_t, 32>;
static_assert(kNamePrefix.size() + kNameChars <= RowBuffer().size(), "the name row fits its buffer");
std::u16string_view RowText(Choice choice, RowBuffer& buffer) {
  switch (choice) {
    case Choice::kStart: return u"Start Game";
    case Choice::kOptions: return u"Options";
    case Choice::kCredits: return u"Credits";
    case Choice::kQuit: return u"Quit";
    case Choice::kName: {
      std::copy(kNamePrefix.begin(), kNamePrefix.end(), buffer.begin());
      WriteMyName(std::span<char16_t, kNameChars>(buffer.data() + kNamePrefix.size(), kNameChars));
      return {buffer.data(), kNamePrefix.size() + kNameChars};
    }
  }
  return {};
}

// Carries out a choice of the main list (its sound and the lock come first).
void Choose(Choice choice) {
  PlaySFX(assets::sfx::kMenuChoose);
  LockKeys();
  switch (choice) {
    case Choice::kStart: ZEMA_MenuPos[menupos::kStage] = menupos::kStageDifficulty; break;
    case Choice::kName:
      ZEMA_OptCred = overlay::kNameEntry;
      ZEMA_MenuPos[menupos::kNameCursor] = 0;  // the options screen also uses this entry
      break;
    case Choice::kOptions:
      ZEMA_OptCred = overlay::kOptions;
      ZEMA_MenuPos[menupos::kOptionsScrollTarget] = kOptionsScrollOnOpen;
      break;
    case Choice::kCredits: ZEMA_OptCred = overlay::kCredits; break;
    case Choice::kQuit: EndApp();  // status 0, at once
  }
}

// Moves a list's selection: sound and every lock set.
void Select(int& selected, int row) {
  selected = row;
  PlaySFX(assets::sfx::kMenuMove);
  LockKeys();
}

// [SECTION] Main list

// The lock of the main list (kdis 0), frame by frame:
//   frame N   : a press (key or pointer), lock 0 -> acts, every lock set
//   frame N+1 : anything still held             -> nothing
//   frame N+k : no pointer and none of Up, Down, buttons 1 and 2 -> lock 0
// A pointer on an unselected row selects it; only a later press on the
// selected row chooses it.
void MainList(MyGame& game, std::span<const Choice> rows) {
  const int count = static_cast<int>(rows.size()) - (HasQuit == 1 ? 0 : 1);  // "Quit" is last
  const int a = Portrait() ? kMainRowPortrait : kMainRowLandscape;
  const int top = HasQuit == 1 ? (Portrait() ? kMainTopPortrait : kMainTopLandscape)
                               : (Portrait() ? kMainTopPortraitNoQuit : kMainTopLandscapeNoQuit);
  const float x = static_cast<float>(jscrw) * kListX;
  const float y0 = static_cast<float>(jscrh - top);
  int& selected = ZEMA_MenuPos[menupos::kMainRow];

  SetSize(kMainScale);
  for (int k = 0; k < count; ++k) {
    RowBuffer buffer;
    const int hit = game.TBut(x, y0 + k * a, RowText(rows[k], buffer), selected == k ? 1 : 0, a);
    if (hit == 0 || !MenuLockClear()) continue;
    if (k != selected)
      Select(selected, k);
    else
      Choose(rows[k]);
  }

  if (MenuLockClear()) {
    if (Pressed(ctl::kUp) && selected > 0) {
      Select(selected, selected - 1);
    } else if (Pressed(ctl::kDown) && selected < count - 1) {
      Select(selected, selected + 1);
    } else if (Pressed(ctl::kAction) && selected >= 0 && selected < count) {
      Choose(rows[selected]);
    }
  }

  if (mdAll == 0 && !AnyPressed({ctl::kUp, ctl::kDown, ctl::kAction, ctl::kButton2})) kdis[lock::kMenu] = 0;
}

}  // namespace

// [SECTION] Text button

int MyGame::TBut(float x, float y, std::u16string_view text, int highlighted, int rowHeight) {
  float end = x;
  if (highlighted == 0) {
    end = static_cast<float>(Text(x, y, text, 0, 1));
  } else if (highlighted == 1) {
    std::array<char16_t, 64> shown;
    const size_t length = std::min(text.size(), shown.size() - kHighlight.size());
    auto last = std::copy(kHighlight.begin(), kHighlight.end(), shown.begin());
    last = std::copy_n(text.begin(), length, last);
    end = static_cast<float>(Text(x, y, {shown.data(), static_cast<size_t>(last - shown.begin())}, 0, 1));
  }
  const int height = rowHeight - 8;
  const float top = y - static_cast<float>(height / 2);
  return MouseIn(x, top, end - x, static_cast<float>(height));
}

int MyGame::Menu_A_Plus() {
  MainList(*this, kRowsWithName);
  return 0;
}

int MyGame::Menu_A() {
  MainList(*this, kRowsWithoutName);
  return 0;
}

// [SECTION] Difficulty list

// The same lock as the main list; Up and Down wrap here, and buttons 2, 3
// and pause (or the arrow) go back to the main list.
int MyGame::Menu_Basic(std::span<const std::u16string_view> items) {
  const int n = static_cast<int>(items.size());
  ZEMA_Levels = n;
  ZEMA_MenuPos[menupos::kDifficultyRows] = n;
  ZEMA_MenuPos[menupos::kPanelOffset] += kPanelStep;

  const int a = Portrait() ? kBasicRowPortrait : kBasicRowLandscape;
  const float x = static_cast<float>(jscrw) * kListX;
  int& selected = ZEMA_MenuPos[menupos::kDifficultyRow];
  int chosen = -1;

  SetSize(kBasicScale);
  for (int i = 1; i <= n; ++i) {
    const bool isSelected = selected == i - 1;
    const float y = static_cast<float>(jscrh - a * n + a * (i - 1));
    const int hit = TBut(x, y, items[i - 1], isSelected ? 1 : 0, a);
    if (!MenuLockClear()) continue;
    if (isSelected && (hit == 1 || Pressed(ctl::kAction))) {
      PlaySFX(assets::sfx::kMenuChoose);
      LockKeys();
      chosen = i;
    } else if (!isSelected && hit == 1) {
      Select(selected, i - 1);
    }
  }

  if (MenuLockClear() && n > 0) {
    if (Pressed(ctl::kUp)) {
      Select(selected, selected - 1 < 0 ? n - 1 : selected - 1);
    } else if (Pressed(ctl::kDown)) {
      Select(selected, selected + 1 >= n ? 0 : selected + 1);
    }
  }

  Alpha(kBackArrowAlpha);
  const int back = Button(slot::kIcons, kBackArrowAt, kBackArrowAt, kBackArrowFrame);
  if (MenuLockClear() && (back == 1 || AnyPressed({ctl::kButton2, ctl::kButton3, ctl::kPause}))) {
    ZEMA_MenuPos[menupos::kStage] = menupos::kStageMain;
    PlaySFX(assets::sfx::kMenuChoose);
    LockKeys();
  }

  if (mdAll == 0 && !AnyPressed({ctl::kUp, ctl::kDown, ctl::kAction, ctl::kButton2, ctl::kButton3, ctl::kPause}))
    kdis[lock::kMenu] = 0;
  return chosen;
}

// [SECTION] One frame of the menu

int MyGame::MainMenu() {
  SetCLSCol(kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 1);
  if (mdAll == 0) kdis[lock::kMenuPointer] = 0;

  // Slide-in: s is the counter before this frame.
  int& slide = ZEMA_MenuPos[menupos::kSlideIn];
  const int s = slide;
  if (s < menupos::kSlideInEnd) slide += kSlideStep;
  slide = std::min(slide, static_cast<int>(menupos::kSlideInEnd));
  auto away = [s](int arrives) { return static_cast<float>(kSlideUnit * std::max(0, arrives - s)); };

  const float cx = static_cast<float>(jscrw / 2), cy = static_cast<float>(jscrh / 2);
  ResetDraw();
  SetSize(kArtScale);
  DrawImg(slot::kMenu, cx, cy - away(kTopPieceArrives), kTopPiece);
  DrawImg(slot::kMenu, cx - away(kLeftPieceArrives), cy, kLeftPiece);
  DrawImg(slot::kMenu, cx, cy + away(kBottomPieceArrives), kBottomPiece);
  ResetDraw();

  int& stage = ZEMA_MenuPos[menupos::kStage];
  int& offset = ZEMA_MenuPos[menupos::kPanelOffset];
  if (stage == menupos::kStageDifficulty) {
    const int row = Menu_Basic(kDifficulties);
    if (row >= 0) {
      Goto(gamemode::kStarting, row);  // the game starts next frame
      GuessControlMethod();
    }
  }

  // Panels.
  const float w = static_cast<float>(jscrw), h = static_cast<float>(jscrh);
  const float e = static_cast<float>(-2 * offset);
  ResetDraw();
  SetRot(kPanelRotation);
  SetCol(100, 100, 0, kPanelAlpha);
  Triangle(e - 124, -128, w + e + 132, h + 128, e - 124, h + 128);
  SetCol(100, 50, 0);
  Triangle(-e - 128, -128, w - e + 132, -128, w - e + 132, h + 128);
  ResetDraw();

  if (stage == menupos::kStageMain) {
    if (ZEMA_AllowName == 0)
      Menu_A();
    else
      Menu_A_Plus();
    offset -= kPanelStep;
  }
  offset = std::clamp(offset, 0, jscrw);

  // Logo, dropping in with the last artwork piece.
  ResetDraw();
  const int logoDrop = std::max(0, kBottomPieceArrives - s);
  SetSize(Portrait() ? kLogoScalePortrait : kLogoScaleLandscape);
  DrawImg(slot::kLogo, cx, static_cast<float>(kSlideUnit * ((Portrait() ? kLogoRestPortrait : kLogoRestLandscape) - logoDrop)),
          0);

  SetSize(1);
  DrawImg(slot::kIcons, w - kCornerIconInset, kCornerIconY, kCornerIconFrame);

  const float scoreboardX = 3 * w - static_cast<float>(2 * offset) - kScoreboardInset;
  Draw_Scoreboard(scoreboardX, static_cast<float>(jscrh - kScoreboardAbove), 0, 0);
  return 0;
}
