// The name-entry screen on the headless host, driven frame by frame: the
// repeat schedule of a held up or down, the walks through the characters,
// the cursor moves and edits with their precedence, the pointer, finishing
// (which saves and asks for a submission) and opening from the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keycodes.h"
#include "tests/support/game_harness.h"
#include "tests/zema/alloc_counter.h"
#include "zema/controls.h"
#include "zema/globals.h"
#include "zema/name_entry.h"
#include "zema/tables.h"
#include "zema/world.h"  // UpdateWorld

using namespace zema;

namespace {

constexpr int kActionKey = key::kA + ('Z' - 'A');   // control 10, fire 1
constexpr int kButton2Key = key::kA + ('X' - 'A');  // control 11, fire 2
constexpr int kButton4Key = key::kA + ('V' - 'A');  // control 13, fire 4

// Name code of a character.
int Code(char16_t c) { return static_cast<int>(c) - 32; }

// The name-entry screen open over the main menu with the name `name`
// (padded with spaces) and the cursor on box `cursor`, every lock released.
class NameEntry : public testing::Test {
 protected:
  void SetUp() override { h.FinishLoading(); }
  void Open(std::u16string_view name, int cursor) {
    for (int i = 0; i < 16; ++i) ZEMA_Username[i] = i < static_cast<int>(name.size()) ? Code(name[i]) : 0;
    LockKeys();  // as the menu does
    ZEMA_OptCred = overlay::kNameEntry;
    ZEMA_MenuPos[menupos::kNameCursor] = cursor;
    h.Update();
    ASSERT_EQ(kdis[lock::kMenu], 0);
    ASSERT_EQ(ZEMA_OptCred, overlay::kNameEntry);
  }
  // The 13 boxes as text.
  static std::u16string Name() {
    std::u16string s;
    for (int i = 0; i < 13; ++i) s += static_cast<char16_t>(ZEMA_Username[i] + 32);
    return s;
  }
  static int Cursor() { return ZEMA_MenuPos[menupos::kNameCursor]; }
  // Box i's centre with the screen 800 x 600.
  static float BoxX(int i) { return static_cast<float>(jscrw / 2 - 192 + 32 * i); }
  static float BoxY() { return static_cast<float>(jscrh / 2); }
  // Presses the keys together for one update, then releases them for one.
  void Chord(std::vector<int> keys) {
    for (int k : keys) h.host.PressKey(k);
    h.Update();
    for (int k : keys) h.host.ReleaseKey(k);
    h.Update();
  }
  GameHarness h;
};

std::u16string Padded(std::u16string s) {
  s.resize(13, u' ');
  return s;
}

}  // namespace

// --- Stepping characters ------------------------------------------------------------

// Held: a step at once, then after 30 frames, after 15, then every 2;
// released and pressed again, the 30-frame wait comes back.
TEST_F(NameEntry, AHeldDirectionRepeatsAtOnceThenAfter30Then15ThenEvery2) {
  Open(u"", 0);
  for (int key : {key::kUp, key::kDown}) {
    SCOPED_TRACE(key == key::kUp ? "up" : "down");
    std::vector<int> steps;  // the frames (1-based) on which box 0 changed
    for (int round = 0; round < 2; ++round) {
      h.host.PressKey(key);
      int before = ZEMA_Username[0];
      for (int frame = 1; frame <= 60; ++frame) {
        h.Update();
        if (ZEMA_Username[0] != before) steps.push_back(round * 100 + frame);
        before = ZEMA_Username[0];
      }
      h.host.ReleaseKey(key);
      h.Update();
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 31, 46, 48, 50, 52, 54, 56, 58, 60, 101, 131, 146, 148, 150, 152, 154, 156,
                                       158, 160}));
  }
}

TEST_F(NameEntry, UpAndDownWalkTheCharactersAndWrap) {
  Open(u"", 0);
  std::u16string up;
  for (int i = 0; i < 63; ++i) {
    h.Tap(key::kUp);
    up += static_cast<char16_t>(ZEMA_Username[0] + 32);
  }
  EXPECT_EQ(up, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~A");

  ZEMA_Username[0] = 0;
  std::u16string down;
  for (int i = 0; i < 89; ++i) {
    h.Tap(key::kDown);
    down += static_cast<char16_t>(ZEMA_Username[0] + 32);
  }
  EXPECT_EQ(down, u"9876543210/.-,+*)('&%$#\"!~}|{zyxwvutsrqponmlkjihgfedcba`_^]\\[ZYXWVUTSRQPONMLKJIHGFEDCBA@ ");

  struct Case {
    char16_t from, up, down;
  } cases[] = {
      {u'>', u' ', u'='},  // the signs after the digits lead up to the space
      {u'@', u'A', u' '},
      {u'1', u'2', u'0'},
  };
  for (const Case& c : cases) {
    ZEMA_Username[0] = Code(c.from);
    h.Tap(key::kUp);
    EXPECT_EQ(ZEMA_Username[0], Code(c.up)) << "up from " << static_cast<char>(c.from);
    ZEMA_Username[0] = Code(c.from);
    h.Tap(key::kDown);
    EXPECT_EQ(ZEMA_Username[0], Code(c.down)) << "down from " << static_cast<char>(c.from);
  }
}

TEST_F(NameEntry, UpAndDownTogetherStepDown) {
  Open(u"M", 0);
  Chord({key::kUp, key::kDown});
  EXPECT_EQ(Name(), Padded(u"L"));
}

// --- Cursor moves and edits -----------------------------------------------------------

TEST_F(NameEntry, MovesAndEditsOncePerPress) {
  struct Case {
    const char* what;
    std::u16string name;
    int cursor;
    std::vector<int> keys;
    std::u16string nameAfter;
    int cursorAfter;
  } cases[] = {
      {"left", u"AB", 1, {key::kLeft}, u"AB", 0},
      {"left wraps from box 0", u"AB", 0, {key::kLeft}, u"AB", 12},
      {"right", u"AB", 0, {key::kRight}, u"AB", 1},
      {"right wraps from box 12", u"AB", 12, {key::kRight}, u"AB", 0},
      {"fire 2 clears and steps back", u"ABC", 2, {kButton2Key}, u"AB", 1},
      {"fire 2 at box 0 stays there", u"ABC", 0, {kButton2Key}, u" BC", 0},
      {"fire 1 copies into a blank box", u"A", 0, {kActionKey}, u"AA", 1},
      {"fire 1 only moves onto a letter", u"AB", 0, {kActionKey}, u"AB", 1},
      {"fire 1 at box 12 stays there", u"ABCDEFGHIJKLM", 12, {kActionKey}, u"ABCDEFGHIJKLM", 12},
      {"fire 1 by Space", u"Q", 0, {key::kSpace}, u"QQ", 1},
      {"left before fire 2", u"ABC", 2, {key::kLeft, kButton2Key}, u"ABC", 1},
      {"right holds fire 2 back", u"ABC", 1, {key::kRight, kButton2Key}, u"ABC", 2},
      {"fire 2 before fire 1", u"ABC", 1, {kActionKey, kButton2Key}, u"A C", 0},
      {"left before fire 1", u"A", 1, {key::kLeft, kActionKey}, u"A", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.name, c.cursor);
    for (int k : c.keys) h.host.PressKey(k);
    h.Update(40);  // held: acts once
    for (int k : c.keys) h.host.ReleaseKey(k);
    h.Update();
    EXPECT_EQ(Name(), Padded(c.nameAfter));
    EXPECT_EQ(Cursor(), c.cursorAfter);
    EXPECT_EQ(ZEMA_OptCred, overlay::kNameEntry);
  }
}

TEST_F(NameEntry, TypingANameWithKeys) {
  Open(u"", 0);
  h.Tap(key::kUp, 2);  // B
  h.Tap(kActionKey);   // box 1 takes the B
  h.Tap(key::kDown);   // A
  h.Tap(kActionKey);   // box 2 takes the A
  h.Tap(key::kUp, 3);  // D
  EXPECT_EQ(Name(), Padded(u"BAD"));
  h.Tap(kButton2Key);  // clears the D
  h.Tap(key::kRight);
  h.Tap(key::kUp);
  EXPECT_EQ(Name(), Padded(u"BAA"));
  EXPECT_EQ(Cursor(), 2);
}

// --- The pointer ---------------------------------------------------------------------

TEST_F(NameEntry, ThePointerPicksABoxAndStepsWithTheArrows) {
  Open(u"ABC", 0);
  h.Click(BoxX(7) - 16, BoxY() + 14);  // the box's inclusive corner
  EXPECT_EQ(Cursor(), 7);
  h.Click(BoxX(2) + 15, BoxY());  // just right of box 2: nothing
  EXPECT_EQ(Cursor(), 7);
  h.Click(BoxX(2), BoxY());
  ASSERT_EQ(Cursor(), 2);
  const float y = BoxY() - 8;  // the cursor box is lifted
  h.Click(BoxX(2) - 8, y - 60);  // ">": up
  EXPECT_EQ(Name(), Padded(u"ABD"));
  h.Click(BoxX(2) - 8, y + 60);  // "<": down
  h.Click(BoxX(2) - 8 + 31, y + 60 + 19);  // inside the arrow's area
  EXPECT_EQ(Name(), Padded(u"ABB"));
  // Held on an arrow: the same repeat as a key.
  h.host.PressMouse(0, BoxX(2) - 8, y - 60);
  h.Update(31);
  EXPECT_EQ(Name(), Padded(u"ABD"));
  h.host.ReleaseMouse(0, BoxX(2) - 8, y - 60);
  h.Update();
  EXPECT_EQ(ZEMA_OptCred, overlay::kNameEntry);
}

// --- Finishing ------------------------------------------------------------------------

TEST_F(NameEntry, FinishingSavesAndAsksForASubmission) {
  struct Case {
    const char* what;
    int key;  // 0: a press on the finish button
  } cases[] = {
      {"Enter", key::kEnter}, {"fire 4", kButton4Key}, {"back", key::kEscape}, {"Backspace", key::kBackspace},
      {"the finish button", 0},
  };
  // The finish button's corner: its hit square is 0.75 of the icon frame, centred at (48, 38).
  const float half = ZEMA_ImgW[slot::kIcons] * 0.75f / 2;
  ASSERT_GT(half, 30);
  const float px = 48 - half, py = 38 + half;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(u"BOB", 3);
    const int saves = h.host.saves;
    if (c.key)
      h.host.PressKey(c.key);
    else
      h.host.PressMouse(0, px, py);
    // One frame of the screen by hand, to see the request before the shell takes it.
    UpdateWorld();
    Sprtup = 0;
    EnterName(0);
    EXPECT_EQ(ZEMA_ForceSend, 1);
    EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
    EXPECT_EQ(h.host.saves, saves + 1);
    EXPECT_EQ(Cursor(), 3) << "Enter drives fire 1 too, but does not move the cursor";
    EXPECT_EQ(Name(), Padded(u"BOB"));
    for (int i = 0; i < kLockSize; ++i) {
      EXPECT_EQ(kdis[i], 1) << "kdis " << i;
      EXPECT_EQ(mdis[i], 1) << "mdis " << i;
    }
    ZEMA_ForceSend = 0;
    h.Update(5);  // still held: the main menu takes nothing from the press
    if (c.key)
      h.host.ReleaseKey(c.key);
    else
      h.host.ReleaseMouse(0, px, py);
    h.Update();
    EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageMain);
  }
}

TEST_F(NameEntry, ThePressNextToTheFinishButtonDoesNotFinish) {
  Open(u"BOB", 3);
  const float half = ZEMA_ImgW[slot::kIcons] * 0.75f / 2;
  h.Click(48 + half + 1, 38);
  EXPECT_EQ(ZEMA_OptCred, overlay::kNameEntry);
}

TEST_F(NameEntry, AKeyHeldSinceTheOpeningActsOnlyAfterItsRelease) {
  h.host.PressKey(key::kEnter);
  LockKeys();
  ZEMA_OptCred = overlay::kNameEntry;
  ZEMA_MenuPos[menupos::kNameCursor] = 0;
  h.Update(20);
  EXPECT_EQ(ZEMA_OptCred, overlay::kNameEntry);
  h.host.ReleaseKey(key::kEnter);
  h.Update();
  h.host.PressKey(key::kEnter);
  h.Update();
  EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
  h.host.ReleaseKey(key::kEnter);
}

// The cursor's entry is also the options screen's scroll target; whatever
// that left there, the screen opens on a box.
TEST_F(NameEntry, ACursorOutsideTheBoxesStartsAtBoxZero) {
  Open(u"AB", 0);
  ZEMA_MenuPos[menupos::kNameCursor] = 128;
  h.Update();
  EXPECT_EQ(Cursor(), 0);
  ZEMA_MenuPos[menupos::kNameCursor] = -1;
  h.Tap(key::kUp);
  EXPECT_EQ(Name(), Padded(u"BB"));
}

// --- Opening and drawing ------------------------------------------------------------

TEST_F(NameEntry, TheMainMenuOpensItOnBoxZeroWhileNamesAreAllowed) {
  ZEMA_MenuPos[menupos::kNameCursor] = 9;
  ZEMA_MenuPos[menupos::kMainRow] = 1;  // the name row, below "Start"
  h.Update();
  h.Tap(kActionKey);
  ASSERT_EQ(ZEMA_OptCred, overlay::kNameEntry);
  EXPECT_EQ(Cursor(), 0);
  EXPECT_EQ(ZEMA_Username[0], Code(u'N')) << "the cursor box stays as it was: the opening press is locked";
}

TEST_F(NameEntry, TheBoxesShowTheNameWithTheCursorBoxLifted) {
  Open(u"Bo", 1);
  int cursorBoxes = 0, plainBoxes = 0;
  std::vector<int> frames;
  for (const DrawRecord& d : h.Published()) {
    if (d.Kind() == rec::kRect && d.f[rec::kV3] == 30) {
      if (d.Green() == 200 && d.Alpha() == 0.75f && d.f[rec::kV2] == BoxY() - 8 - 16) ++cursorBoxes;
      if (d.Red() == 180 && d.Alpha() == 0.5f && d.f[rec::kV2] == BoxY() - 16) ++plainBoxes;
    }
    if (d.Kind() == rec::kImage && d.Slot() == ZEMA_Font && d.SizeX() == 1 && d.X() == BoxX(0) + 8) frames.push_back(d.Frame());
    if (d.Kind() == rec::kImage && d.Slot() == ZEMA_Font && d.SizeX() == 1 && d.X() == BoxX(1) + 8) frames.push_back(d.Frame());
  }
  EXPECT_EQ(cursorBoxes, 1);
  EXPECT_EQ(plainBoxes, 12);
  EXPECT_EQ(frames, (std::vector<int>{Code(u'B'), Code(u'o')}));
}

TEST_F(NameEntry, AFrameAllocatesNothing) {
  Open(u"ALLOC", 2);
  h.host.PressKey(key::kUp);
  h.host.PressMouse(0, BoxX(5), BoxY());
  int total = 0;
  for (int i = 0; i < 100; ++i) {
    UpdateWorld();
    Sprtup = 0;
    alloccount::allocations = 0;
    alloccount::counting = true;
    EnterName(0);
    alloccount::counting = false;
    total += alloccount::allocations;
  }
  EXPECT_EQ(total, 0);
  EXPECT_EQ(ZEMA_OptCred, overlay::kNameEntry);
}
