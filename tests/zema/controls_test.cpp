// The control table: ramps, dead zones, mixing, locks and pointer tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_device.h"
#include "engine/input/keycodes.h"
#include "tests/support/game_harness.h"
#include "zema/controls.h"
#include "zema/world.h"

using namespace zema;

namespace {

// Each test gets a fresh GameHarness. ZEMA_Control holds the keyboard's record in its first
// kStride floats and a second record right after it; the helpers read one field of either record.
class ControlsTest : public testing::Test {
 protected:
  // The stick table sets both inversions per case, and every other test expects the signs exactly
  // as the pad gives them.
  void SetUp() override {
    // Sticks as the pad reports them (the defaults invert both y axes).
    ZEMA_Set[set::kInvertLeftY] = 0;
    ZEMA_Set[set::kInvertRightY] = 0;
  }
  // This is the record DoControls fills from the pad, with a non-zero keyboard axis laid over it
  // (see TheKeyboardWinsOnlyWhereItIsNonZero).
  float Player(int field) const { return ZEMA_Control[ctl::kStride + field]; }
  float Keys(int field) const { return ZEMA_Control[field]; }
  // One frame is UpdateWorld followed by ending the input device's update. Tests call it after a
  // press or release to read the controls one frame later.
  void Step() {
    UpdateWorld();
    GetInputDevice()->EndUpdate();
  }
  // This replaces every pad with one whose axes are {x, y, 0, 0} and whose 16 buttons are all up.
  // It is only read on the next PollJoysticks.
  void Stick(float x, float y) { h_.host.joysticks = {{{x, y, 0, 0}, std::vector<unsigned char>(16, 0)}}; }
  void PollJoysticks() { h_.host.PollJoysticks(); }
  GameHarness h_;
};

TEST_F(ControlsTest, ADirectionKeyRampsAndReturns) {
  std::vector<float> axis;
  h_.host.PressKey(key::kLeft);
  Step();
  axis.push_back(Keys(ctl::kStickX));
  h_.host.ReleaseKey(key::kLeft);
  Step();
  axis.push_back(Keys(ctl::kStickX));
  Step();
  axis.push_back(Keys(ctl::kStickX));
  ASSERT_EQ(axis.size(), 3u);
  EXPECT_NEAR(axis[0], -0.4f, 1e-6);
  EXPECT_NEAR(axis[1], -0.15f, 1e-6);
  EXPECT_EQ(axis[2], 0);

  h_.host.PressKey(key::kA + ('D' - 'A'));  // D ramps right: 0.4, 0.8, 1
  std::vector<float> ramp;
  for (int i = 0; i < 3; ++i) {
    Step();
    ramp.push_back(Keys(ctl::kStickX));
  }
  EXPECT_NEAR(ramp[0], 0.4f, 1e-6);
  EXPECT_NEAR(ramp[1], 0.8f, 1e-6);
  EXPECT_EQ(ramp[2], 1);
  // The digital flag follows the held key, alongside the analogue axis.
  EXPECT_EQ(Keys(ctl::kRight), 1);
}

// The axis is preset to 0.5. Left and Right cancel, so the axis is left at 0.5, yet both flags are
// set.
TEST_F(ControlsTest, LeftAndRightTogetherCancelButSetBothFlags) {
  ZEMA_Control[ctl::kStickX] = 0.5f;
  h_.host.PressKey(key::kLeft);
  h_.host.PressKey(key::kRight);
  Step();
  EXPECT_FLOAT_EQ(Keys(ctl::kStickX), 0.5f);
  EXPECT_EQ(Keys(ctl::kLeft), 1);
  EXPECT_EQ(Keys(ctl::kRight), 1);
}

// Every key of the keyboard table, pressed alone, sets its own control of
// the keyboard record and no other.
TEST_F(ControlsTest, EachKeyAloneSetsOnlyItsOwnControl) {
  // Letter and keypad codes are taken as consecutive from key::kA and key::kNumpad0.
  constexpr auto L = [](char c) { return key::kA + (c - 'A'); };
  constexpr auto Pad = [](int d) { return key::kNumpad0 + d; };
  struct Case {
    const char* name;
    int code;
    int field;
  } cases[] = {
      {"Up", key::kUp, ctl::kUp},           {"W", L('W'), ctl::kUp},           {"keypad 8", Pad(8), ctl::kUp},
      {"Down", key::kDown, ctl::kDown},     {"S", L('S'), ctl::kDown},         {"keypad 2", Pad(2), ctl::kDown},
      {"keypad 5", Pad(5), ctl::kDown},     {"Left", key::kLeft, ctl::kLeft},  {"A", L('A'), ctl::kLeft},
      {"keypad 4", Pad(4), ctl::kLeft},     {"Right", key::kRight, ctl::kRight}, {"D", L('D'), ctl::kRight},
      {"keypad 6", Pad(6), ctl::kRight},    {"Z", L('Z'), ctl::kAction},       {"J", L('J'), ctl::kAction},
      {"Space", key::kSpace, ctl::kAction}, {"Enter", key::kEnter, ctl::kAction}, {"right mouse button", key::kMouseRight, ctl::kAction},
      {"X", L('X'), ctl::kButton2},
      {"K", L('K'), ctl::kButton2},         {"Control", key::kControl, ctl::kButton2}, {"C", L('C'), ctl::kButton3},
      {"L", L('L'), ctl::kButton3},         {"Shift", key::kShift, ctl::kButton3}, {"V", L('V'), ctl::kButton4},
      {"I", L('I'), ctl::kButton4},         {"B", L('B'), ctl::kButton5},      {"U", L('U'), ctl::kButton5},
      {"N", L('N'), ctl::kButton6},         {"O", L('O'), ctl::kButton6},      {"Escape", key::kEscape, ctl::kPause},
      {"back-quote", 192, ctl::kPause}  /* GLFW grave accent */,     {"Delete", key::kDelete, ctl::kPause}, {"Backspace", key::kBackspace, ctl::kPause},
  };
  // These are the eleven digital fields compared after each press.
  const int fields[] = {ctl::kUp,      ctl::kLeft,    ctl::kRight,   ctl::kDown,    ctl::kAction, ctl::kButton2,
                        ctl::kButton3, ctl::kButton4, ctl::kButton5, ctl::kButton6, ctl::kPause};
  // Every non-zero field is joined as "n " so that a stray second control shows up in the failure
  // message. The release and the extra Step leave the next case starting from a clear record.
  for (const Case& c : cases) {
    h_.host.PressKey(c.code);
    Step();
    std::string set;
    for (int f : fields) {
      if (Keys(f) != 0) set += std::to_string(f) + " ";
    }
    EXPECT_EQ(set, std::to_string(c.field) + " ") << c.name << " (code " << c.code << ")";
    h_.host.ReleaseKey(c.code);
    Step();
  }
  // A key outside the table sets nothing.
  h_.host.PressKey(L('Q'));
  Step();
  for (int f : fields) EXPECT_EQ(Keys(f), 0) << "Q set control " << f;
}

// The joystick's sticks: dead zone, inversion and the right stick's threshold.
TEST_F(ControlsTest, StickReadings) {
  // The table shows the following rules. The left dead zone zeroes both axes only when both are
  // inside it: (0.2, 0.25) gives nothing, but (0.2, 0.5) passes both. Exactly -0.3 passes but sets
  // no Left flag. A y of 0.5 or more sets Down. The right stick needs more than 0.3, and its y is
  // negated unless it is inverted.
  struct Case {
    const char* name;
    float lx, ly, rx, ry;  // as GLFW reports them (the general map negates axis 3, the right y)
    int invertLeft, invertRight;
    float stickX, stickY, rightX, rightY;
    int up, left, right, down;
  } cases[] = {
      {"inside the dead zone", 0.2f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"one axis out: both pass", 0.2f, 0.5f, 0, 0, 0, 0, 0.2f, 0.5f, 0, 0, 0, 0, 0, 1},
      {"left y inverted", 0, 0.8f, 0, 0, 1, 0, 0, -0.8f, 0, 0, 1, 0, 0, 0},
      {"left x at the dead zone", -0.3f, 0, 0, 0, 0, 0, -0.3f, 0, 0, 0, 0, 0, 0, 0},
      {"right stick at 0.3", 0, 0, 0.3f, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"right stick beyond 0.3", 0, 0, 0.31f, 0.1f, 0, 0, 0, 0, 0.31f, -0.1f, 0, 0, 0, 0},
      {"right y inverted", 0, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0.5f, 0, 0, 0, 0},
  };
  // The whole array is cleared so no case inherits the last one's flags. DoControls runs directly,
  // without UpdateWorld.
  for (const Case& c : cases) {
    std::fill_n(ZEMA_Control, kControlSize, 0.0f);
    ZEMA_Set[set::kInvertLeftY] = c.invertLeft;
    ZEMA_Set[set::kInvertRightY] = c.invertRight;
    h_.host.joysticks = {{{c.lx, c.ly, c.rx, c.ry}, std::vector<unsigned char>(16, 0)}};
    PollJoysticks();
    DoControls();
    EXPECT_FLOAT_EQ(Player(ctl::kStickX), c.stickX) << c.name;
    EXPECT_FLOAT_EQ(Player(ctl::kStickY), c.stickY) << c.name;
    EXPECT_FLOAT_EQ(Player(ctl::kRightX), c.rightX) << c.name;
    EXPECT_FLOAT_EQ(Player(ctl::kRightY), c.rightY) << c.name;
    EXPECT_EQ(Player(ctl::kUp), c.up) << c.name;
    EXPECT_EQ(Player(ctl::kLeft), c.left) << c.name;
    EXPECT_EQ(Player(ctl::kRight), c.right) << c.name;
    EXPECT_EQ(Player(ctl::kDown), c.down) << c.name;
  }
}

// The key is pressed between two DoControls calls with no frame end, so its first ramp step (-0.4)
// replaces the stick's 0.9.
TEST_F(ControlsTest, TheKeyboardWinsOnlyWhereItIsNonZero) {
  Stick(0.9f, 0);
  PollJoysticks();
  DoControls();
  EXPECT_FLOAT_EQ(Player(ctl::kStickX), 0.9f);  // keyboard axis 0 leaves the stick
  h_.host.PressKey(key::kLeft);
  PollJoysticks();
  DoControls();
  EXPECT_FLOAT_EQ(Player(ctl::kStickX), -0.4f);  // a non-zero keyboard axis wins
}

// The second argument picks the record. kAllRecords counts the records where the control is set (2
// here), kKeyboard reads only the keyboard, and 0 reads the pad's record. An unused index such as
// 7 reads 0.
TEST_F(ControlsTest, PlayKeyReadsRecordsByWho) {
  h_.host.PressKey(key::kEscape);
  Stick(0, 0);
  h_.host.joysticks[0].buttons[2] = 1;  // general map: GLFW button 2 is slot 1, button 2
  PollJoysticks();
  DoControls();
  EXPECT_EQ(PlayKey(ctl::kPauseAlias, kAllRecords), 2);  // keyboard and the mixed record
  EXPECT_EQ(PlayKey(ctl::kPause, kKeyboard), 1);
  EXPECT_EQ(PlayKey(ctl::kButton2, 0), 1);
  EXPECT_EQ(PlayKey(ctl::kButton2, kKeyboard), 0);
  EXPECT_EQ(PlayKey(ctl::kAction, 7), 0);
}

// Once pad 0 is disabled and remixed, its push and its pressed button both read as nothing.
TEST_F(ControlsTest, DisabledJoysticksReadBlank) {
  Joy_Disable[0] = 1;
  MixControls(0);
  Stick(0.9f, 0);
  h_.host.joysticks[0].buttons[1] = 1;
  PollJoysticks();
  DoControls();
  EXPECT_EQ(PlayKey(ctl::kAction, 0), 0);
  EXPECT_EQ(ControlX(0, 0), 0);
}

// At scale 1.6, the window point (320, 200) becomes (200, 125), and -100 marks "no anchor".
// Dragging to window x 480 (virtual 300) gives mPadx 1 and msx 100 (300 - 200), and the anchor
// moves to 208. The release clears the anchor and mwx, and also the lock set just before it.
TEST_F(ControlsTest, PointerPadAnchorsAndDrags) {
  ZEMA_Scale = 1.6f;
  Step();  // no press: the pad has no anchor
  EXPECT_EQ(mPadcx, -100);
  h_.host.PressMouse(0, 320, 200);
  Step();
  EXPECT_EQ(mdAll, 1);
  EXPECT_EQ(mx, 200);
  EXPECT_EQ(my, 125);
  EXPECT_EQ(mPadcx, 200);
  EXPECT_EQ(mPadcy, 125);
  h_.host.MoveMouse(480, 200);
  Step();
  EXPECT_EQ(mPadx, 1);
  EXPECT_EQ(mPadcx, 208);
  EXPECT_EQ(msx, 100);
  EXPECT_EQ(ControlX(kPlayer, 0), 1);  // the pad steers while pressed
  h_.host.ReleaseMouse(0, 480, 200);
  mdis[0] = 1;
  Step();
  EXPECT_EQ(mPadcx, -100);
  EXPECT_EQ(mwx, -100);
  EXPECT_EQ(mdis[0], 0);
}

// With nothing pressed the guess is 1, a key makes it 0, and a held pointer (mdAll) makes it 2.
TEST_F(ControlsTest, GuessControlMethod) {
  DoControls();
  GuessControlMethod();
  EXPECT_EQ(KeyPadMouse, 1);
  h_.host.PressKey(key::kSpace);
  DoControls();
  GuessControlMethod();
  EXPECT_EQ(KeyPadMouse, 0);
  mdAll = 1;
  GuessControlMethod();
  EXPECT_EQ(KeyPadMouse, 2);
}

// At scale 1 the point (150, 80) lies exactly on the right and bottom edges of each shape, and on
// the circle's radius (a distance of 10). So edges count as inside, and a shape one step smaller
// misses.
TEST_F(ControlsTest, MouseInEdgesAreInside) {
  ZEMA_Scale = 1;
  h_.host.PressMouse(0, 150, 80);
  UpdateWorld();
  EXPECT_EQ(MouseIn(100, 50, 50, 30), 1);
  EXPECT_EQ(MouseIn(100, 50, 49, 30), 0);
  EXPECT_EQ(MouseIn_Centered(125, 65, 50, 30), 1);
  EXPECT_EQ(MouseIn_Centered(125, 65, 49.9f, 30), 0);
  EXPECT_EQ(MouseIn_Radius(150, 70, 10), 1);
  EXPECT_EQ(MouseIn_Radius(150, 70, 9.9f), 0);
}

// Both arrays are zeroed first, so a lock that was already set cannot make up the count.
TEST_F(ControlsTest, LockKeysSetsEveryLock) {
  std::fill_n(kdis, kLockSize, 0);
  std::fill_n(mdis, kLockSize, 0);
  LockKeys();
  EXPECT_EQ(std::count(kdis, kdis + kLockSize, 1), kLockSize);
  EXPECT_EQ(std::count(mdis, mdis + kLockSize, 1), kLockSize);
}

}  // namespace
