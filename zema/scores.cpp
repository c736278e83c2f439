// Scores, score tables and the end-of-game banner (see scores.h). Gimme is
// called by the game's rules, RecordGame by the game's return to the menu,
// GameOver by the shell on every update of an end sequence, Draw_Scoreboard
// by the main menu and ShowScores by the play screen; all on the main thread.
// Nothing here allocates: numbers become text in fixed buffers.
//
// [SECTION] Scoring and recording a finished game
// [SECTION] The end-of-game banner
// [SECTION] The menu's scoreboard
// [SECTION] The in-game score panel
#include "zema/scores.h"

#include <algorithm>    // min
#include <cmath>        // sin, cos for the wobble of a highlighted row
#include <string_view>  // u16string_view, the texts handed to Text

#include "engine/host/app/app.h"  // Millisecs for the wobble
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/sound.h"  // StopTune and PlaySFX of the banner
#include "zema/tables.h"

namespace zema {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// Whether game type c owns a block of the score tables. Type 0's block
// exists (entries 0..19) but belongs to no game and is only ever read.
bool InTable(int c) { return c >= 0 && ScoreIndex(c, score::kPerType - 1) < kScoreSize; }
bool Fileable(int c) { return c >= 1 && InTable(c); }

// Decimal text of value, written at the end of the buffer.
struct Number {
  char16_t digits[12];
  int length = 0;
  std::u16string_view View() const {
    return {digits + sizeof digits / sizeof digits[0] - length, static_cast<size_t>(length)};
  }
};
Number Decimal(int value) {
  Number n;
  constexpr int kEnd = sizeof n.digits / sizeof n.digits[0];
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    n.digits[kEnd - ++n.length] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) n.digits[kEnd - ++n.length] = u'-';
  return n;
}

// A score as the scoreboard shows it: right-aligned in 8 characters (twelve
// spaces in front, the last 8 characters kept, so longer numbers lose their
// leading digits).
constexpr int kScoreWidth = 8;
struct ScoreText {
  char16_t chars[kScoreWidth];
  std::u16string_view View() const { return {chars, kScoreWidth}; }
};
ScoreText Padded(int value) {
  Number n = Decimal(value);
  std::u16string_view digits = n.View();
  ScoreText t;
  for (int i = 0; i < kScoreWidth; ++i) {
    int from = static_cast<int>(digits.size()) - kScoreWidth + i;  // index into the digits, < 0 in the padding
    t.chars[i] = from >= 0 ? digits[static_cast<size_t>(from)] : u' ';
  }
  return t;
}

// The offset of a highlighted row: a small ellipse run by the clock.
struct Offset {
  float x, y;
};
Offset Wobble() {
  const float ms = static_cast<float>(Millisecs());
  return {3 * std::sin(ms / 3 * kDegToRad), -std::cos(ms / 4.5f * kDegToRad)};
}

}  // namespace

// [SECTION] Scoring and recording a finished game

int Gimme(int points, float x, float y, int player) {
  if (x != kNoPopup) {
    ZEMA_Partto = (ZEMA_Partto + 1) % particle::kCount;
    float* p = part + ZEMA_Partto * particle::kStride;
    p[particle::kKind] = particle::kNumber;
    p[particle::kX] = x;
    p[particle::kY] = y;
    p[particle::kVelX] = p[particle::kVelY] = 0;
    p[particle::kRotation] = p[particle::kSpin] = 0;
    p[particle::kLife] = 1;
    p[particle::kExtra] = static_cast<float>(points);
    p[particle::kColour] = 3;  // yellow
  }
  if (player >= 1 && player <= player::kScoring) {
    float* who = Player(player);
    who[player::kScore] += static_cast<float>(points);
    who[player::kScoreEvents] += 1;
  }
  return 0;
}

// Player 1's game of type ZEMA_GameType enters the top five at the first
// place it beats (a tie goes below the stored score); the places below move
// down with their scoreEvents, the fifth drops out. The last five always
// take it. A type outside the tables is counted but filed nowhere.
RecordResult RecordGame() {
  const float* p1 = Player(1);
  const int s = static_cast<int>(p1[player::kScore]);
  const int r = static_cast<int>(p1[player::kScoreEvents]);
  const int c = ZEMA_GameType;

  int rank = score::kNoRank;
  if (Fileable(c)) {
    int* entries = ScoreEntries(c);
    int* top = entries + score::kTop;
    int* events = entries + score::kEvents;
    for (int k = 0; k < score::kPlaces; ++k) {
      if (s > top[k]) {
        rank = k;
        break;
      }
    }
    if (rank != score::kNoRank) {
      for (int k = score::kPlaces - 1; k > rank; --k) {
        top[k] = top[k - 1];
        events[k] = events[k - 1];
      }
      top[rank] = s;
      events[rank] = r;
    }
    int* last = entries + score::kLast;
    for (int k = score::kPlaces - 1; k > 0; --k) last[k] = last[k - 1];
    last[0] = s;
  }
  ZEMA_LastRank = rank;
  ZEMA_LastPlay = c;

  const int played = ++ZEMA_Set[set::kGamesPlayed];
  return {rank, played % 5 == 1 || rank == 0};
}

// [SECTION] The end-of-game banner

int EndGame(int reason) {
  if (ZEMA_EndofGame == 0) {
    ZEMA_EndofGame = 1;
    ZEMA_EndReason = reason;
  }
  return 0;
}

namespace {

// The banner's two words by end reason.
struct Words {
  std::u16string_view first, second;
};
constexpr Words kWords[] = {
    {u"Game", u"Over"},         // 0 no lives left, and any unknown reason
    {u"Level", u"Complete"},    // 1
    {u"Quit", u"Game"},         // 2 quit from the pause menu
    {u"You Got", u"Cuddled"},   // 3
    {u"Out Of", u"Time"},       // 4
    {u"!Well", u"Done!"},       // 5
};
constexpr int kReasons = static_cast<int>(sizeof kWords / sizeof kWords[0]);
static_assert(kReasons == endreason::kWellDone + 1, "a banner for every end reason");

const Words& WordsFor(int reason) { return kWords[reason >= 0 && reason < kReasons ? reason : endreason::kGameOver]; }

// Frames of the sequence (the counter after this frame's step).
constexpr int kStopTuneFrame = 60;
constexpr int kStingFrame = 70;
constexpr int kStingSound = 96;
constexpr int kTurnFrame = 90;   // slide direction turns; the game returns to the menu
constexpr int kLastFrame = 160;  // above this the sequence is over

}  // namespace

// Frame by frame (n = ZEMA_EndofGame after the step, b the words' offset):
//   n 1..35    curtain slides in from both sides, words fly in (b -1280 + 32 (n - 1))
//   n 36..125  curtain closed
//   n 41..120  words at rest (b 0)
//   n 60       the tune stops        n 70  the sting (sound 96)
//   n 90       ZEMA_GameMode 1: the game is recorded, the menu returns under the banner
//   n 121..160 words fly out, then the curtain opens; n 161 ends the sequence
int GameOver() {
  ResetDraw();
  const int n = ++ZEMA_EndofGame;
  const int t = n <= kTurnFrame ? n - 1 : kLastFrame - n;
  int b = (t - 40) * 32;
  int c;
  if (b > 0) {
    b = 0;
    c = 0;
  } else {
    c = std::min(2 * b + 320, 0);
  }
  const float w = static_cast<float>(jscrw), h = static_cast<float>(jscrh);

  // Curtain: two triangles that together darken the screen along a diagonal.
  const float e = static_cast<float>(c - 124), d = static_cast<float>(-c - 128);
  SetRot(45);
  SetCol(50, 50, 0, 0.75f);
  Triangle(e, -128, c + w + 132, h + 128, e, h + 128);
  SetCol(50, 25, 0);
  Triangle(d, -128, w + 132 - c, -128, w + 132 - c, h + 128);

  // Words.
  ResetDraw();
  SetCol(255, 255, 255, 1);
  const bool tall = ZEMA_Orientation == 1;
  SetSize(tall ? 1.5f : 2.0f);
  const Words& words = WordsFor(ZEMA_EndReason);
  Text((tall ? 0.4f : 0.35f) * w, h / 2 - b - 36, words.first, 1, 1);
  Text((tall ? 0.6f : 0.65f) * w, h / 2 + b + 36, words.second, 1, 1);

  if (n == kStopTuneFrame) StopTune();
  if (n == kStingFrame) PlaySFX(kStingSound, 1, 1, 0);
  if (n == kTurnFrame) ZEMA_GameMode = gamemode::kReturning;
  if (n > kLastFrame) {
    ZEMA_EndofGame = 0;
    ZEMA_EndReason = 0;
  }
  return 0;
}

// [SECTION] The menu's scoreboard

int Draw_Scoreboard(float x, float y, int hideOnline, int hideLocal) {
  const int row = ZEMA_MenuPos[menupos::kDifficultyRow];
  const int b = 1 + row;
  const bool rows = row >= 0 && row < ZEMA_MenuPos[menupos::kDifficultyRows] && InTable(b);
  const float w = static_cast<float>(jscrw), h = static_cast<float>(jscrh);
  const float top = static_cast<float>(static_cast<int>(y - 96));

  if (hideLocal == 0) {
    ResetDraw();
    DrawImg(slot::kScoreboard, x, y, 0);
    SetSize(0.5f);
    Text(x - 64, top, u"Top 5", 1, 1);
    if (rows) {
      const int* entries = ScoreEntries(b);
      for (int i = 0; i < score::kPlaces; ++i) {
        Offset o = b == ZEMA_LastPlay && i == ZEMA_LastRank ? Wobble() : Offset{0, 0};
        Text(x - 56 + o.x, top + 40 + 28 * i + o.y, Padded(entries[score::kTop + i]).View(), 1, 1);
      }
      // The last five games as stars, their height against the best score,
      // measured from the screen's bottom edge.
      const float best = entries[score::kTop] != 0 ? static_cast<float>(entries[score::kTop]) : 1.0f;
      SetSize(0.4f);
      for (int i = 0; i < score::kPlaces; ++i) {
        Ink(i + 1, 1);  // red, orange, yellow, green, cyan
        SetRot(15.0f * i);
        DrawImg(slot::kPartStars, x - 100 + 22 * i, h - 78 - 40 * entries[score::kLast + i] / best, 0);
      }
    }
  }

  if (ZEMA_OnlineBoard == 1 && hideOnline == 0) {
    ResetDraw();
    SetSize(-1, 1);
    DrawImg(slot::kScoreboard, w - x, y, 0);
    SetSize(0.45f);
    Text(w - x + 64, top, u"Online", 1, 1);
    if (rows) {
      const int localBest = ScoreEntries(b)[score::kTop];
      for (int i = 0; i < score::kPlaces; ++i) {
        const int at = ScoreIndex(b, score::kTop + i);
        const float r = top + 30 + 38 * i;
        Offset o = ZEMA_OnScore[at] == localBest ? Wobble() : Offset{0, 0};
        Text(w - x + 6 + o.x, r + o.y, ZEMA_OnName[static_cast<size_t>(at)], 0, 0);
        Text(w - x + 56 + o.x, r + 16 + o.y, Padded(ZEMA_OnScore[at]).View(), 1, 1);
      }
    }
  }
  return 0;
}

// [SECTION] The in-game score panel

namespace {

constexpr std::u16string_view kPlaceLabels[score::kPlaces] = {u"1st", u"2nd", u"3rd", u"4th", u"5th"};

// The place of five scores (best first) to show as the score to beat at v:
// the lowest place from 5 up to 2 whose score is set and not below v, else
// place 1.
int PlaceToBeat(const int* places, int v) {
  for (int k = score::kPlaces - 1; k >= 1; --k) {
    if (places[k] != 0 && places[k] >= v) return k;
  }
  return 0;
}

constexpr float kBeaten[3] = {100, 180, 255};  // colour of a score already beaten

}  // namespace

int ShowScores(int mode, int, int p2, int p3, int p4, int p5) {
  if (ZEMA_ScreenshotMode != 0) return 0;
  const int n = 1 + (p2 > 0) + (p3 > 0) + (p4 > 0) + (p5 > 0);
  const int columnWidth = jscrw / n;

  for (int k = 0; k < n; ++k) {
    float* who = Player(k + 1);
    const float x = static_cast<float>(columnWidth * k + columnWidth / 2);

    if (mode == 1) {
      const int lives = static_cast<int>(who[player::kLives]);
      ResetDraw();
      SetSize(0.15f);
      SetCol(255, 255, 255, 0.75f);
      for (int heart = 1; heart <= 3 && heart <= lives; ++heart) DrawImg(slot::kIcons, x - 32 + 16 * heart, 36, 8);
    }

    const float s = who[player::kScore];
    float shown = who[player::kShownScore];
    shown -= (shown - s) / 6;
    if (std::abs(shown - s) < 1) shown = s;
    who[player::kShownScore] = shown;
    const int v = static_cast<int>(shown);
    ResetDraw();
    SetSize(n > 2 ? 0.5f : 0.75f);
    SetCol(100, 255, 100, 0.75f);
    Text(x, 16, Decimal(v).View(), 1, 1);

    if (n != 1) continue;
    const int c = ZEMA_GameType;
    if (!InTable(c)) continue;
    ResetDraw();
    SetSize(0.35f);

    const int* online = ZEMA_OnScore + ScoreIndex(c, score::kTop);
    if (online[0] >= 1) {
      const int place = PlaceToBeat(online, v);
      if (place == 0 && online[0] < v) {
        SetCol(kBeaten[0], kBeaten[1], kBeaten[2], 1);
      } else {
        SetCol(255, 255, 100, 1);
      }
      Text(x - 128, 24, Decimal(online[place]).View(), 1, 1);
      SetCol(255, 180, 100, 0.75f);
      Text(x - 128, 8, ZEMA_OnName[static_cast<size_t>(ScoreIndex(c, score::kTop + place))], 1, 1);
    }

    const int* local = ScoreEntries(c) + score::kTop;
    const int place = PlaceToBeat(local, v);
    if (place == 0 && (local[0] < v || local[0] == 0)) {
      SetCol(kBeaten[0], kBeaten[1], kBeaten[2], 1);
    } else {
      SetCol(255, 255, 100, 1);
    }
    Text(x + 128, 24, Decimal(local[place]).View(), 1, 1);
    SetCol(255, 180, 100, 0.75f);
    Text(x + 128, 8, kPlaceLabels[place], 1, 1);
  }
  return 0;
}

int GC_PostScore(int, int) { return 0; }

}  // namespace zema
