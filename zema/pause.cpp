// The pause menu (see menus.h): a spinning backdrop, the wavy title, a
// paddle-and-ball toy on a ring and a column of three buttons (quit, resume,
// options) that slides in and, left alone, out again. Called by the in-game
// overlay while ZEMA_Paused is 1, once per update, on the main thread.
// Nothing here allocates.
//
// [SECTION] The toy
// [SECTION] The menu
#include <algorithm>  // clamp, min
#include <cmath>      // sin, cos, atan2, fmod, fabs

#include "engine/host/app/app.h"  // Millisecs
#include "engine/host/random.h"   // Rnd
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/menus.h"
#include "zema/scores.h"  // EndGame
#include "zema/sound.h"
#include "zema/tables.h"

namespace zema {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
constexpr int kMoveSound = 98;
constexpr int kChooseSound = 99;

// The toy.
constexpr float kRing = 196;           // paddle radius around the toy's centre
constexpr int kPaddleHalf = 16;        // squares at angle - 16 .. angle + 16 degrees
constexpr float kSquare = 9;
constexpr float kReach = 10;           // a square touches the ball this close in x and y
constexpr float kBall = 13;
constexpr float kOutside = 32;         // a ball this far off screen is served again
constexpr float kServeSpeed = 3;
constexpr float kSpinIn = 0.25f, kFriction = 0.02f, kSpinMax = 4, kTurn = 4;
constexpr float kCooldown = 20;
constexpr float kSpeedUp = 0.1f;
constexpr int kMarkLimit = 900;        // marks are kept while the rally is below this

// The menu.
constexpr int kQuit = 0, kResume = 1, kOptionsCog = 2;
constexpr int kButtonGap = 128;
constexpr float kButtonScale = 0.75f;
constexpr int kSlideInFor = 30;        // idle frames the column moves in
constexpr int kSlideOutFrom = 580;     // idle frames before it moves out
constexpr int kIdleMax = 600;
constexpr int kFrameQuit = 1, kFrameResume = 3, kFrameSelection = 6;
constexpr int kFrameCogBack = 13, kFrameCog = 12, kFrameCogFront = 14;

float Sin(float degrees) { return std::sin(degrees * kDegToRad); }
float Cos(float degrees) { return std::cos(degrees * kDegToRad); }
bool Pressed(int control) { return PlayKey(control, kAllRecords) != 0; }

struct Point {
  float x, y;
};
// The toy's centre.
Point Centre() { return {static_cast<float>(jscrw - 256), jscrh / 2.0f}; }
// The point of the ring at angle degrees (0 up, clockwise).
Point Rim(Point c, float angle) { return {c.x + kRing * Sin(angle), c.y - kRing * Cos(angle)}; }

// Moves v toward 0 by step without crossing it.
float TowardZero(float v, float step) {
  if (v > 0) return std::max(v - step, 0.0f);
  if (v < 0) return std::min(v + step, 0.0f);
  return 0;
}

// [SECTION] The toy

// One frame of the toy: steering, serve, paddle, ball, rally marks, score.
void Toy(int ms) {
  float* toy = paused;
  const Point c = Centre();

  const float u = mdAll > 0 ? mPadx : PlayKey(ctl::kStickX, kPlayer);
  float& spin = toy[pausetoy::kSpin];
  spin = std::clamp(TowardZero(spin + kSpinIn * u, kFriction), -kSpinMax, kSpinMax);
  float& angle = toy[pausetoy::kPaddleAngle];
  angle = std::fmod(angle + kTurn * u, 360.0f);

  SetCol(100, 255, 100);
  float& bx = toy[pausetoy::kBallX];
  float& by = toy[pausetoy::kBallY];
  float& rally = toy[pausetoy::kRally];
  if (bx < -kOutside || bx > jscrw + kOutside || by < -kOutside || by > jscrh + kOutside || (bx == 0 && by == 0)) {
    bx = c.x;
    by = c.y;
    toy[pausetoy::kBallSpeed] = kServeSpeed;
    const float d = Rnd() * 360;
    const float s = 1 + Rnd() * 1.5f;
    toy[pausetoy::kBallVelX] = s * Sin(d);
    toy[pausetoy::kBallVelY] = -s * Cos(d);
    if (rally > toy[pausetoy::kBestRally]) toy[pausetoy::kBestRally] = rally;
    rally = 0;
  }

  // Paddle: the squares that touch the ball return it once per cooldown.
  float& cooldown = toy[pausetoy::kCooldown];
  for (int i = -kPaddleHalf; i <= kPaddleHalf; ++i) {
    const Point p = Rim(c, angle + i);
    Rect(p.x, p.y, kSquare, kSquare, 1, 1);
    if (std::fabs(p.x - bx) > kReach || std::fabs(p.y - by) > kReach) continue;
    if (cooldown < 1) {
      float& reference = toy[pausetoy::kBallSpeed];
      const float speed = reference - 1.5f + Rnd() * 1.5f;
      PlaySFX(kMoveSound);
      toy[pausetoy::kBallVelX] = speed * Sin(angle + 180);
      toy[pausetoy::kBallVelY] = -speed * Cos(angle + 180);
      reference += kSpeedUp;
      rally += 1;
      if (rally < kMarkLimit) {
        float* mark = PauseMark(static_cast<int>(rally));
        mark[pausetoy::kMarkAngle] = std::atan2(bx - c.x, c.y - by) * kRadToDeg;
        mark[pausetoy::kMarkDrift] = 0.5f + Rnd();
        mark[pausetoy::kMarkHue] = 20 * rally;
      }
    }
    cooldown = kCooldown;
  }

  bx += toy[pausetoy::kBallVelX];
  by += toy[pausetoy::kBallVelY];
  cooldown = (cooldown >= 1 && cooldown <= kCooldown) ? cooldown - 1 : -1;
  Rect(bx, by, kBall, kBall, 1, 1);

  // The rally's marks: a line from mark to mark, drifting with the spin.
  const int marks = std::min(static_cast<int>(rally), pausetoy::kMaxMarks);
  Point from = c;
  for (int k = 1; k <= marks; ++k) {
    float* mark = PauseMark(k);
    const Point to = Rim(c, mark[pausetoy::kMarkAngle]);
    InkRot(ms / 24.0f + mark[pausetoy::kMarkHue], 1, 1);
    Line(from.x, from.y, to.x, to.y);
    from = to;
    mark[pausetoy::kMarkAngle] += mark[pausetoy::kMarkDrift] * spin * 0.05f;
  }

  // "rally:best", bottom right.
  char16_t score[24];
  int n = 0;
  auto put = [&](int v) {
    char16_t digits[12];
    int d = 0;
    unsigned m = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
      digits[d++] = static_cast<char16_t>(u'0' + m % 10);
      m /= 10;
    } while (m != 0);
    if (v < 0) score[n++] = u'-';
    while (d > 0) score[n++] = digits[--d];
  };
  put(static_cast<int>(rally));
  score[n++] = u':';
  put(static_cast<int>(toy[pausetoy::kBestRally]));
  ResetDraw();
  SetSize(0.5f);
  Text(static_cast<float>(jscrw - 8), static_cast<float>(jscrh - 8), std::u16string_view(score, n), 2, 2);
}

}  // namespace

// [SECTION] The menu
//
// The column of buttons, frame by frame (entry 42 counts idle frames):
//   idle 0..29   : x += 8 (in from -64 to 64 in 16 frames)
//   idle 30..579 : x stays
//   idle 580..   : x -= 4 (out again); a pointer press sets idle to 0
int Pause_Menu() {
  const int ms = Millisecs();
  const Point c = Centre();

  // Backdrop.
  SetCol(255, 255, 255, 0.2f);
  SetRot(ms / 48.0f);
  DrawImg(slot::kCircle, c.x, c.y, 1);
  SetSize(1.5f);
  SetRot(-ms / 51.0f);
  DrawImg(slot::kCircle, c.x, c.y, 2);
  SetSize(2);
  SetRot(ms / 62.0f);
  DrawImg(slot::kCircle, c.x, c.y, 1);
  ResetDraw();

  Text(c.x + 64 * Sin(static_cast<float>(ms / 40)), c.y - 32 * Cos(static_cast<float>(ms / 30)), u"Paused", 1, 1,
       ms * 0.25f, 16);

  Toy(ms);

  // Buttons.
  int& selected = ZEMA_MenuPos[menupos::kPauseSelected];
  int& columnX = ZEMA_MenuPos[menupos::kPauseColumnX];
  int& idle = ZEMA_MenuPos[menupos::kPauseIdle];
  int& cog = ZEMA_MenuPos[menupos::kPauseCogAngle];
  const float x = static_cast<float>(columnX);
  const int middle = jscrh / 2;
  ResetDraw();
  SetSize(kButtonScale);
  const int quitHit = Button(slot::kIcons, x, static_cast<float>(middle - kButtonGap), kFrameQuit);
  const int resumeHit = Button(slot::kIcons, x, static_cast<float>(middle), kFrameResume);
  if (selected == kOptionsCog) cog = (cog + 1) % 360;
  const float a = static_cast<float>(cog);
  const float cogY = static_cast<float>(middle + kButtonGap);
  SetRot(a);
  DrawImg(slot::kIcons, x, cogY, kFrameCogBack);
  SetRot(-2 * a);
  const int cogHit = Button(slot::kIcons, x, cogY, kFrameCog);
  SetRot(4 * a);
  DrawImg(slot::kIcons, x, cogY, kFrameCogFront);
  SetRot(0);
  SetSize(1.025f);
  Alpha(0.5f);
  DrawImg(slot::kIcons, x, static_cast<float>(middle + kButtonGap * selected - kButtonGap), kFrameSelection);
  ResetDraw();

  // Keys.
  const bool up = Pressed(ctl::kUp), down = Pressed(ctl::kDown);
  const bool choose = Pressed(ctl::kAction) || Pressed(ctl::kButton2);
  int& lock = kdis[lock::kAction];
  if (lock == 0 && up && selected > kQuit) {
    --selected;
    lock = 1;
    idle = 0;
    PlaySFX(kMoveSound);
  }
  if (lock == 0 && down && selected < kOptionsCog) {
    ++selected;
    lock = 1;
    idle = 0;
    PlaySFX(kMoveSound);
  }
  if (!up && !down && !choose) lock = 0;
  const bool chosen = lock == 0 && choose;

  // Choices.
  if (quitHit || (chosen && selected == kQuit)) {
    LockKeys();
    ZEMA_Paused = 0;
    PlaySFX(kChooseSound);
    EndGame(endreason::kQuit);  // only the first end of a game counts
  } else if (resumeHit || (chosen && selected == kResume)) {
    LockKeys();
    ZEMA_Paused = 0;
    PlaySFX(kChooseSound);
    ResumeTune();  // only a paused tune resumes
  } else if (cogHit || (chosen && selected == kOptionsCog)) {
    LockKeys();
    PlaySFX(kChooseSound);
    ZEMA_OptCred = overlay::kOptions;
  }

  // Slide.
  if (mdAll > 0) idle = 0;
  if (idle < kSlideInFor)
    columnX += 8;
  else if (idle >= kSlideOutFrom)
    columnX -= 4;
  columnX = std::clamp(columnX, menupos::kPauseColumnOut, menupos::kPauseColumnIn);
  idle = std::min(idle + 1, kIdleMax);
  return 0;
}

}  // namespace zema
