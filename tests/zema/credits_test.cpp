// The credits on the headless host: the list the game starts with, appending
// and inserting entries, the entry clock (normal and with a direction held),
// the rings popping in and out, the coming-up column, resuming where the
// screen was left, and leaving only on a fresh press.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/keycodes.h"
#include "tests/support/game_harness.h"
#include "tests/zema/alloc_counter.h"
#include "zema/controls.h"
#include "zema/credits.h"
#include "zema/globals.h"
#include "zema/tables.h"
#include "zema/world.h"  // UpdateWorld

using namespace zema;

namespace {

constexpr int kButton3Key = key::kA + ('C' - 'A');  // control 12
constexpr int kButton4Key = key::kA + ('V' - 'A');  // control 13
constexpr int kActionKey = key::kA + ('Z' - 'A');   // control 10
constexpr int kButton2Key = key::kA + ('X' - 'A');  // control 11

// The credits open over the main menu, nothing held, every lock released.
class CreditsScreen : public testing::Test {
 protected:
  void SetUp() override {
    h.FinishLoading();
    LockKeys();  // as the menu does when it opens a screen
    ZEMA_OptCred = overlay::kCredits;
    h.Update();
    ASSERT_EQ(ZEMA_OptCred, overlay::kCredits);
    ASSERT_EQ(kdis[lock::kCreditsLeave], 0);
  }
  // Shows entry k from the start of its clock.
  static void Show(int k) {
    ZEMA_CredTickB = 5 * k;
    ZEMA_CredTickA = -90;  // the next frame's clock is -89, an entry's first
  }
  // The text glyphs recorded at scale `size` and opacity `alpha`.
  int Glyphs(float size, float alpha) const {
    int n = 0;
    for (const DrawRecord& d : h.Published(rec::kImage))
      if (d.Slot() == ZEMA_Font && std::fabs(d.SizeX() - size) < 1e-4f && std::fabs(d.Alpha() - alpha) < 1e-4f) ++n;
    return n;
  }
  // The ring of image 91 frame f in the last frame (nullptr if none).
  const float* Ring(int frame) const {
    for (const DrawRecord& d : h.Published(rec::kImage))
      if (d.Slot() == slot::kCircle && d.Frame() == frame) return d.f;
    return nullptr;
  }
  GameHarness h;
};

std::vector<std::u16string> Entry(int k) {
  std::vector<std::u16string> out;
  for (int i = 0; i < 5; ++i) out.push_back(ZEMA_Cred[5 * k + i]);
  return out;
}

}  // namespace

// --- The list ---------------------------------------------------------------------

TEST(CreditList, TheGameStartsWithTheStandardEntriesAndOneEmptyEntry) {
  GameHarness h;
  ASSERT_EQ(ZEMA_Creds, 65) << "twelve standard entries and the empty one";
  EXPECT_EQ(Entry(3), (std::vector<std::u16string>{u"Font", u"", u"Cherry Bomb", u"by", u"satsuyako"}));
  EXPECT_EQ(Entry(0)[0], u"A game by");
  EXPECT_EQ(Entry(11)[4], u"Line Collision");
  EXPECT_EQ(Entry(12), std::vector<std::u16string>(5));
  for (int k = 0; k < 12; ++k) EXPECT_FALSE(Entry(k)[0].empty()) << "entry " << k << " has a title";
  EXPECT_EQ(ZEMA_CredTickA, 0);
  EXPECT_EQ(ZEMA_CredTickB, 0);
}

TEST(CreditList, AppendingAndInserting) {
  InitGlobals();
  AddCredit(u"one", u"a", u"b", u"c", u"d");
  AddCredit(u"two", u"", u"", u"", u"");
  AddCredit(u"first", u"1", u"2", u"3", u"4", 0);  // insert before everything
  ASSERT_EQ(ZEMA_Creds, 15);
  EXPECT_EQ(Entry(0), (std::vector<std::u16string>{u"first", u"1", u"2", u"3", u"4"}));
  EXPECT_EQ(Entry(1), (std::vector<std::u16string>{u"one", u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(Entry(2)[0], u"two");
  AddCredit(u"middle", u"", u"", u"", u"", 2);
  ASSERT_EQ(ZEMA_Creds, 20);
  EXPECT_EQ(Entry(1)[0], u"one");
  EXPECT_EQ(Entry(2)[0], u"middle");
  EXPECT_EQ(Entry(3)[0], u"two");
  EXPECT_TRUE(ZEMA_Cred[20].empty()) << "nothing written past the list";
  AddCredit(u"last", u"", u"", u"", u"", 3);  // at the end: the same as appending
  EXPECT_EQ(Entry(3)[0], u"last");
  EXPECT_EQ(Entry(4)[0], u"two");
  InitGlobals();
}

TEST(CreditList, AFullListKeepsWhatItHas) {
  InitGlobals();
  for (int k = 0; k < 210; ++k) AddCredit(u"t", u"", u"", u"", u"");
  EXPECT_EQ(ZEMA_Creds, 1020) << "204 entries fit in 1024 strings";
  InitGlobals();
}

// --- The clock ----------------------------------------------------------------------

// From the start every entry 0..11 shows in turn, 360 frames each (the very
// first starts mid-turn), then entry 0 again: the empty entry 12 never shows.
TEST_F(CreditsScreen, TheEntriesCycleThroughAllButTheEmptyOne) {
  ZEMA_CredTickA = 0;
  ZEMA_CredTickB = 0;
  std::vector<int> shown, frames;
  for (int i = 0; i < 12 * 360; ++i) {
    h.Update();
    ASSERT_EQ(ZEMA_OptCred, overlay::kCredits);
    if (shown.empty() || shown.back() != ZEMA_CredTickB) {
      shown.push_back(ZEMA_CredTickB);
      frames.push_back(0);
    }
    ++frames.back();
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 0}));
  EXPECT_EQ(frames[0], 270) << "the first entry starts at clock 1";
  for (size_t k = 1; k + 1 < frames.size(); ++k) EXPECT_EQ(frames[k], 360) << "entry " << shown[k];
}

TEST_F(CreditsScreen, AHeldDirectionRunsFiveTimesAsFast) {
  struct Case {
    int key;
  } cases[] = {{key::kUp}, {key::kDown}, {key::kLeft}, {key::kRight}, {key::kA + ('W' - 'A')}};
  for (const Case& c : cases) {
    Show(4);
    h.host.PressKey(c.key);
    int frames = 0;  // frames showing entry 4
    for (h.Update(); ZEMA_CredTickB == 20 && frames < 400; h.Update()) ++frames;
    EXPECT_EQ(frames, 72) << "key " << c.key;
    EXPECT_EQ(ZEMA_CredTickB, 25);
    h.Update(10);
    const int fast = ZEMA_CredTickA;
    h.host.ReleaseKey(c.key);
    h.Update(10);
    EXPECT_EQ(ZEMA_CredTickA, fast + 10) << "released mid-entry: normal speed again";
    EXPECT_EQ(ZEMA_OptCred, overlay::kCredits) << "directions do not leave";
  }
}

TEST_F(CreditsScreen, TheCreditsResumeWhereTheyWereLeft) {
  Show(6);
  h.Update(100);
  h.Tap(kActionKey);
  ASSERT_EQ(ZEMA_OptCred, overlay::kNone);
  const int a = ZEMA_CredTickA, b = ZEMA_CredTickB;
  EXPECT_EQ(b, 30);
  h.Update(50);  // the menu runs; the credits' clock stands
  EXPECT_EQ(ZEMA_CredTickA, a);
  LockKeys();
  ZEMA_OptCred = overlay::kCredits;
  h.Update();
  EXPECT_EQ(ZEMA_CredTickB, 30);
  EXPECT_EQ(ZEMA_CredTickA, a + 1);
}

// --- What is drawn -------------------------------------------------------------------

// The rings and the entry pop in one after another at the start of an
// entry and out in reverse before its end: sizes by the clock.
TEST_F(CreditsScreen, TheRingsPopInAndOut) {
  struct Case {
    int tick;     // the clock shown
    float outer;  // frame 3: 1.9 clamp01(10 S + 9)
    float yellow; // frame 1: 1.7 clamp01(10 S + 8.5)
    float coinY;  // frame 0 (y): 1.5 clamp01(10 S + 8)
    float blue;   // frame 2: 1.3 clamp01(10 S + 7.5)
    bool entry;   // the entry is hidden while clamp01(10 S + 6) is 0
  } cases[] = {
      {-89, 0, 0, 0, 0, false},                      // S = -0.9998: an entry's first frame, all out
      {-58, 0.98709f, 0.03318f, 0, 0, false},        // S = -0.8480: the outer ring half in, the yellow barely
      {-45, 1.9f, 1.7f, 1.39340f, 0.55761f, false},  // S = -0.7071: the coin nearly in, the blue one coming
      {-30, 1.9f, 1.7f, 1.5f, 1.3f, true},           // S = -0.5: all in, the entry full size
      {90, 1.9f, 1.7f, 1.5f, 1.3f, true},            // S = 1
      {238, 0.98709f, 0.03318f, 0, 0, false},        // S = -0.8480 again: popping out in reverse
      {270, 0, 0, 0, 0, false},                      // S = -1: an entry's last frame
  };
  for (const Case& c : cases) {
    ZEMA_CredTickB = 0;
    ZEMA_CredTickA = c.tick - 1;
    h.Update();
    ASSERT_EQ(ZEMA_CredTickA, c.tick);
    const float* outer = Ring(3);
    const float* yellow = Ring(1);
    const float* coin = Ring(0);
    const float* blue = Ring(2);
    ASSERT_TRUE(outer && yellow && coin && blue);
    EXPECT_NEAR(outer[style::kSizeX], c.outer, 2e-3f) << "clock " << c.tick;
    EXPECT_NEAR(yellow[style::kSizeX], c.yellow, 2e-3f) << "clock " << c.tick;
    EXPECT_NEAR(coin[style::kSizeY], c.coinY, 2e-3f) << "clock " << c.tick;
    EXPECT_NEAR(blue[style::kSizeX], c.blue, 2e-3f) << "clock " << c.tick;
    EXPECT_EQ(outer[style::kRed] + outer[style::kGreen] + outer[style::kBlue], 3 * 255.0f);
    EXPECT_NEAR(blue[style::kAlpha], 0.4f, 1e-6f);
    EXPECT_EQ(Glyphs(0.75f, 1) > 0, c.entry) << "clock " << c.tick;
  }
}

// The column shows the current title first and the next sixteen after it,
// fading; the empty entry is a blank line, and the list starts over after it.
TEST_F(CreditsScreen, TheComingUpColumnRunsOnPastTheEndOfTheList) {
  Show(11);  // "Thanks to", then the empty entry, then "A game by"
  h.Update();
  EXPECT_EQ(Glyphs(0.25f, 0.8f), 8) << "n = 16: \"Thanks to\"";
  EXPECT_EQ(Glyphs(0.25f, 0.75f), 0) << "n = 15: the empty entry";
  EXPECT_EQ(Glyphs(0.25f, 0.7f), 7) << "n = 14: \"A game by\" again";
  EXPECT_EQ(Glyphs(0.25f, 0.0f), 12) << "n = 0, 16 entries on: \"Many thanks to\", invisible";
}

// --- Leaving -------------------------------------------------------------------------

// Whatever opened the screen must be let go before a press closes it.
TEST_F(CreditsScreen, APressClosesOnlyAfterTheOpeningPressIsReleased) {
  struct Case {
    const char* name;
    bool mouse;  // the opening press and the closing press: the mouse, else this key
    int key;
  } cases[] = {
      {"click", true, 0},
      {"button 1", false, kActionKey},
      {"button 2", false, kButton2Key},
      {"button 3", false, kButton3Key},
      {"pause", false, key::kEscape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto press = [&] { c.mouse ? h.host.PressMouse(0, 400, 300) : h.host.PressKey(c.key); };
    auto release = [&] { c.mouse ? h.host.ReleaseMouse(0, 400, 300) : h.host.ReleaseKey(c.key); };
    press();
    LockKeys();  // the press opened the screen
    ZEMA_OptCred = overlay::kCredits;
    h.Update(30);
    EXPECT_EQ(ZEMA_OptCred, overlay::kCredits) << "held since the opening";
    release();
    h.Update();
    EXPECT_EQ(ZEMA_OptCred, overlay::kCredits);
    press();
    h.Update();
    EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
    EXPECT_EQ(kdis[lock::kMenu], 1) << "the press acts nowhere else";
    EXPECT_EQ(mdis[lock::kPointerPress], 1);
    release();
    h.Update();
  }
}

TEST_F(CreditsScreen, OtherButtonsDoNotLeave) {
  h.host.PressKey(kButton4Key);
  h.Update(5);
  EXPECT_EQ(ZEMA_OptCred, overlay::kCredits);
}

// After its first frame, a frame of the screen allocates nothing, held
// direction and pointer included.
TEST_F(CreditsScreen, AFrameAllocatesNothing) {
  h.host.PressKey(key::kRight);
  h.host.PressMouse(0, 100, 100);
  int total = 0;
  for (int i = 0; i < 200; ++i) {  // through entry changes
    UpdateWorld();
    Sprtup = 0;
    alloccount::allocations = 0;
    alloccount::counting = true;
    Credits(0);
    alloccount::counting = false;
    total += alloccount::allocations;
    kdis[lock::kCreditsLeave] = 1;  // stays open
  }
  EXPECT_EQ(total, 0);
}
