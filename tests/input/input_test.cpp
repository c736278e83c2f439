// The input device: hits, holds, mirrors, queues and the module functions.
#include <gtest/gtest.h>

#include "engine/input/input_device.h"
#include "engine/input/keymap.h"
#include "tests/support/headless_game.h"

namespace {

// What the game saw in each update.
struct RecordingApp : App {
  std::vector<int> hits, downs;
  // Tests that check joystick codes set watch before their first update, so the recorded values
  // refer to that code instead.
  int watch = key::kA;
  int OnUpdate() override {
    // Each update appends one entry to both vectors, so the entry at index n is what the nth
    // update saw for the watched code.
    hits.push_back(KeyHit(watch));
    downs.push_back(KeyDown(watch));
    return 0;
  }
};

// SetUp creates the app through the headless host and starts the host, so each test begins with an
// empty record and no input.
class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    app_ = host_.Create<RecordingApp>();
    host_.Start();
  }
  HeadlessGame host_;
  RecordingApp* app_ = nullptr;
};

// A press and release that both land before an update still count as a hit in that update only,
// and the key never reads as down because it is already released.
TEST_F(InputTest, AHitIsSeenByExactlyOneUpdate) {
  host_.TapKey(key::kA);
  host_.Update(2);
  EXPECT_EQ(app_->hits, (std::vector<int>{1, 0}));
  EXPECT_EQ(app_->downs, (std::vector<int>{0, 0}));
}

// Two full taps before one update give a hit count of 2. The three presses with no release between
// them count once, giving the 1 in the second update. The key stays down afterwards, so the third
// update sees down 1 but hit 0.
TEST_F(InputTest, EachPressAfterAReleaseCountsButRepeatsDoNot) {
  host_.TapKey(key::kA);
  host_.TapKey(key::kA);
  host_.Update();
  host_.PressKey(key::kA);
  host_.PressKey(key::kA);  // system key repeat
  host_.PressKey(key::kA);
  host_.Update();
  host_.Update();
  EXPECT_EQ(app_->hits, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(app_->downs, (std::vector<int>{0, 1, 1}));
}

// Mouse button 0 and touch 0 share one state, so a press marks both codes as hit and down, and a
// release clears both.
TEST_F(InputTest, LeftButtonAndTouchZeroMirrorEachOther) {
  InputDevice& in = *GetInputDevice();
  host_.PressMouse(0, 10, 20);
  EXPECT_TRUE(MouseDown(0));
  EXPECT_TRUE(TouchDown(0));
  EXPECT_EQ(in.KeyHit(key::kMouseLeft), 1);
  EXPECT_EQ(in.KeyHit(key::kTouchBase), 1);
  host_.ReleaseMouse(0, 99, 99);
  EXPECT_FALSE(MouseDown(0));
  EXPECT_FALSE(TouchDown(0));
  // A release does not move the pointer; a press and a move do.
  EXPECT_EQ(MouseX(), 10);
  EXPECT_EQ(MouseY(), 20);
  EXPECT_EQ(TouchX(0), 10);
  host_.MoveMouse(30, 40);
  EXPECT_EQ(MouseX(), 30);
  EXPECT_EQ(TouchY(0), 40);
  // The mirroring works in both directions: a touch on index 0 sets the mouse button and moves the
  // mouse pointer, here to 5.
  in.TouchEvent(kEventTouchDown, 0, 5, 6);
  EXPECT_TRUE(MouseDown(0));
  EXPECT_EQ(MouseX(), 5);
  in.TouchEvent(kEventTouchUp, 0, 0, 0);
  EXPECT_FALSE(MouseDown(0));
}

// Only button 0 is mirrored onto touch 0, so holding the right and middle buttons leaves
// TouchDown(0) false.
TEST_F(InputTest, RightAndMiddleButtonsHaveTheirOwnCodes) {
  host_.PressMouse(1, 0, 0);
  host_.PressMouse(2, 0, 0);
  EXPECT_TRUE(KeyDown(key::kMouseRight));
  EXPECT_TRUE(KeyDown(key::kMouseMiddle));
  EXPECT_FALSE(TouchDown(0));
}

TEST_F(InputTest, CodesOutsideTheSpaceAreNeverDownOrHit) {
  InputDevice& in = *GetInputDevice();
  // Codes at 0, below it, or at 512 and above are dropped by both KeyEvent and PutKeyHit, so reads
  // of them give false and 0.
  for (int code : {0, -1, 512, 100000, -100000}) {
    in.KeyEvent(kEventKeyDown, code);
    in.PutKeyHit(code);
    EXPECT_FALSE(KeyDown(code)) << code;
    EXPECT_EQ(KeyHit(code), 0) << code;
  }
  // Touch index 40 and -1 are dropped. Reads at index 32, port 4 and above, negative ports, or
  // stick index 2 return 0 or false.
  in.TouchEvent(kEventTouchDown, 40, 1, 1);
  in.TouchEvent(kEventTouchDown, -1, 1, 1);
  EXPECT_EQ(TouchX(32), 0);
  EXPECT_EQ(TouchX(-1), 0);
  EXPECT_FALSE(JoyDown(0, 4));
  EXPECT_FALSE(JoyDown(-1, -1));
  EXPECT_EQ(JoyX(2, 0), 0);
  EXPECT_EQ(JoyY(0, 7), 0);
}

// Of the 40 presses, the first 33 (60 to 92) enter the hit queue and 93 onward do not, yet every
// one of them is still marked down. EndUpdate then clears the hits.
TEST_F(InputTest, HitQueueHoldsThirtyThreeCodesAndStillMarksTheRestDown) {
  InputDevice& in = *GetInputDevice();
  for (int code = 60; code < 100; ++code) in.KeyEvent(kEventKeyDown, code);
  EXPECT_EQ(in.KeyHit(60 + 32), 1);
  EXPECT_EQ(in.KeyHit(60 + 33), 0);
  EXPECT_TRUE(in.KeyDown(99));
  in.EndUpdate();
  EXPECT_EQ(in.KeyHit(60), 0);
}

// GetChar returns 0 once the queue is empty, which ends the loop. Only the first 32 of the 40
// typed characters come out, in typing order.
TEST_F(InputTest, CharacterQueueKeepsThirtyTwoPerUpdate) {
  InputDevice& in = *GetInputDevice();
  for (int c = 0; c < 40; ++c) host_.TypeChar('a' + c);
  int count = 0;
  while (int c = in.GetChar()) {
    EXPECT_EQ(c, 'a' + count);
    ++count;
  }
  EXPECT_EQ(count, 32);
  // The update empties the character queue, so it accepts new characters again.
  host_.Update();
  host_.TypeChar('z');
  EXPECT_EQ(in.GetChar(), 'z');
}

TEST_F(InputTest, AccelerometerIsStoredOthersIgnored) {
  InputDevice& in = *GetInputDevice();
  host_.MotionEvent(kEventMotionAccel, 0, 1, 2, 3);
  // Type 11 is not the accelerometer type, so its 7s are dropped and the earlier 1 and 3 remain.
  host_.MotionEvent(11, 0, 7, 7, 7);
  EXPECT_EQ(in.AccelX(), 1);
  EXPECT_EQ(in.AccelZ(), 3);
}

// Slot s on port p becomes code kJoyBase + p * 32 + s, and JoyDown takes the slot first and the
// port second. The axis count picks the button map: 4 axes use the general map and 5 axes the
// five-axis one.
TEST_F(InputTest, JoystickButtonsBecomeKeyCodesPerPort) {
  // Port 0: a general pad with slot 0 (GLFW button 1) held; port 1: five-axis pad, slot 8 (button 13).
  HeadlessGame::FakeJoystick general{{0.5f, -0.25f, 0.1f, 0.2f}, std::vector<unsigned char>(16, 0)};
  general.buttons[1] = 1;
  HeadlessGame::FakeJoystick fiveAxis{{0, 0, 0, 0, 0}, std::vector<unsigned char>(14, 0)};
  fiveAxis.buttons[13] = 1;
  host_.joysticks = {general, fiveAxis};
  app_->watch = key::kJoyBase + 0;
  host_.Update();
  host_.Update();
  EXPECT_EQ(app_->hits, (std::vector<int>{1, 0}));  // a held button is hit once
  EXPECT_EQ(app_->downs, (std::vector<int>{1, 1}));  // and is down in the update that sees the hit
  EXPECT_TRUE(JoyDown(0, 0));
  EXPECT_TRUE(JoyDown(8, 1));
  EXPECT_FALSE(JoyDown(8, 0));
  // With the general map, stick 0 takes axes 0 and 1 unchanged.
  EXPECT_FLOAT_EQ(JoyX(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(JoyY(0, 0), -0.25f);
  host_.joysticks[0].buttons[1] = 0;
  host_.Update();
  EXPECT_FALSE(JoyDown(0, 0));
}

// Pads on ports 0 and 1, each holding a button and pushing its stick; then
// one of them is unplugged (GLFW keeps the port, its reads fail) while the
// other one changes.
TEST_F(InputTest, AnUnpluggedJoystickReadsReleasedAndCentredAndTheOthersStillCount) {
  // The test runs once with port 0 unplugged and once with port 1 unplugged, each time from a
  // state where both pads are gone.
  for (int gone : {0, 1}) {
    SCOPED_TRACE(gone);
    int other = 1 - gone;
    HeadlessGame::FakeJoystick pad{{0.75f, -0.5f, 0, 0}, std::vector<unsigned char>(16, 0)};
    pad.buttons[1] = 1;  // slot 0
    host_.joysticks = {pad, pad};
    host_.Update();
    ASSERT_TRUE(JoyDown(0, gone));
    ASSERT_TRUE(JoyDown(0, other));

    // The unplugged pad must read released with its stick centred, while the change on the other
    // pad (release and x at -1) is still picked up.
    host_.joysticks[gone].connected = false;
    host_.joysticks[other].buttons[1] = 0;
    host_.joysticks[other].axes[0] = -1.0f;
    host_.Update();
    EXPECT_FALSE(JoyDown(0, gone));
    EXPECT_EQ(JoyX(0, gone), 0.0f);
    EXPECT_EQ(JoyY(0, gone), 0.0f);
    EXPECT_FALSE(JoyDown(0, other));
    EXPECT_EQ(JoyX(0, other), -1.0f);

    // Plugged back in with the button still held: a fresh press.
    host_.joysticks[gone].connected = true;
    // This watches slot 0 of the replugged port, for example kJoyBase + 32 when port 1 is
    // replugged.
    app_->watch = key::kJoyBase + gone * 32;
    app_->hits.clear();
    host_.Update();
    EXPECT_TRUE(JoyDown(0, gone));
    EXPECT_EQ(app_->hits, (std::vector<int>{1}));
    // Emptying the list and updating once releases every slot, so the next iteration's first
    // update sees a fresh press.
    host_.joysticks.clear();
    host_.Update();
  }
}

TEST_F(InputTest, WithoutJoysticksEveryJoystickCodeStaysUp) {
  host_.Update(2);
  for (int port = 0; port < InputDevice::kJoyPorts; ++port) {
    for (int slot = 0; slot < 32; ++slot) EXPECT_FALSE(JoyDown(slot, port)) << port << " " << slot;
    EXPECT_EQ(JoyX(0, port), 0.0f);
    EXPECT_EQ(JoyY(1, port), 0.0f);
  }
}

// Keys with no engine code translate to 0. Left and right variants share one code (340 and 344
// both give 16). Function and keypad keys keep their spacing: 290 gives 112 and 301 gives 123, an
// 11-step gap on both sides.
TEST(KeyMap, TransKeyTable) {
  struct Case {
    int glfw, engine;
  } cases[] = {
      {32, 32},   {39, 222},  {34, 222},  {44, 188},  {45, 189},  {46, 190},  {47, 191},  {48, 48},
      {57, 57},   {59, 186},  {61, 187},  {65, 65},   {90, 90},   {91, 219},  {92, 220},  {93, 221},
      {96, 192},  {126, 192}, {256, 27},  {257, 13},  {258, 9},   {259, 8},   {260, 45},  {261, 46},
      {262, 39},  {263, 37},  {264, 40},  {265, 38},  {266, 33},  {267, 34},  {268, 36},  {269, 35},
      {290, 112}, {301, 123}, {320, 96},  {329, 105}, {330, 110}, {331, 111}, {332, 106}, {333, 109},
      {334, 107}, {340, 16},  {344, 16},  {341, 17},  {345, 17},
      // No engine code: keypad Enter and Equal, Alt, Caps Lock, F13, Print Screen, Menu, world keys, out of range.
      {335, 0},   {336, 0},   {342, 0},   {280, 0},   {302, 0},   {283, 0},   {348, 0},   {161, 0},
      {162, 0},   {31, 0},    {346, 0},   {-1, 0},    {97, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(keymap::TransKey(c.glfw), c.engine) << c.glfw;
}

// Backspace, tab, enter and escape return their own codes, and 46 returns 127. The navigation
// codes from 33 to 45 return code + 65536, for example 33 gives 65569. Letters, space and function
// keys return 0.
TEST(KeyMap, EditingKeysGiveCharacters) {
  struct Case {
    int code, character;
  } cases[] = {{8, 8},         {9, 9},         {13, 13},       {27, 27},       {33, 65569}, {36, 65572},
               {37, 65573},    {40, 65576},    {45, 65581},    {46, 127},      {65, 0},     {32, 0},
               {112, 0},       {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(keymap::KeyToChar(c.code), c.character) << c.code;
}

// Stick 0 takes x from axis 0, y from the negated axis 1 and z from axis 2. Stick 1 takes x from
// axis 4 and y from the negated axis 3 (-0.4 gives 0.4), and its z is the negated axis 2.
TEST(KeyMap, FiveAxisPadInvertsBothSticksAndSplitsTheSharedTrigger) {
  float axes[5] = {0.1f, 0.2f, 0.3f, -0.4f, 0.5f};
  unsigned char buttons[14] = {};
  keymap::JoystickReading r = keymap::MapJoystick(axes, 5, buttons, 14);
  EXPECT_FLOAT_EQ(r.joyx[0], 0.1f);
  EXPECT_FLOAT_EQ(r.joyy[0], -0.2f);
  EXPECT_FLOAT_EQ(r.joyz[0], 0.3f);
  EXPECT_FLOAT_EQ(r.joyx[1], 0.5f);
  EXPECT_FLOAT_EQ(r.joyy[1], 0.4f);
  EXPECT_FLOAT_EQ(r.joyz[1], -0.3f);
}

// Stick 0 y keeps its sign. Z comes from buttons, not from axes 4 and 5: button 7 held gives z of
// stick 1 as 1.0, and z of stick 0 stays 0 despite the 0.9 axes.
TEST(KeyMap, GeneralPadKeepsYAndReadsTriggersFromButtons) {
  float axes[6] = {0.1f, 0.2f, 0.3f, -0.4f, 0.9f, 0.9f};
  unsigned char buttons[15] = {};
  buttons[7] = 1;
  keymap::JoystickReading r = keymap::MapJoystick(axes, 6, buttons, 15);
  EXPECT_FLOAT_EQ(r.joyy[0], 0.2f);
  EXPECT_FLOAT_EQ(r.joyz[0], 0.0f);
  EXPECT_FLOAT_EQ(r.joyx[1], 0.3f);
  EXPECT_FLOAT_EQ(r.joyy[1], 0.4f);
  EXPECT_FLOAT_EQ(r.joyz[1], 1.0f);
}

TEST(KeyMap, ButtonMapsPerPadKind) {
  // Slot -> GLFW button for slots 0..13 of each map; slots 14..31 stay up.
  const int general[14] = {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11};
  const int fiveAxis[14] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9};
  float axes[5] = {};
  for (int slot = 0; slot < 14; ++slot) {
    unsigned char g[16] = {}, f[14] = {};
    g[general[slot]] = 1;
    f[fiveAxis[slot]] = 1;
    keymap::JoystickReading rg = keymap::MapJoystick(axes, 4, g, 16);
    keymap::JoystickReading rf = keymap::MapJoystick(axes, 5, f, 14);
    for (int s = 0; s < 32; ++s) {
      EXPECT_EQ(rg.buttons[s], s == slot) << "general slot " << slot << " s " << s;
      EXPECT_EQ(rf.buttons[s], s == slot) << "five-axis slot " << slot << " s " << s;
    }
  }
  // A pad with few buttons: slots whose button does not exist stay up.
  unsigned char few[2] = {1, 1};
  // The pad has 2 axes and 2 buttons. Button 1 lands in slot 0 and button 0 in slot 2, as in the
  // general table above, and stick 1 reads 0 because its axis is absent.
  keymap::JoystickReading r = keymap::MapJoystick(axes, 2, few, 2);
  EXPECT_TRUE(r.buttons[0]);   // button 1
  EXPECT_TRUE(r.buttons[2]);   // button 0
  EXPECT_FALSE(r.buttons[1]);  // button 2 missing
  EXPECT_FLOAT_EQ(r.joyx[1], 0.0f);  // axis 2 missing
}

}  // namespace
