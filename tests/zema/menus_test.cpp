// The framework's menus on the headless host: pausing and resuming a game
// (by key and by a touch in the corner) with the tune, quitting from the
// pause menu, the pause menu's column and toy, the options rows and screen,
// the image button, and that none of these screens allocates in a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/host/random.h"
#include "engine/input/keycodes.h"
#include "tests/game/play_fixture.h"
#include "tests/zema/alloc_counter.h"
#include "zema/controls.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/menus.h"
#include "zema/scores.h"  // EndGame
#include "zema/tables.h"
#include "zema/world.h"

using namespace zema;

namespace {

constexpr int kButton3Key = key::kA + ('C' - 'A');  // control 12

// An audio device that notes what the framework asks of it and plays
// nothing. It is made before the game's own device, so that device stays
// OpenAL's current one, and is put in front of it once the game runs.
class AudioRecorder : public gxtkAudio {
 public:
  AudioRecorder() { played.reserve(4096); }
  int PlaySample(const std::shared_ptr<gxtkSample>& sample, int, int) override {
    if (played.size() < played.capacity()) played.push_back(sample.get());
    return 0;
  }
  int StopChannel(int) override { return 0; }
  int PauseChannel(int) override { return 0; }
  int ResumeChannel(int) override { return 0; }
  int ChannelState(int) override { return 0; }
  int SetVolume(int, float) override { return 0; }
  int SetPan(int, float) override { return 0; }
  int SetRate(int, float) override { return 0; }
  int PlayMusic(const String&, int) override { return 0; }
  int StopMusic() override {
    ++musicStops;
    return 0;
  }
  int PauseMusic() override {
    ++musicPauses;
    return 0;
  }
  int ResumeMusic() override {
    ++musicResumes;
    return 0;
  }
  int MusicState() override { return 0; }
  int SetMusicVolume(float) override { return 0; }

  // How often effect slot n was played.
  int Plays(int n) const {
    int count = 0;
    for (const gxtkSample* s : played) count += (ZEMA_SFX[n] && s == ZEMA_SFX[n]->sample.get()) ? 1 : 0;
    return count;
  }
  std::vector<const gxtkSample*> played;
  int musicPauses = 0, musicResumes = 0, musicStops = 0;
};

// An Easy game in play, the recorder as the audio device.
class InPlay : public testing::Test {
 protected:
  void SetUp() override {
    gameAudio_ = GetAudioDevice();
    SetAudioDevice(&audio);
    ASSERT_EQ(ZEMA_GameMode, gamemode::kPlaying);
    ASSERT_EQ(ZEMA_MusicPlaying, 1);
    ASSERT_TRUE(ZEMA_SFX[98] && ZEMA_SFX[99]) << "the menu sounds load from the data folder";
  }
  void TearDown() override { SetAudioDevice(gameAudio_); }

  // Holds a key for one update, then lets it go for one.
  void Tap(int code) {
    play.host.PressKey(code);
    play.Update();
    play.host.ReleaseKey(code);
    play.Update();
  }
  // Whether the last update drew the pause menu's backdrop.
  bool PauseMenuShown() const {
    for (const DrawRecord& d : play.Frame(rec::kImage))
      if (d.Slot() == slot::kCircle) return true;
    return false;
  }

  AudioRecorder audio;
  PlayFixture play;

 private:
  gxtkAudio* gameAudio_ = nullptr;
};

// --- Pausing ---------------------------------------------------------------------

TEST_F(InPlay, ThePauseKeyTogglesOncePerPressAndPausesTheTune) {
  play.host.PressKey(key::kRight);
  play.host.PressKey(key::kEscape);
  play.Update();  // the play runs, then the overlay pauses
  const float x = play.Me()[player::kPosX];
  play.Update(40);  // held: one toggle
  EXPECT_EQ(ZEMA_Paused, 1);
  EXPECT_EQ(ZEMA_MusicPlaying, 2);
  EXPECT_EQ(audio.musicPauses, 1);
  EXPECT_EQ(play.Me()[player::kPosX], x) << "the play is frozen";
  EXPECT_TRUE(PauseMenuShown());
  EXPECT_TRUE(play.ImagesAt(slot::kSprites, PlayFixture::CardX(0), PlayFixture::CardY(0)).empty())
      << "nothing of the playfield is drawn while paused";

  play.host.ReleaseKey(key::kEscape);
  play.Update();
  EXPECT_EQ(ZEMA_Paused, 1) << "a release does not toggle";
  play.host.PressKey(key::kEscape);
  play.Update(10);
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_EQ(ZEMA_MusicPlaying, 1);
  EXPECT_EQ(audio.musicPauses, 1);
  EXPECT_EQ(audio.musicResumes, 1);
  EXPECT_FALSE(PauseMenuShown());
  EXPECT_GT(play.Me()[player::kPosX], x) << "the play runs again";
}

TEST_F(InPlay, ResumingFromThePauseMenuResumesTheTune) {
  Tap(key::kEscape);
  ASSERT_EQ(ZEMA_Paused, 1);
  ASSERT_EQ(ZEMA_MenuPos[menupos::kPauseSelected], menupos::kPauseResume) << "the menu opens on resume";
  int choices = audio.Plays(99);
  Tap(key::kSpace);
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_EQ(ZEMA_MusicPlaying, 1);
  EXPECT_EQ(audio.musicResumes, 1);
  EXPECT_EQ(audio.Plays(99), choices + 1);
  EXPECT_EQ(ZEMA_EndofGame, 0);
}

// A touch within 48 units of the top-left corner pauses, whether the icon
// shows or not; a touch that stays down does not pause again after resuming.
TEST(PauseByTouch, TheCornerPausesOnce) {
  struct Row {
    float x, y;
    int screenshotMode;
    bool pauses;
  };
  for (const Row& row : {Row{10, 10, 0, true}, Row{33, 33, 0, true}, Row{48, 0, 0, true}, Row{34, 34, 0, false},
                         Row{0, 49, 0, false}, Row{10, 10, 1, true}}) {
    SCOPED_TRACE("touch at " + std::to_string(row.x) + ", " + std::to_string(row.y) + ", screenshot mode " +
                 std::to_string(row.screenshotMode));
    PlayFixture play;
    ZEMA_ScreenshotMode = row.screenshotMode;
    play.Update();
    play.host.PressMouse(0, row.x, row.y);
    play.Update();
    EXPECT_EQ(ZEMA_Paused, row.pauses ? 1 : 0);
    EXPECT_EQ(ZEMA_MusicPlaying, row.pauses ? 2 : 1);
    if (!row.pauses) continue;

    play.Update(5);  // still held: the pause menu runs
    play.host.PressKey(key::kEscape);
    play.Update();
    play.host.ReleaseKey(key::kEscape);
    ASSERT_EQ(ZEMA_Paused, 0);
    play.Update(20);
    EXPECT_EQ(ZEMA_Paused, 0) << "the touch still down does not pause again";
    play.host.ReleaseMouse(0, row.x, row.y);
    play.Update();
    play.host.PressMouse(0, row.x, row.y);
    play.Update();
    EXPECT_EQ(ZEMA_Paused, 1) << "a new touch pauses";
    play.host.ReleaseMouse(0, row.x, row.y);
  }
}

// The icon: faint while keys or a pad steer, plainer for the pointer,
// hidden in screenshot mode.
TEST(PauseIcon, FaintOrVisibleOrHidden) {
  struct Row {
    int method, screenshotMode;
    float alpha;  // 0: not drawn
  };
  PlayFixture play;
  for (const Row& row : {Row{0, 0, 0.1f}, Row{1, 0, 0.1f}, Row{2, 0, 0.5f}, Row{2, 1, 0}}) {
    SCOPED_TRACE("method " + std::to_string(row.method) + ", screenshot mode " + std::to_string(row.screenshotMode));
    KeyPadMouse = row.method;
    ZEMA_ScreenshotMode = row.screenshotMode;
    Sprtup = 0;
    InGame();
    std::vector<DrawRecord> icons;
    for (const DrawRecord& d : play.Recording(rec::kImage))
      if (d.Slot() == slot::kIcons && d.Frame() == 0 && d.X() == 24 && d.Y() == 24) icons.push_back(d);
    if (row.alpha == 0) {
      EXPECT_TRUE(icons.empty());
      continue;
    }
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FLOAT_EQ(icons[0].Alpha(), row.alpha);
    EXPECT_FLOAT_EQ(icons[0].SizeX(), 0.4f);
  }
}

TEST_F(InPlay, NoPausingDuringTheBanner) {
  EndGame(endreason::kGameOver);
  play.host.PressKey(key::kEscape);
  play.Update();
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_FALSE(PauseMenuShown());
  play.host.ReleaseKey(key::kEscape);
  play.host.PressMouse(0, 10, 10);
  play.Update();
  EXPECT_EQ(ZEMA_Paused, 0);
}

// Quitting ends the game with reason 2; the banner then runs its course and
// the score is filed once.
TEST_F(InPlay, QuittingStartsTheBannerAndFilesTheScoreOnce) {
  play.Me()[player::kScore] = 1230;
  Tap(key::kEscape);
  Tap(key::kUp);
  ASSERT_EQ(ZEMA_MenuPos[menupos::kPauseSelected], 0);
  const int choices = audio.Plays(99);
  play.host.PressKey(key::kSpace);
  play.Update();
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_GT(ZEMA_EndofGame, 0) << "the banner started (and ran its first frame)";
  EXPECT_EQ(ZEMA_EndReason, endreason::kQuit);
  EXPECT_EQ(audio.Plays(99), choices + 1);
  play.host.ReleaseKey(key::kSpace);
  int updates = play.UpdateUntil([] { return ZEMA_GameMode == gamemode::kMenu; });
  ASSERT_LE(updates, 400);
  play.Update(200);
  const int* scores = ScoreEntries(difficulty::kEasy);
  EXPECT_EQ(scores[score::kLast], 1230);
  EXPECT_EQ(scores[score::kLast + 1], 0) << "filed once";
  EXPECT_EQ(ZEMA_Set[set::kGamesPlayed], 1);
  EXPECT_EQ(ZEMA_LastPlay, difficulty::kEasy);
}

// The first end of a game wins: a quit under a running banner changes nothing.
TEST(PauseMenu, QuitUnderTheBannerChangesNothing) {
  PlayFixture play;
  EndGame(endreason::kGameOver);
  ZEMA_EndofGame = 5;
  ZEMA_Paused = 1;
  ZEMA_MenuPos[menupos::kPauseSelected] = 0;
  kdis[lock::kAction] = 0;
  play.host.PressKey(key::kSpace);
  UpdateWorld();
  Pause_Menu();
  EXPECT_EQ(ZEMA_Paused, 0);
  EXPECT_EQ(ZEMA_EndofGame, 5);
  EXPECT_EQ(ZEMA_EndReason, endreason::kGameOver);
}

TEST_F(InPlay, TheOptionsCogOpensTheOptionsOverThePause) {
  Tap(key::kEscape);
  Tap(key::kDown);
  ASSERT_EQ(ZEMA_MenuPos[menupos::kPauseSelected], 2);
  Tap(key::kSpace);
  EXPECT_EQ(ZEMA_OptCred, overlay::kOptions);
  EXPECT_EQ(ZEMA_Paused, 1);
  Tap(key::kEscape);  // leaves the options; the same press does not resume
  EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
  play.Update(3);
  EXPECT_EQ(ZEMA_Paused, 1);
  EXPECT_TRUE(PauseMenuShown());
}

// The column slides in over 16 frames, stays for 580 idle frames, then
// slides out by 4 a frame; a press brings it back.
TEST(PauseMenu, TheColumnSlidesOutWhenIdleAndBackOnAPress) {
  PlayFixture play;
  play.host.PressKey(key::kEscape);
  play.Update();
  play.host.ReleaseKey(key::kEscape);
  ASSERT_EQ(ZEMA_Paused, 1);
  const int& x = ZEMA_MenuPos[menupos::kPauseColumnX];
  EXPECT_EQ(x, -56) << "the menu's first frame is the one that paused: from -64, set while the game ran";
  struct Check {
    int frame;  // pause-menu frames run so far
    int x;
  };
  int run = 1;
  for (Check c : {Check{15, 56}, Check{16, 64}, Check{580, 64}, Check{581, 60}, Check{590, 24},
                  Check{612, -64}}) {
    play.Update(c.frame - run);
    run = c.frame;
    EXPECT_EQ(x, c.x) << "after " << c.frame << " frames";
  }
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPauseIdle], 600);
  play.host.PressMouse(0, 300, 560);
  play.Update(2);
  EXPECT_EQ(x, -48);
  EXPECT_EQ(ZEMA_Paused, 1);
}

// --- The pause toy ------------------------------------------------------------------

struct Toy {
  static float& F(int field) { return paused[field]; }
  static constexpr float kCx = 800 - 256, kCy = 300;  // the centre on the 800 x 600 screen
};

// Paddle up, the ball just under it and rising: the paddle returns it once,
// straight down, and the rally gets its first mark.
TEST(PauseToy, AReturnCountsARallyMark) {
  GameHarness h;
  h.FinishLoading();
  ASSERT_EQ(jscrw, 800);
  ASSERT_EQ(jscrh, 600);
  Toy::F(pausetoy::kPaddleAngle) = 0;
  Toy::F(pausetoy::kBallX) = Toy::kCx;
  Toy::F(pausetoy::kBallY) = Toy::kCy - 188;
  Toy::F(pausetoy::kBallVelX) = 0;
  Toy::F(pausetoy::kBallVelY) = -1;
  Toy::F(pausetoy::kBallSpeed) = 3;
  Toy::F(pausetoy::kCooldown) = -1;

  // The draws of the return, in order: its speed, the sound's pitch, the drift.
  const uint32_t seed = Seed;
  const float speedDraw = Rnd();
  Rnd();
  const float driftDraw = Rnd();
  Seed = seed;

  Sprtup = 0;
  Pause_Menu();
  const float speed = 1.5f + speedDraw * 1.5f;
  EXPECT_EQ(Toy::F(pausetoy::kRally), 1);
  EXPECT_NEAR(Toy::F(pausetoy::kBallVelX), 0, 1e-5);
  EXPECT_FLOAT_EQ(Toy::F(pausetoy::kBallVelY), speed) << "sent back toward the paddle angle + 180: down";
  EXPECT_FLOAT_EQ(Toy::F(pausetoy::kBallY), Toy::kCy - 188 + speed);
  EXPECT_FLOAT_EQ(Toy::F(pausetoy::kBallSpeed), 3.1f);
  EXPECT_EQ(Toy::F(pausetoy::kCooldown), 19);
  const float* mark = PauseMark(1);
  EXPECT_FLOAT_EQ(mark[pausetoy::kMarkAngle], 0) << "straight above the centre";
  EXPECT_FLOAT_EQ(mark[pausetoy::kMarkDrift], 0.5f + driftDraw);
  EXPECT_EQ(mark[pausetoy::kMarkHue], 20);
  int lines = 0;
  for (const DrawRecord& d : RecordsOf(ZEMA_Draw, Sprtup, rec::kLine)) {
    ++lines;
    EXPECT_FLOAT_EQ(d.f[rec::kV1], Toy::kCx);
    EXPECT_FLOAT_EQ(d.f[rec::kV2], Toy::kCy);
    EXPECT_NEAR(d.f[rec::kV3], Toy::kCx, 1e-3);
    EXPECT_NEAR(d.f[rec::kV4], Toy::kCy - 196, 1e-3);
  }
  EXPECT_EQ(lines, 1) << "one mark: one line from the centre to the rim";

  // Still within reach of the paddle: the cooldown holds the rally.
  Toy::F(pausetoy::kBallVelY) = 0;
  Toy::F(pausetoy::kBallY) = Toy::kCy - 188;
  for (int frame = 0; frame < 5; ++frame) Pause_Menu();
  EXPECT_EQ(Toy::F(pausetoy::kRally), 1);
  EXPECT_EQ(Toy::F(pausetoy::kCooldown), 19) << "every touching frame sets it to 20 again";
  Toy::F(pausetoy::kBallY) = Toy::kCy;
  Pause_Menu();
  Pause_Menu();
  EXPECT_EQ(Toy::F(pausetoy::kCooldown), 17);
}

// A ball off screen (or at the origin) is served from the centre; a rally
// that beat the best becomes the best.
TEST(PauseToy, ServeKeepsTheBestRally) {
  struct Row {
    float x, y;
    float rally, best, newBest;
  };
  GameHarness h;
  h.FinishLoading();
  for (const Row& row : {Row{0, 0, 3, 7, 7}, Row{-40, 300, 9, 7, 9}, Row{500, 640, 2, 0, 2}}) {
    SCOPED_TRACE("ball at " + std::to_string(row.x) + ", " + std::to_string(row.y));
    Toy::F(pausetoy::kBallX) = row.x;
    Toy::F(pausetoy::kBallY) = row.y;
    Toy::F(pausetoy::kRally) = row.rally;
    Toy::F(pausetoy::kBestRally) = row.best;
    const uint32_t seed = Seed;
    const float direction = Rnd() * 360 * 0.017453292519943295f;
    const float speed = 1 + Rnd() * 1.5f;
    Seed = seed;
    Sprtup = 0;
    Pause_Menu();
    EXPECT_EQ(Toy::F(pausetoy::kRally), 0);
    EXPECT_EQ(Toy::F(pausetoy::kBestRally), row.newBest);
    EXPECT_EQ(Toy::F(pausetoy::kBallSpeed), 3);
    EXPECT_NEAR(Toy::F(pausetoy::kBallX), Toy::kCx + speed * std::sin(direction), 1e-3);
    EXPECT_NEAR(Toy::F(pausetoy::kBallY), Toy::kCy - speed * std::cos(direction), 1e-3);
  }
}

// Each opening starts afresh: while the game runs the overlay clears the
// toy's paddle, ball, rally and best.
TEST(PauseToy, ResetWhileTheGameRuns) {
  PlayFixture play;
  for (int f : {pausetoy::kPaddleAngle, pausetoy::kBallX, pausetoy::kBallY, pausetoy::kRally, pausetoy::kBestRally})
    paused[f] = 5;
  ZEMA_MenuPos[menupos::kPauseColumnX] = 64;
  ZEMA_MenuPos[menupos::kPauseIdle] = 300;
  play.Update();
  for (int f : {pausetoy::kPaddleAngle, pausetoy::kBallX, pausetoy::kBallY, pausetoy::kRally, pausetoy::kBestRally})
    EXPECT_EQ(paused[f], 0) << "toy field " << f;
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPauseColumnX], -64);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPauseIdle], 0);
}

// --- Options --------------------------------------------------------------------------

// The options screen open over the main menu, every lock released.
class OptionsScreen : public testing::Test {
 protected:
  void SetUp() override {
    h.FinishLoading();
    ZEMA_OptCred = overlay::kOptions;
    ShowRowAt(2, 300);
    h.Update();
    ASSERT_EQ(kdis[lock::kOptionsActivate], 0);
  }
  // Scrolls the list so that row r is centred at y, and selects it.
  static void ShowRowAt(int r, int y) {
    ZEMA_MenuPos[menupos::kOptionsRow] = r;
    ZEMA_MenuPos[menupos::kOptionsScroll] = ZEMA_MenuPos[menupos::kOptionsScrollTarget] = y - 116 * r;
    ZEMA_MenuPos[menupos::kOptionsFling] = 0;
  }
  static int RowY(int r) { return ZEMA_MenuPos[menupos::kOptionsScroll] + 116 * r; }
  void Tap(int code) { h.Tap(code); }
  void Click(float x, float y) { h.Click(x, y); }
  GameHarness h;
};

// The action flips a row between its minimum and maximum: a slider jumps
// 0 <-> 10, a switch flips; action rows change nothing.
TEST_F(OptionsScreen, ActionJumpsBetweenMinimumAndMaximum) {
  struct Row {
    int row, setting, before, after;
  };
  for (const Row& r : {Row{2, set::kEffectVolume, 0, 10}, Row{2, set::kEffectVolume, 10, 0},
                       Row{2, set::kEffectVolume, 7, 0}, Row{3, set::kMusicVolume, 0, 10},
                       Row{4, set::kInvertLeftY, 0, 1}, Row{5, set::kInvertRightY, 1, 0}}) {
    SCOPED_TRACE("row " + std::to_string(r.row) + " from " + std::to_string(r.before));
    ShowRowAt(r.row, 300);
    ZEMA_Set[r.setting] = r.before;
    Tap(key::kSpace);
    EXPECT_EQ(ZEMA_Set[r.setting], r.after);
    EXPECT_EQ(ZEMA_OptCred, overlay::kOptions);
  }
}

// Left and Right step by one and stop at the ends; on "Back" they change
// nothing.
TEST_F(OptionsScreen, LeftAndRightStepAndClamp) {
  struct Row {
    int row, setting, before, key, taps, after;
  };
  for (const Row& r : {Row{2, set::kEffectVolume, 5, key::kLeft, 1, 4}, Row{2, set::kEffectVolume, 5, key::kRight, 3, 8},
                       Row{2, set::kEffectVolume, 0, key::kLeft, 2, 0}, Row{3, set::kMusicVolume, 10, key::kRight, 1, 10},
                       Row{4, set::kInvertLeftY, 0, key::kRight, 2, 1}, Row{6, set::kScreenshotMode, 1, key::kLeft, 2, 0},
                       Row{0, 99, 0, key::kLeft, 1, 0}, Row{0, 99, 0, key::kRight, 1, 0}}) {
    SCOPED_TRACE("row " + std::to_string(r.row) + " from " + std::to_string(r.before) + ", key " +
                 std::to_string(r.key) + " x" + std::to_string(r.taps));
    ShowRowAt(r.row, 300);
    ZEMA_Set[r.setting] = r.before;
    for (int i = 0; i < r.taps; ++i) Tap(r.key);
    EXPECT_EQ(ZEMA_Set[r.setting], r.after);
  }
  h.host.PressKey(key::kRight);
  ShowRowAt(2, 300);
  ZEMA_Set[set::kEffectVolume] = 3;
  h.Update(20);
  EXPECT_EQ(ZEMA_Set[set::kEffectVolume], 4) << "a held key steps once";
  EXPECT_EQ(ZEMA_OptCred, overlay::kOptions);
}

// Screenshot mode and the frame-rate display follow their rows at once.
TEST_F(OptionsScreen, SwitchRowsDriveTheirModes) {
  ShowRowAt(6, 300);
  Tap(key::kSpace);
  EXPECT_EQ(ZEMA_Set[set::kScreenshotMode], 1);
  EXPECT_EQ(ZEMA_ScreenshotMode, 1);
  ShowRowAt(7, 300);
  Tap(key::kSpace);
  EXPECT_EQ(ZEMA_Set[set::kDebugMode], 1);
  EXPECT_EQ(ZEMA_DebugMode, 1);
}

// The pointer: a press on another row's bar only selects it; a press on the
// selected switch flips it once per press; a slider dot sets its value and
// holds the list still.
TEST_F(OptionsScreen, PointerSelectsFlipsAndSlides) {
  ShowRowAt(2, 300);
  ZEMA_Set[set::kInvertLeftY] = 0;
  const float switchX = 400 + 72;
  const float row4 = static_cast<float>(RowY(4));
  h.host.PressMouse(0, switchX, row4);
  h.Update(5);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], 4);
  EXPECT_EQ(ZEMA_Set[set::kInvertLeftY], 0) << "the press that selected does not flip";
  h.host.ReleaseMouse(0, switchX, row4);
  h.Update();
  Click(switchX, row4);
  EXPECT_EQ(ZEMA_Set[set::kInvertLeftY], 1);
  h.host.PressMouse(0, switchX, row4);
  h.Update(5);
  EXPECT_EQ(ZEMA_Set[set::kInvertLeftY], 0) << "held: one flip";
  h.host.ReleaseMouse(0, switchX, row4);
  h.Update();

  ShowRowAt(2, 300);
  h.Update();
  ZEMA_Set[set::kEffectVolume] = 2;
  const int scroll = ZEMA_MenuPos[menupos::kOptionsScroll];
  h.host.PressMouse(0, 400 + 22 * 7 - 88 - 6, 300);
  h.Update();
  EXPECT_EQ(ZEMA_Set[set::kEffectVolume], 7);
  EXPECT_EQ(kdis[lock::kOptionsPointer], lock::kSliding);
  h.host.MoveMouse(400 + 22 * 9 - 88 - 6, 320);
  h.Update(3);
  EXPECT_EQ(ZEMA_Set[set::kEffectVolume], 9) << "the value follows the pointer";
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsScroll], scroll) << "touching a slider does not drag the list";
  h.host.ReleaseMouse(0, 400 + 22 * 9 - 88 - 6, 320);
  h.Update();
}

// A selected row near an edge scrolls the list toward it, unless the list
// was flung; a fast drag flings it, and Up or Down hands control back.
TEST_F(OptionsScreen, AFlingStopsTheListFollowingTheSelection) {
  struct Row {
    int flung, y, targetChange;
  };
  for (const Row& r : {Row{0, 580, -16}, Row{1, 580, 0}, Row{0, 40, 16}, Row{1, 40, 0}, Row{0, 300, 0}}) {
    SCOPED_TRACE("flung " + std::to_string(r.flung) + ", row at " + std::to_string(r.y));
    ShowRowAt(5, r.y);
    const int target = ZEMA_MenuPos[menupos::kOptionsScrollTarget];
    kdis[lock::kOptionsFlung] = r.flung;
    h.Update();
    EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsScrollTarget], std::min(target, 128) + r.targetChange);
  }

  ShowRowAt(5, 580);
  kdis[lock::kOptionsFlung] = 0;
  h.host.PressMouse(0, 40, 300);  // beside the bars
  h.Update();
  h.host.MoveMouse(40, 290);
  h.Update();
  EXPECT_EQ(kdis[lock::kOptionsPointer], lock::kDragging);
  EXPECT_EQ(kdis[lock::kOptionsFlung], 1) << "moving 10 a frame flings by 20";
  h.host.ReleaseMouse(0, 40, 290);
  const int target = ZEMA_MenuPos[menupos::kOptionsScrollTarget];
  h.Update(30);
  EXPECT_LT(ZEMA_MenuPos[menupos::kOptionsScrollTarget], target) << "the fling carries the list on";
  const int settled = ZEMA_MenuPos[menupos::kOptionsScrollTarget];
  h.Update(5);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsScrollTarget], settled) << "the fling has died out";
  Tap(key::kDown);
  EXPECT_EQ(kdis[lock::kOptionsFlung], 0);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], 6);
}

// Up and down stop at the first and last rows.
TEST_F(OptionsScreen, UpAndDownStopAtTheEnds) {
  ShowRowAt(0, 300);
  Tap(key::kUp);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], 0);
  for (int i = 0; i < 9; ++i) Tap(key::kDown);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], 7);
}

// Button 3 or pause leaves and keeps the selection; "Back" leaves and
// returns the selection to itself; clicking "Back" once selected leaves too.
TEST_F(OptionsScreen, LeavingTheScreen) {
  struct Row {
    const char* how;
    int key;     // 0: a click on the row instead
    int row;
    int rowAfter;
  };
  for (const Row& r : {Row{"button 3", kButton3Key, 5, 5}, Row{"pause", key::kEscape, 3, 3},
                       Row{"Back", key::kSpace, 0, 0}, Row{"click on Back", 0, 0, 0}}) {
    SCOPED_TRACE(r.how);
    ZEMA_OptCred = overlay::kOptions;
    ShowRowAt(r.row, 300);
    h.Update();
    kdis[lock::kOptionsFlung] = 1;
    if (r.key != 0)
      h.host.PressKey(r.key);
    else
      h.host.PressMouse(0, 100, 300);
    h.Update();
    EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], r.rowAfter);
    EXPECT_EQ(kdis[lock::kMenu], 1) << "what lies under the screen is locked";
    EXPECT_EQ(mdis[lock::kPointerPress], 1);
    if (r.key != 0)
      h.host.ReleaseKey(r.key);
    else
      h.host.ReleaseMouse(0, 100, 300);
    h.Update();
  }
}

// A click on the "Back" row's strip that only selects it does not leave.
TEST_F(OptionsScreen, TheClickThatSelectsBackDoesNotLeave) {
  ShowRowAt(1, 300);
  h.Update();
  Click(400, static_cast<float>(RowY(0)));
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], 0);
  EXPECT_EQ(ZEMA_OptCred, overlay::kOptions);
}

// "Fullscreen [F11]" acts on a click once it is selected, as "Back" does, so
// the mouse alone reaches full screen: the selecting click does not flip,
// each later click flips once however long it is held. (Full screen changes
// the scale: the row is found in device pixels each time.)
TEST_F(OptionsScreen, AClickOnTheSelectedFullscreenRowFlipsIt) {
  ShowRowAt(0, 200);
  h.Update();
  const auto x = [] { return 400 * ZEMA_Scale; };
  const auto y = [] { return static_cast<float>(RowY(1)) * ZEMA_Scale; };
  Click(x(), y());
  EXPECT_EQ(ZEMA_MenuPos[menupos::kOptionsRow], 1);
  EXPECT_EQ(ZEMA_Fullscreen, 0) << "the click that selects does not flip";
  h.host.PressMouse(0, x(), y());
  h.Update(5);
  EXPECT_EQ(ZEMA_Fullscreen, 1) << "held: one flip";
  EXPECT_EQ(h.host.lastWindowFlags, 1);
  h.host.ReleaseMouse(0, x(), y());
  h.Update();
  Click(x(), y());
  EXPECT_EQ(ZEMA_Fullscreen, 0);
  EXPECT_EQ(h.host.lastWindowFlags, 6);
  EXPECT_EQ(ZEMA_OptCred, overlay::kOptions);
}

// --- The image button ----------------------------------------------------------------

// Slots outside 1..99 draw nothing; the hit box is a square of the frame
// width times the scale, edges inside.
TEST(Button, DrawsAndHitsItsSquare) {
  GameHarness h;
  h.FinishLoading();
  ZEMA_Scale = 1;
  struct Row {
    int image;
    float pointerX, pointerY;
    int hit;
    bool drawn;
  };
  // Image 90 frames are 128 wide: at scale 0.75 the box is 96 across, centred on (200, 200).
  for (const Row& r : {Row{90, 248, 200, 1, true}, Row{90, 249, 200, 0, true}, Row{90, 200, 152, 1, true},
                       Row{90, 200, 151, 0, true}, Row{0, 200, 200, 0, false}, Row{100, 200, 200, 0, false}}) {
    SCOPED_TRACE("image " + std::to_string(r.image) + ", pointer " + std::to_string(r.pointerX) + ", " +
                 std::to_string(r.pointerY));
    h.host.PressMouse(0, r.pointerX, r.pointerY);
    UpdateWorld();
    ResetDraw();
    SetSize(0.75f);
    Sprtup = 0;
    EXPECT_EQ(Button(r.image, 200, 200, 3), r.hit);
    EXPECT_EQ(Sprtup, r.drawn ? 1 : 0);
    h.host.ReleaseMouse(0, r.pointerX, r.pointerY);
  }
}

// --- Allocation ---------------------------------------------------------------------

// After a first frame, a frame of the in-game overlay, the pause menu or the
// options screen allocates nothing, with keys and the pointer at work.
TEST(MenuFrames, AllocateNothing) {
  PlayFixture play;
  auto countFrames = [&](int frames, auto screen) {
    int total = 0;
    for (int i = 0; i < frames; ++i) {
      UpdateWorld();
      Sprtup = 0;
      alloccount::allocations = 0;
      alloccount::counting = true;
      screen();
      alloccount::counting = false;
      total += alloccount::allocations;
    }
    return total;
  };
  EXPECT_EQ(countFrames(30, [] { InGame(); }), 0) << "in play";
  play.host.PressKey(key::kEscape);
  EXPECT_EQ(countFrames(5, [] { InGame(); }), 0) << "pausing";
  play.host.ReleaseKey(key::kEscape);
  ASSERT_EQ(ZEMA_Paused, 1);
  Toy::F(pausetoy::kRally) = 120;  // marks to draw
  play.host.PressKey(key::kDown);
  play.host.PressMouse(0, 300, 500);
  EXPECT_EQ(countFrames(60, [] { InGame(); }), 0) << "the pause menu";
  play.host.ReleaseKey(key::kDown);
  play.host.ReleaseMouse(0, 300, 500);
  ZEMA_OptCred = overlay::kOptions;
  EXPECT_EQ(countFrames(30, [] { Options(0); }), 0) << "the options screen";
  play.host.PressKey(key::kRight);
  play.host.PressMouse(0, 40, 300);
  EXPECT_EQ(countFrames(30, [] { Options(1); }), 0) << "the options screen with a key and a drag";
  ASSERT_EQ(ZEMA_OptCred, overlay::kOptions);
}

}  // namespace
