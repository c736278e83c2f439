// Scores: Gimme, filing a finished game in the local tables, the end-of-game
// banner (its frames, words and events), the in-game score panel and the
// menu's scoreboard, read from the framework's tables and the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/support/headless_game.h"
#include "zema/draw.h"
#include "zema/globals.h"
#include "zema/scores.h"
#include "zema/tables.h"

using namespace zema;

namespace {

// One draw record of the list being recorded.
struct Drawn {
  // Points at the first float of one record inside ZEMA_Draw; the record is not owned and is only
  // meaningful until the draw list is refilled, which is why every test resets Sprtup before the
  // call it inspects.
  const float* f;
  // Every field of a record is a float, so the kind and the slot are truncated back to int here.
  int Kind() const { return static_cast<int>(f[rec::kKind]); }
  int Slot() const { return static_cast<int>(f[rec::kSlot]); }
  float V(int k) const { return f[rec::kV1 + k]; }
  float X() const { return V(0); }
  float Y() const { return V(1); }
  // For an image record the third value is the frame, which TextAt turns back into a character.
  int Frame() const { return static_cast<int>(V(2)); }
  // Takes an absolute field index such as style::kSizeX or style::kAlpha, not an offset from kV1.
  float Style(int field) const { return f[field]; }
};

// Walks only the first Sprtup records, so stale records past the current count are never seen; a
// kind of 0 keeps every record.
std::vector<Drawn> Recorded(int kind = 0) {
  std::vector<Drawn> out;
  for (int i = 0; i < Sprtup; ++i) {
    // Record i starts i * rec::kStride floats into the shared draw buffer.
    Drawn d{ZEMA_Draw + i * rec::kStride};
    if (kind == 0 || d.Kind() == kind) out.push_back(d);
  }
  return out;
}

// A line of text as drawn: its glyphs (spaces are not drawn) and the first
// glyph's record.
struct Line {
  // Built from frames as frame + 32, so font frame 33 stands for 'A' (65).
  std::u16string glyphs;
  // Kept in the same order as glyphs, so records[0] is the glyph at glyphs[0].
  std::vector<Drawn> records;
};

// The glyphs drawn on baseline y with x inside [x0, x1].
Line TextAt(float y, float x0, float x1) {
  // Glyphs come out in draw order, which for a line drawn left to right is reading order.
  Line line;
  for (const Drawn& d : Recorded(rec::kImage)) {
    // The 0.01 tolerance absorbs float rounding in positions computed from scales and sines; x0
    // and x1 both count as inside.
    if (d.Slot() != slot::kFont || std::fabs(d.Y() - y) > 0.01f || d.X() < x0 || d.X() > x1) continue;
    line.glyphs += static_cast<char16_t>(d.Frame() + 32);
    line.records.push_back(d);
  }
  return line;
}

// Gathers every font glyph of the list regardless of position, for checks that some text appears
// nowhere.
std::u16string AllGlyphs() {
  std::u16string all;
  for (const Drawn& d : Recorded(rec::kImage)) {
    if (d.Slot() == slot::kFont) all += static_cast<char16_t>(d.Frame() + 32);
  }
  return all;
}

// Truncates each UTF-16 unit to a char, which is exact for the ASCII glyphs these tests compare.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class ScoresTest : public testing::Test {
 protected:
  // Each test starts from the framework's start-up tables with an empty draw list, then gives the
  // font and icon slots the sizes the layout code reads.
  void SetUp() override {
    InitGlobals();
    ZEMA_Font = slot::kFont;  // glyphs are recorded; no image is needed for that
    ZEMA_ImgD[slot::kFont] = 128;
    ZEMA_ImgD[slot::kIcons] = 16;
    Sprtup = 0;
  }
  // Resets the shared globals again so nothing from this test leaks into the next.
  void TearDown() override { InitGlobals(); }
  HeadlessGame host;  // the clock behind Millisecs
};

// [SECTION] Gimme

TEST_F(ScoresTest, GimmeThrowsAYellowPopupIntoTheNextRingSlotAndScores) {
  // The next Gimme advances the ring pointer first and writes into the slot it lands on.
  ZEMA_Partto = particle::kCount - 1;  // the ring wraps to slot 0
  part[particle::kRotation] = 77;      // leftovers of an older particle are overwritten
  part[particle::kSpin] = 3;
  part[particle::kVelY] = -2;
  // The score 150 goes to player 1 and the popup goes at (120, 80).
  Gimme(150, 120, 80, 1);
  EXPECT_EQ(ZEMA_Partto, 0);
  // The whole particle::kStride record is compared, so any stale field left over from the older
  // particle fails the check.
  const float expected[particle::kStride] = {particle::kNumber, 120, 80, 0, 0, 0, 0, 1, 150, 3};
  for (int f = 0; f < particle::kStride; ++f) EXPECT_EQ(part[f], expected[f]) << "field " << f;
  EXPECT_EQ(Player(1)[player::kScore], 150);
  EXPECT_EQ(Player(1)[player::kScoreEvents], 1);

  // Advances the ring from 0 to 1; the score accumulates to 150 + 5 = 155 and the event count to
  // 2.
  Gimme(5, 10, 10, 1);
  EXPECT_EQ(ZEMA_Partto, 1);
  EXPECT_EQ(Player(1)[player::kScore], 155);
  EXPECT_EQ(Player(1)[player::kScoreEvents], 2);
}

TEST_F(ScoresTest, GimmeWithoutAPositionScoresWithoutAPopup) {
  // kNoPopup in the x position suppresses the particle, so the ring pointer stays at 0 and the
  // cleared floats stay zero, yet the score still counts.
  Gimme(40, kNoPopup, 0, 2);
  EXPECT_EQ(ZEMA_Partto, 0);
  for (int f = 0; f < particle::kClearedFloats; ++f) ASSERT_EQ(part[f], 0) << "float " << f;
  EXPECT_EQ(Player(2)[player::kScore], 40);
  EXPECT_EQ(Player(2)[player::kScoreEvents], 1);
}

TEST_F(ScoresTest, GimmeScoresOnlyPlayersOneToSeven) {
  // Players 0, 8 and -1 are out of range and must change nothing, while 1 and 7 each receive 10.
  for (int p : {0, 1, 7, 8, -1}) Gimme(10, kNoPopup, 0, p);
  for (int p = 1; p <= 8; ++p) {
    const float want = p == 1 || p == 7 ? 10.0f : 0.0f;
    // Reads plr directly rather than through Player, so player 8's block is checked without
    // calling Player with it.
    EXPECT_EQ(plr[(p - 1) * player::kStride + player::kScore], want) << "player " << p;
    // One event per accepted call: 10 / 10 = 1 for players 1 and 7, and 0 elsewhere.
    EXPECT_EQ(plr[(p - 1) * player::kStride + player::kScoreEvents], want / 10) << "player " << p;
  }
}

// [SECTION] Recording a finished game

struct RecordCase {
  const char* name;
  // The type's top five scores and their event counts before the game; the events array is
  // rearranged together with the scores.
  int top[5], events[5];
  float score, scoreEvents;
  // The 0-based place the game takes, or -1 when it enters no place.
  int rank;
  // The expected tables afterwards; the fifth entry falls off whenever a new score enters.
  int topAfter[5], eventsAfter[5];
};

TEST_F(ScoresTest, AFinishedGameEntersTheTopFiveBelowEqualScores) {
  // In the first case a 300 equal to the third place goes below it, into place 3, pushing 200 down
  // and dropping 100. In the truncated case 450.9 and 3.7 are filed as 450 and 3.
  const RecordCase cases[] = {
      {"between, below the equal score", {500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 300, 9, 3,
       {500, 400, 300, 300, 200}, {5, 4, 3, 9, 2}},
      {"equal to the fifth", {500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 100, 9, -1,
       {500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}},
      {"new best", {500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 600, 7, 0,
       {600, 500, 400, 300, 200}, {7, 5, 4, 3, 2}},
      {"fifth place", {500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 150, 6, 4,
       {500, 400, 300, 200, 150}, {5, 4, 3, 2, 6}},
      {"zero into an empty table", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, -1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"first into an empty table", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 5, 1, 0, {5, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
      {"truncated", {500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 450.9f, 3.7f, 1,
       {500, 450, 400, 300, 200}, {5, 3, 4, 3, 2}},
  };
  const int type = difficulty::kNormal;
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from cleared tables, so the other-blocks check below only sees what this
    // case wrote.
    InitGlobals();
    ZEMA_GameType = type;
    ZEMA_Set[set::kGamesPlayed] = 1;  // the 2nd game: only a new best asks to submit
    // Points at this type's block inside ZEMA_Score, with the top, events and last five lists at
    // the score:: offsets.
    int* entries = ScoreEntries(type);
    for (int k = 0; k < 5; ++k) {
      entries[score::kTop + k] = c.top[k];
      entries[score::kEvents + k] = c.events[k];
      // Seeds the last-five list with 11, 22, 33, 44, 55, so the shift caused by the new game is
      // visible.
      entries[score::kLast + k] = 11 * (k + 1);
    }
    Player(1)[player::kScore] = c.score;
    Player(1)[player::kScoreEvents] = c.scoreEvents;

    const RecordResult result = RecordGame();
    EXPECT_EQ(result.rank, c.rank);
    // With one game already played, only a new best (rank 0) asks to submit.
    EXPECT_EQ(result.submit, c.rank == 0);
    EXPECT_EQ(ZEMA_LastRank, c.rank);
    EXPECT_EQ(ZEMA_LastPlay, type);
    EXPECT_EQ(ZEMA_Set[set::kGamesPlayed], 2);
    // The new score, truncated, goes to the front of the last five, the older ones shift down and
    // 55 is dropped.
    const int lastAfter[5] = {static_cast<int>(c.score), 11, 22, 33, 44};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(entries[score::kTop + k], c.topAfter[k]) << "top " << k;
      EXPECT_EQ(entries[score::kEvents + k], c.eventsAfter[k]) << "events " << k;
      EXPECT_EQ(entries[score::kLast + k], lastAfter[k]) << "last " << k;
    }
    // Only this game type's block changed.
    for (int i = 0; i < kScoreSize; ++i) {
      // Skips the half-open range from this type's first entry to the next type's first entry;
      // everything else must still hold its start-up zero.
      if (i >= ScoreIndex(type, 0) && i < ScoreIndex(type + 1, 0)) continue;
      ASSERT_EQ(ZEMA_Score[i], 0) << "entry " << i;
    }
  }
}

TEST_F(ScoresTest, TheFirstSixthAndEleventhGameAndEveryNewBestAskToSubmit) {
  ZEMA_GameType = difficulty::kEasy;
  struct Game {
    int score;
    bool submit;
  } games[] = {
      {100, true},   // 1st (also a first place)
      {50, false},   // 2nd
      {60, false},   // 3rd
      {200, true},   // 4th: new best
      {10, false},   // 5th
      {20, true},    // 6th
      {30, false},   // 7th
      {40, false},   // 8th
      {70, false},   // 9th
      {80, false},   // 10th
      {90, true},    // 11th
      {300, true},   // 12th: new best
  };
  int n = 0;
  // The games are played in order against one table, so each result depends on every game before
  // it.
  for (const Game& g : games) {
    ++n;
    Player(1)[player::kScore] = static_cast<float>(g.score);
    EXPECT_EQ(RecordGame().submit, g.submit) << "game " << n;
    // The played counter rises by one on every RecordGame call, including calls whose score enters
    // no place.
    EXPECT_EQ(ZEMA_Set[set::kGamesPlayed], n);
  }
  const int* entries = ScoreEntries(difficulty::kEasy);
  // The last five lists the most recent scores newest first: games 12, 11, 10, 9 and 8 scored 300,
  // 90, 80, 70 and 40.
  const int top[5] = {300, 200, 100, 90, 80}, last[5] = {300, 90, 80, 70, 40};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(entries[score::kTop + k], top[k]) << k;
    EXPECT_EQ(entries[score::kLast + k], last[k]) << k;
  }
}

TEST_F(ScoresTest, AGameOfNoKnownTypeIsCountedButFiledNowhere) {
  // Type 0 has no block, so the game counts toward games played, returns rank -1 and writes no
  // score entry.
  ZEMA_GameType = 0;
  Player(1)[player::kScore] = 500;
  EXPECT_EQ(RecordGame().rank, -1);
  EXPECT_EQ(ZEMA_Set[set::kGamesPlayed], 1);
  for (int i = 0; i < kScoreSize; ++i) ASSERT_EQ(ZEMA_Score[i], 0) << "entry " << i;
}

// [SECTION] The end-of-game banner

// An audio device that notes what the banner asks of it.
class AudioRecorder : public gxtkAudio {
 public:
  // Each override notes the request and then forwards it, so the device still behaves as the base
  // device would.
  int PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags) override {
    played.push_back({sample.get(), channel});
    return gxtkAudio::PlaySample(sample, channel, flags);
  }
  int SetRate(int channel, float rate) override {
    rates.push_back(rate);
    return gxtkAudio::SetRate(channel, rate);
  }
  int SetVolume(int channel, float volume) override {
    volumes.push_back(volume);
    return gxtkAudio::SetVolume(channel, volume);
  }
  int SetPan(int channel, float pan) override {
    pans.push_back(pan);
    return gxtkAudio::SetPan(channel, pan);
  }
  int StopMusic() override {
    ++musicStops;
    return gxtkAudio::StopMusic();
  }
  struct Play {
    // The sample is compared by identity against the one installed in the effects table.
    const gxtkSample* sample;
    int channel;
  };
  std::vector<Play> played;
  std::vector<float> rates, volumes, pans;
  int musicStops = 0;
};

TEST_F(ScoresTest, TheBannerStopsTheTunePlaysTheStingReturnsToTheMenuAndEnds) {
  AudioRecorder audio;
  // Installs the recorder for the banner; the test puts back nullptr at the end so no stack object
  // stays installed.
  SetAudioDevice(&audio);
  auto sting = std::make_shared<gxtkSample>();
  // The only sample loaded, so any sound the banner plays must be this one.
  ZEMA_SFX[96] = std::make_shared<Sound>(sting);
  ZEMA_Set[set::kEffectVolume] = 10;
  ZEMA_MusicPlaying = 1;
  ZEMA_GameMode = gamemode::kPlaying;

  // Starts the banner by setting its frame counter to 1.
  EndGame(endreason::kQuit);
  ASSERT_EQ(ZEMA_EndofGame, 1);
  int stopFrame = 0, stingFrame = 0, menuFrame = 0, idleFrame = 0;
  // Capped at 200 calls, so a banner that never finishes fails the expectations instead of hanging
  // the test.
  for (int call = 1; call <= 200 && idleFrame == 0; ++call) {
    Sprtup = 0;
    GameOver();
    const int n = call + 1;  // the counter started at 1
    if (audio.musicStops > 0 && stopFrame == 0) stopFrame = n;
    if (!audio.played.empty() && stingFrame == 0) stingFrame = n;
    if (ZEMA_GameMode == gamemode::kReturning && menuFrame == 0) menuFrame = n;
    if (ZEMA_EndofGame == 0) idleFrame = n;
    if (n == 100) ZEMA_GameMode = gamemode::kMenu;  // the shell has gone back to the menu meanwhile
  }
  // The tune stops on frame 60, the sting plays on frame 70, the mode turns to returning on frame
  // 90, and the counter is back at 0 after frame 160.
  EXPECT_EQ(stopFrame, 60);
  EXPECT_EQ(ZEMA_MusicPlaying, 0);
  EXPECT_EQ(audio.musicStops, 1);
  EXPECT_EQ(stingFrame, 70);
  ASSERT_EQ(audio.played.size(), 1u);
  EXPECT_EQ(audio.played[0].sample, sting.get());
  EXPECT_EQ(audio.rates, std::vector<float>{1.0f});
  ASSERT_EQ(audio.volumes.size(), 1u);
  EXPECT_NEAR(audio.volumes[0], 0.99f, 1e-6);  // volume 1, held below 1 by the effects path
  EXPECT_EQ(audio.pans, std::vector<float>{0.0f});
  EXPECT_EQ(menuFrame, 90);
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);  // set once, not held at 1 afterwards
  EXPECT_EQ(idleFrame, 161);
  // The reason is cleared when the banner finishes, so the next EndGame's reason is taken.
  EXPECT_EQ(ZEMA_EndReason, 0);

  // Idle again: nothing more happens until the next EndGame.
  EndGame(endreason::kCuddled);
  EXPECT_EQ(ZEMA_EndofGame, 1);
  EXPECT_EQ(ZEMA_EndReason, endreason::kCuddled);
  // Drops the sample from the global effects table so it does not outlive this test.
  ZEMA_SFX[96].reset();
  SetAudioDevice(nullptr);
}

TEST_F(ScoresTest, TheFirstEndReasonWins) {
  // While the banner runs, a second EndGame leaves the reason as it was.
  EndGame(endreason::kOutOfTime);
  EndGame(endreason::kLevelComplete);
  EXPECT_EQ(ZEMA_EndReason, endreason::kOutOfTime);
  ZEMA_EndofGame = 50;  // words at rest
  GameOver();
  EXPECT_EQ(Narrow(TextAt(264, 0, 800).glyphs), "OutOf");  // spaces are not drawn
  EXPECT_EQ(Narrow(TextAt(336, 0, 800).glyphs), "Time");
}

// Reasons 0 to 5 each have their own pair of words, and 6 and -2, outside that range, fall back to
// the game-over words.
TEST_F(ScoresTest, EveryReasonHasItsTwoWords) {
  const struct {
    int reason;
    const char *first, *second;
  } cases[] = {{0, "Game", "Over"},  {1, "Level", "Complete"}, {2, "Quit", "Game"}, {3, "YouGot", "Cuddled"},
               {4, "OutOf", "Time"}, {5, "!Well", "Done!"},    {6, "Game", "Over"}, {-2, "Game", "Over"}};
  for (const auto& c : cases) {
    // GameOver advances the counter before drawing, so 60 here draws frame 61, with the words at
    // rest.
    ZEMA_EndofGame = 60;
    ZEMA_EndReason = c.reason;
    Sprtup = 0;
    GameOver();
    EXPECT_EQ(Narrow(TextAt(264, 0, 800).glyphs), c.first) << "reason " << c.reason;
    EXPECT_EQ(Narrow(TextAt(336, 0, 800).glyphs), c.second) << "reason " << c.reason;
  }
}

// Where the words stand: frame n sets b = (t - 40) * 32, capped at 0; the
// first word at h/2 - b - 36, the second at h/2 + b + 36. "Game" at scale 2
// centred on 0.35 w = 280 measures 180 (space, "G", "a", "m"), so its "G"
// stands at 280 - 90 + 48.
TEST_F(ScoresTest, TheWordsFlyInRestAndFlyOut) {
  const struct {
    int frame;  // the counter after the call
    float firstY, secondY;
  } cases[] = {
      {38, 300 + 96 - 36, 300 - 96 + 36},   // t 37: b -96
      {41, 264, 336},                       // t 40: at rest
      {100, 264, 336},
      {120, 264, 336},                      // t 40 on the way out
      {122, 300 + 64 - 36, 300 - 64 + 36},  // t 38: b -64
  };
  for (const auto& c : cases) {
    // GameOver advances the counter before drawing, so starting one below makes the call draw
    // c.frame.
    ZEMA_EndofGame = c.frame - 1;
    ZEMA_EndReason = endreason::kGameOver;
    Sprtup = 0;
    GameOver();
    Line first = TextAt(c.firstY, 0, 800), second = TextAt(c.secondY, 0, 800);
    EXPECT_EQ(Narrow(first.glyphs), "Game") << "frame " << c.frame;
    EXPECT_EQ(Narrow(second.glyphs), "Over") << "frame " << c.frame;
    ASSERT_FALSE(first.records.empty());
    // The x position is the same on every frame, so the words move only vertically.
    EXPECT_FLOAT_EQ(first.records[0].X(), 280 - 90 + 48) << "frame " << c.frame;
    EXPECT_FLOAT_EQ(first.records[0].Style(style::kSizeX), 2);
    EXPECT_FLOAT_EQ(first.records[0].Style(style::kAlpha), 1);
  }
  // Frame 1 has both words far off screen: none of their glyphs is recorded.
  ZEMA_EndofGame = 0;
  Sprtup = 0;
  GameOver();
  EXPECT_EQ(AllGlyphs(), u"");
}

TEST_F(ScoresTest, ATallScreenSetsTheWordsSmallerAndCloserToTheMiddle) {
  jscrw = 600;
  jscrh = 800;
  ZEMA_Orientation = 1;
  // Draws frame 60, with the words at rest 36 above and below the middle, 400.
  ZEMA_EndofGame = 59;
  GameOver();
  Line first = TextAt(400 - 36, 0, 600);
  ASSERT_EQ(Narrow(first.glyphs), "Game");
  // Width at 1.5: 36 + 33 + 33 + 33 = 135, truncated at every step.
  EXPECT_FLOAT_EQ(first.records[0].X(), 240 - 67.5f + 36);
  EXPECT_FLOAT_EQ(first.records[0].Style(style::kSizeX), 1.5f);
  EXPECT_EQ(Narrow(TextAt(400 + 36, 0, 600).glyphs), "Over");
}

// The curtain's two triangles: c = min(2b + 320, 0) slides them in.
TEST_F(ScoresTest, TheCurtainSlidesInFromBothSides) {
  const struct {
    int frame;
    float c;
  } cases[] = {{20, -1024}, {30, -384}, {36, 0}, {100, 0}, {130, -320}, {160, -2240}};
  for (const auto& k : cases) {
    ZEMA_EndofGame = k.frame - 1;
    Sprtup = 0;
    GameOver();
    auto triangles = Recorded(rec::kTriangle);
    ASSERT_EQ(triangles.size(), 2u) << "frame " << k.frame;
    // Both triangles reach past the 800 by 600 screen on every side, by 124 to 132, so their edges
    // stay off screen.
    const float w = 800, h = 600, c = k.c, e = c - 124, d = -c - 128;
    // Vertices as x, y pairs: the first triangle covers the lower left and the second the upper
    // right, and both move toward the centre as c rises to 0.
    const float first[6] = {e, -128, c + w + 132, h + 128, e, h + 128};
    const float second[6] = {d, -128, w + 132 - c, -128, w + 132 - c, h + 128};
    for (int v = 0; v < 6; ++v) {
      EXPECT_FLOAT_EQ(triangles[0].V(v), first[v]) << "frame " << k.frame << " value " << v;
      EXPECT_FLOAT_EQ(triangles[1].V(v), second[v]) << "frame " << k.frame << " value " << v;
    }
    // The two halves differ only in green, 50 against 25.
    EXPECT_FLOAT_EQ(triangles[0].Style(style::kGreen), 50);
    EXPECT_FLOAT_EQ(triangles[1].Style(style::kGreen), 25);
    for (const Drawn& t : triangles) {
      EXPECT_FLOAT_EQ(t.Style(style::kRed), 50);
      EXPECT_FLOAT_EQ(t.Style(style::kBlue), 0);
      EXPECT_FLOAT_EQ(t.Style(style::kAlpha), 0.75f);
      EXPECT_FLOAT_EQ(t.Style(style::kRotation), 45);
    }
  }
}

// [SECTION] The in-game score panel

TEST_F(ScoresTest, TheShownScoreEasesTowardTheScoreAndSnapsWhenClose) {
  float* p1 = Player(1);
  p1[player::kScore] = 600;
  // Draws one frame of the panel for player 1 only.
  ShowScores(1, 1, 0, 0, 0, 0);
  // The first frame moves the shown score from 0 by a sixth of the gap: 0 + 600 / 6 = 100.
  EXPECT_FLOAT_EQ(p1[player::kShownScore], 100);
  EXPECT_EQ(Narrow(TextAt(16, 300, 500).glyphs), "100");
  Drawn digit = TextAt(16, 300, 500).records[0];
  EXPECT_FLOAT_EQ(digit.Style(style::kRed), 100);
  EXPECT_FLOAT_EQ(digit.Style(style::kGreen), 255);
  EXPECT_FLOAT_EQ(digit.Style(style::kAlpha), 0.75f);
  EXPECT_FLOAT_EQ(digit.Style(style::kSizeX), 0.75f);

  // Repeats the panel's easing in the test: each frame removes a sixth of the remaining gap.
  float d = 100;
  int frames = 1;
  while (p1[player::kShownScore] != 600 && frames < 100) {
    d -= (d - 600) / 6;
    Sprtup = 0;
    ShowScores(1, 1, 0, 0, 0, 0);
    ++frames;
    // Compared only while the gap is 1 or more, because below that the panel sets the shown score
    // to the score itself.
    if (std::fabs(d - 600) >= 1) {
      ASSERT_FLOAT_EQ(p1[player::kShownScore], d) << "frame " << frames;
    }
  }
  EXPECT_EQ(p1[player::kShownScore], 600);
  // Easing from 100 leaves a gap of 500 * (5/6)^n, which first falls below 1 after about 35
  // frames.
  EXPECT_GT(frames, 30);  // about 35 frames to come within 1 of 600
  EXPECT_LT(frames, 40);

  // Falling scores ease down the same way.
  p1[player::kScore] = 0;
  Sprtup = 0;
  ShowScores(1, 1, 0, 0, 0, 0);
  // Easing works the same way downward: 600 - 600 / 6 = 500.
  EXPECT_FLOAT_EQ(p1[player::kShownScore], 500);
}

TEST_F(ScoresTest, OneHeartPerLifeUpToThree) {
  const struct {
    float lives;
    std::vector<float> xs;
  } cases[] = {{0, {}}, {1, {384}}, {2, {384, 400}}, {3, {384, 400, 416}}, {5, {384, 400, 416}},
               {2.9f, {384, 400}}, {-1, {}}};
  for (const auto& c : cases) {
    Player(1)[player::kLives] = c.lives;
    Sprtup = 0;
    ShowScores(1, 1, 0, 0, 0, 0);
    std::vector<float> xs;
    for (const Drawn& d : Recorded(rec::kImage)) {
      if (d.Slot() != slot::kIcons) continue;
      // Every heart is frame 8 of the icon slot at y 36, scale 0.15 and alpha 0.75.
      EXPECT_EQ(d.Frame(), 8);
      EXPECT_FLOAT_EQ(d.Y(), 36);
      EXPECT_FLOAT_EQ(d.Style(style::kSizeX), 0.15f);
      EXPECT_FLOAT_EQ(d.Style(style::kAlpha), 0.75f);
      xs.push_back(d.X());
    }
    EXPECT_EQ(xs, c.xs) << "lives " << c.lives;
  }
  // Mode 0 shows no lives.
  Sprtup = 0;
  // A first argument of 0 selects mode 0.
  ShowScores(0, 0, 0, 0, 0, 0);
  for (const Drawn& d : Recorded(rec::kImage)) EXPECT_NE(d.Slot(), slot::kIcons);
}

// A current score v against an online top five of 900, 800, 0, 0, 0 and a
// local top five of 900, 800, 0, 0, 0.
TEST_F(ScoresTest, TheScoreToBeatIsTheLowestPlaceNotBelowTheScore) {
  const int type = difficulty::kHard;
  ZEMA_GameType = type;
  // Places 3 to 5 of both tables stay 0 from InitGlobals; places that hold 0 are passed over, so a
  // score of 0 still aims at 800.
  ZEMA_OnScore[ScoreIndex(type, 0)] = 900;
  ZEMA_OnScore[ScoreIndex(type, 1)] = 800;
  ZEMA_OnName[ScoreIndex(type, 0)] = u"ANN";
  ZEMA_OnName[ScoreIndex(type, 1)] = u"BOB";
  ScoreEntries(type)[0] = 900;
  ScoreEntries(type)[1] = 800;
  const struct {
    float score;
    const char *shown, *name, *label;
    bool beaten;
  } cases[] = {
      {850, "900", "ANN", "1st", false},
      {750, "800", "BOB", "2nd", false},
      {800, "800", "BOB", "2nd", false},  // equal still counts as to beat
      {950, "900", "ANN", "1st", true},
      {0, "800", "BOB", "2nd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    // Setting the shown score as well keeps the easing from changing the score under test.
    Player(1)[player::kScore] = Player(1)[player::kShownScore] = c.score;
    Sprtup = 0;
    ShowScores(1, 1, 0, 0, 0, 0);
    // The online target is centred 128 left of the middle and the local target 128 right of it.
    for (float x : {400.0f - 128, 400.0f + 128}) {
      Line shown = TextAt(24, x - 100, x + 100);
      ASSERT_EQ(Narrow(shown.glyphs), c.shown) << "at " << x;
      const Drawn& g = shown.records[0];
      EXPECT_FLOAT_EQ(g.Style(style::kSizeX), 0.35f);
      // A target the score already beats is drawn in blue (100, 180, 255), and any other target in
      // yellow (255, 255, 100).
      EXPECT_FLOAT_EQ(g.Style(style::kRed), c.beaten ? 100 : 255) << "at " << x;
      EXPECT_FLOAT_EQ(g.Style(style::kGreen), c.beaten ? 180 : 255) << "at " << x;
      EXPECT_FLOAT_EQ(g.Style(style::kBlue), c.beaten ? 255 : 100) << "at " << x;
    }
    // The online holder's name stands on the left and the local place label on the right, both on
    // the row at y 8.
    Line name = TextAt(8, 400 - 228, 400 - 28), label = TextAt(8, 400 + 28, 400 + 228);
    EXPECT_EQ(Narrow(name.glyphs), c.name);
    EXPECT_EQ(Narrow(label.glyphs), c.label);
    ASSERT_FALSE(name.records.empty());
    EXPECT_FLOAT_EQ(name.records[0].Style(style::kGreen), 180);
    EXPECT_FLOAT_EQ(name.records[0].Style(style::kAlpha), 0.75f);
  }
}

TEST_F(ScoresTest, WithoutAnOnlineTableOnlyTheLocalScoreToBeatShows) {
  ZEMA_GameType = difficulty::kEasy;
  Player(1)[player::kScore] = Player(1)[player::kShownScore] = 0;
  ShowScores(1, 1, 0, 0, 0, 0);
  // No online scores were set, so the left side draws nothing on either row.
  EXPECT_EQ(Narrow(TextAt(24, 172, 372).glyphs), "");
  EXPECT_EQ(Narrow(TextAt(8, 172, 372).glyphs), "");
  Line local = TextAt(24, 428, 628);
  ASSERT_EQ(Narrow(local.glyphs), "0");  // an empty table: place 1, shown as beaten
  EXPECT_FLOAT_EQ(local.records[0].Style(style::kRed), 100);
  EXPECT_EQ(Narrow(TextAt(8, 428, 628).glyphs), "1st");
}

TEST_F(ScoresTest, MoreColumnsShowEachPlayerSmallerAndNoScoresToBeat) {
  ZEMA_GameType = difficulty::kEasy;
  ScoreEntries(difficulty::kEasy)[0] = 900;
  for (int p = 1; p <= 3; ++p) Player(p)[player::kScore] = Player(p)[player::kShownScore] = 100.0f * p;
  // These flags spread two players over two columns centred at 200 and 600 at scale 0.75, and draw
  // no row at y 24.
  ShowScores(0, 0, 1, 0, 0, 0);  // two columns
  EXPECT_EQ(Narrow(TextAt(16, 100, 300).glyphs), "100");
  EXPECT_EQ(Narrow(TextAt(16, 500, 700).glyphs), "200");
  EXPECT_FLOAT_EQ(TextAt(16, 100, 300).records[0].Style(style::kSizeX), 0.75f);
  EXPECT_EQ(Narrow(TextAt(24, 0, 800).glyphs), "");
  Sprtup = 0;
  // These flags give three columns, centred at 133, 399 and 665, at scale 0.5.
  ShowScores(0, 0, 1, 0, 1, 0);  // three columns of 266
  EXPECT_EQ(Narrow(TextAt(16, 33, 233).glyphs), "100");
  EXPECT_EQ(Narrow(TextAt(16, 299, 499).glyphs), "200");
  EXPECT_EQ(Narrow(TextAt(16, 565, 765).glyphs), "300");
  EXPECT_FLOAT_EQ(TextAt(16, 33, 233).records[0].Style(style::kSizeX), 0.5f);
}

TEST_F(ScoresTest, ScreenshotModeHidesThePanel) {
  ZEMA_ScreenshotMode = 1;
  Player(1)[player::kScore] = 300;
  Player(1)[player::kLives] = 3;
  ShowScores(1, 1, 0, 0, 0, 0);
  // The panel draws nothing at all, neither scores nor hearts.
  EXPECT_EQ(Sprtup, 0);
}

// [SECTION] The menu's scoreboard

class ScoreboardTest : public ScoresTest {
 protected:
  void SetUp() override {
    ScoresTest::SetUp();
    ZEMA_MenuPos[menupos::kDifficultyRows] = 3;
    ZEMA_MenuPos[menupos::kDifficultyRow] = 1;  // game type 2
    // Seeds type 2's local block and the online scores 2000 down to 1600 for the names P1 to P5.
    int* entries = ScoreEntries(2);
    const int top[5] = {1000, 500, 250, 0, 0}, last[5] = {500, 1000, 250, 0, 100};
    for (int k = 0; k < 5; ++k) {
      entries[score::kTop + k] = top[k];
      entries[score::kLast + k] = last[k];
      ZEMA_OnScore[ScoreIndex(2, k)] = 2000 - 100 * k;
      ZEMA_OnName[ScoreIndex(2, k)] = u"P" + std::u16string(1, static_cast<char16_t>(u'1' + k));
    }
  }
  static constexpr float kX = 200, kY = 300;  // rows from 204
};

TEST_F(ScoreboardTest, TheLocalBoardShowsTheTopFiveAndTheLastFiveAsAGraph) {
  // The two trailing zeros leave both the local and the online board visible.
  Draw_Scoreboard(kX, kY, 0, 0);
  auto images = Recorded(rec::kImage);
  ASSERT_FALSE(images.empty());
  // The board's panel image is the first thing drawn, at the given x.
  EXPECT_EQ(images[0].Slot(), slot::kScoreboard);
  EXPECT_FLOAT_EQ(images[0].X(), kX);
  EXPECT_EQ(Narrow(TextAt(204, 0, 400).glyphs), "Top5");
  const char* rows[5] = {"1000", "500", "250", "0", "0"};
  // Score rows start 40 below the header row and stand 28 apart.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Narrow(TextAt(204 + 40 + 28 * i, 0, 400).glyphs), rows[i]) << "row " << i;

  std::vector<Drawn> stars;
  for (const Drawn& d : images) {
    if (d.Slot() == slot::kPartStars) stars.push_back(d);
  }
  ASSERT_EQ(stars.size(), 5u);
  // Each point of the last five rises by its score divided by 25 above 522: 500 gives 20, 1000
  // gives 40 and 100 gives 4.
  const float ys[5] = {600 - 78 - 20, 600 - 78 - 40, 600 - 78 - 10, 600 - 78, 600 - 78 - 4};
  const float reds[5] = {255, 255, 255, 25.5f, 25.5f}, greens[5] = {25.5f, 127.5f, 255, 255, 255};
  for (int i = 0; i < 5; ++i) {
    // The points stand 22 apart from kX - 100, each one turned 15 degrees more than the one
    // before.
    EXPECT_FLOAT_EQ(stars[i].X(), kX - 100 + 22 * i) << i;
    EXPECT_FLOAT_EQ(stars[i].Y(), ys[i]) << i;
    EXPECT_FLOAT_EQ(stars[i].Style(style::kRotation), 15.0f * i) << i;
    EXPECT_FLOAT_EQ(stars[i].Style(style::kRed), reds[i]) << i;
    EXPECT_FLOAT_EQ(stars[i].Style(style::kGreen), greens[i]) << i;
    EXPECT_FLOAT_EQ(stars[i].Style(style::kSizeX), 0.4f) << i;
  }
}

TEST_F(ScoreboardTest, ScoresAreRightAlignedInEightCharacters) {
  int* entries = ScoreEntries(2);
  // Nine digits do not fit into eight characters, and the leading one is dropped.
  entries[0] = 123456789;  // nine digits: the first is lost
  entries[1] = 7;
  entries[2] = -40;
  Draw_Scoreboard(kX, kY, 1, 0);
  EXPECT_EQ(Narrow(TextAt(244, 0, 400).glyphs), "23456789");
  // A negative score keeps its minus sign inside the eight characters.
  EXPECT_EQ(Narrow(TextAt(300, 0, 400).glyphs), "-40");
  // "       7" centred on x - 56 = 144 at scale 0.5: the leading space and
  // seven pad spaces of 12 measure 96, so the "7" stands at 144 - 48 + 96.
  const Line seven = TextAt(272, 0, 400);
  ASSERT_EQ(Narrow(seven.glyphs), "7");
  EXPECT_FLOAT_EQ(seven.records[0].X(), 192);
}

TEST_F(ScoreboardTest, NoOnlineBoardBeforeOneWasReceived) {
  Draw_Scoreboard(kX, kY, 0, 0);
  // Only the mirrored board would be drawn with a negative x scale.
  for (const Drawn& d : Recorded(rec::kImage)) EXPECT_GE(d.Style(style::kSizeX), 0) << "a mirrored image";
  EXPECT_EQ(Narrow(TextAt(204, 400, 800).glyphs), "");
  EXPECT_EQ(AllGlyphs().find(u"Online"), std::u16string::npos);
}

TEST_F(ScoreboardTest, TheOnlineBoardIsMirroredOnTheOtherSide) {
  // Marks an online table as received, which adds the mirrored board on the right.
  ZEMA_OnlineBoard = 1;
  Draw_Scoreboard(kX, kY, 0, 0);
  bool mirrored = false;
  for (const Drawn& d : Recorded(rec::kImage)) {
    // The mirror stands at 800 - kX and is flipped by an x scale of -1.
    if (d.Slot() == slot::kScoreboard && d.X() == 800 - kX) {
      mirrored = true;
      EXPECT_FLOAT_EQ(d.Style(style::kSizeX), -1);
      EXPECT_FLOAT_EQ(d.Style(style::kSizeY), 1);
    }
  }
  EXPECT_TRUE(mirrored);
  EXPECT_EQ(Narrow(TextAt(204, 400, 800).glyphs), "Online");
  for (int i = 0; i < 5; ++i) {
    // Online rows start 30 below the header row and stand 38 apart.
    const float r = 204 + 30 + 38 * i;
    const std::string name = "P" + std::string(1, static_cast<char>('1' + i));
    // Names start at w - x + 6 below their row top; scores are centred 16 lower.
    Line drawnName = TextAt(r + 22 * 0.45f, 600, 800);
    EXPECT_EQ(Narrow(drawnName.glyphs), name) << "place " << i;
    EXPECT_EQ(Narrow(TextAt(r + 16, 600, 800).glyphs), std::to_string(2000 - 100 * i)) << "place " << i;
  }
  // Hidden on request, and the local board with it.
  Sprtup = 0;
  // With both flags set, the whole scoreboard is hidden and nothing is recorded.
  Draw_Scoreboard(kX, kY, 1, 1);
  EXPECT_EQ(Sprtup, 0);
}

TEST_F(ScoreboardTest, ThePlaceJustWonWobbles) {
  host.AdvanceTime(0.5);  // 1500 ms: a wobble of (3 sin 500, -cos 333.3) degrees
  // 0.017453292 is pi / 180, which converts degrees to radians for sin and cos.
  const float dx = 3 * std::sin(500 * 0.017453292f), dy = -std::cos(1500 / 4.5f * 0.017453292f);
  // Requires a clear offset, so a row that did not wobble cannot pass as one that did.
  ASSERT_GT(std::fabs(dx), 1);
  ASSERT_GT(std::fabs(dy), 0.5f);
  ZEMA_LastPlay = 2;
  // Rank 1 of type 2 is the second local row, the 500.
  ZEMA_LastRank = 1;
  ZEMA_OnlineBoard = 1;
  ZEMA_OnScore[ScoreIndex(2, 3)] = 1000;  // equals the local best: wobbles too
  Draw_Scoreboard(kX, kY, 0, 0);
  EXPECT_EQ(Narrow(TextAt(244, 0, 400).glyphs), "1000");
  EXPECT_EQ(Narrow(TextAt(300, 0, 400).glyphs), "250");
  // The row just won is moved vertically by dy and horizontally by dx.
  Line won = TextAt(272 + dy, 0, 400);
  ASSERT_EQ(Narrow(won.glyphs), "500");
  const Line still = TextAt(300, 0, 400);
  // Both rows are right-aligned in eight characters, so their last glyphs share a column before
  // the wobble.
  EXPECT_NEAR(won.records.back().X() - dx, still.records.back().X(), 1e-3);
  EXPECT_EQ(Narrow(TextAt(204 + 30 + 38 * 3 + 16 + dy, 600, 800).glyphs), "1000");
  // Place 2 (1800) equals no local score and stays still.
  EXPECT_EQ(Narrow(TextAt(204 + 30 + 38 * 2 + 16, 600, 800).glyphs), "1800");

  // The same place of another game type does not wobble.
  ZEMA_LastPlay = 3;
  Sprtup = 0;
  Draw_Scoreboard(kX, kY, 1, 0);
  EXPECT_EQ(Narrow(TextAt(272, 0, 400).glyphs), "500");
}

TEST_F(ScoreboardTest, RowsNeedASelectedDifficulty) {
  // The menu has rows 0 to 2, so -1 and 3 select no type: only the header is drawn and no graph.
  for (int row : {-1, 3}) {
    ZEMA_MenuPos[menupos::kDifficultyRow] = row;
    Sprtup = 0;
    Draw_Scoreboard(kX, kY, 0, 0);
    EXPECT_EQ(Narrow(AllGlyphs()), "Top5") << "row " << row;
    for (const Drawn& d : Recorded(rec::kImage)) EXPECT_NE(d.Slot(), slot::kPartStars);
  }
}

TEST_F(ScoresTest, PostingToAPlatformServiceDoesNothing) {
  // Returns 0 and draws nothing.
  EXPECT_EQ(GC_PostScore(1, 500), 0);
  EXPECT_EQ(Sprtup, 0);
}

}  // namespace
