// Key and joystick translation tables (see keymap.h).
#include "engine/input/keymap.h"

#include <array>

#include "engine/input/keycodes.h"

namespace keymap {
namespace {

// GLFW key codes used in the table below.
constexpr int kGlfwFirst = 32, kGlfwLast = 345;
// Index into the table below is the GLFW code minus kGlfwFirst, so GLFW 32 is entry 0 and GLFW 345
// is entry 313.
constexpr int kTableSize = kGlfwLast - kGlfwFirst + 1;  // 314 entries

struct KeyPair {
  int glfw;
  int engine;
};
constexpr KeyPair kKeyPairs[] = {
    {32, key::kSpace},                                          // SPACE
    {39, 222}, {34, 222},                                       // APOSTROPHE, and code 34
    {44, 188}, {45, 189}, {46, 190}, {47, 191},                 // COMMA MINUS PERIOD SLASH
    {59, 186}, {61, 187},                                       // SEMICOLON EQUAL
    {91, 219}, {92, 220}, {93, 221},                            // [ \ ]
    {96, 192}, {126, 192},                                      // GRAVE_ACCENT, and code 126
    {256, key::kEscape}, {257, key::kEnter}, {258, key::kTab}, {259, key::kBackspace},
    {260, key::kInsert}, {261, key::kDelete},
    {262, key::kRight}, {263, key::kLeft}, {264, key::kDown}, {265, key::kUp},
    {266, key::kPageUp}, {267, key::kPageDown}, {268, key::kHome}, {269, key::kEnd},
    {330, 110}, {331, 111}, {332, 106}, {333, 109}, {334, 107},  // keypad . / * - +
    {340, key::kShift}, {344, key::kShift},                      // LEFT_SHIFT RIGHT_SHIFT
    {341, key::kControl}, {345, key::kControl},                  // LEFT_CONTROL RIGHT_CONTROL
};

// Runs at compile time on a zero-filled table, so any GLFW code not written here maps to 0.
// Entries come from the pairs, then F1..F12 (GLFW 290..301 become 112..123), then keypad digits
// (GLFW 320..329 become 96..105).
constexpr std::array<short, kTableSize> BuildKeyTable() {
  std::array<short, kTableSize> table{};
  for (const KeyPair& p : kKeyPairs) table[p.glfw - kGlfwFirst] = static_cast<short>(p.engine);
  for (int i = 0; i < 12; ++i) table[290 + i - kGlfwFirst] = static_cast<short>(key::kF1 + i);      // F1..F12
  for (int i = 0; i < 10; ++i) table[320 + i - kGlfwFirst] = static_cast<short>(key::kNumpad0 + i);  // KP_0..KP_9
  return table;
}
constexpr std::array<short, kTableSize> kKeyTable = BuildKeyTable();

// Axis sources: low 4 bits an index, high bits a kind.
constexpr int kAxis = 0, kAxisHalfUp = 16, kAxisHalfDown = 32, kAxisNegated = 64, kButtonAsAxis = 128;
// Sentinel that ends each map below; it is larger than any real entry.
constexpr int kEnd = 999;

//                                       left x, left y, left trig, right x, right y, right trig
constexpr int kFiveAxisAxes[] = {0, 65, 2, 4, 67, 66, kEnd};
// An entry holds an index and a kind: 65 is kAxisNegated with axis 1, and 134 is kButtonAsAxis
// with button 6, read as 1 when pressed and 0 otherwise.
constexpr int kGeneralAxes[] = {0, 1, 134, 2, 67, 135, kEnd};
// GLFW button number for engine slots 0..13.
constexpr int kFiveAxisButtons[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9, kEnd};
constexpr int kGeneralButtons[] = {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11, kEnd};

// Kinds are single values, so a source that combines two kinds falls to the default and gives 0.
// Example for kAxisHalfUp: an axis at -1 gives 0, and one at 1 gives 1. An index past the device's
// count reads as 0.
float AxisValue(int source, const float* axes, int axisCount, const unsigned char* buttons, int buttonCount) {
  int index = source & 15;
  int kind = source & ~15;
  if (kind == kButtonAsAxis) return index < buttonCount && buttons[index] ? 1.0f : 0.0f;
  float a = index < axisCount ? axes[index] : 0.0f;
  switch (kind) {
    case kAxis: return a;
    case kAxisHalfUp: return (1 + a) * 0.5f;
    case kAxisHalfDown: return (1 - a) * 0.5f;
    case kAxisNegated: return -a;
    default: return 0.0f;
  }
}

}  // namespace

// Digits and letters pass through unchanged. Any other code outside 32..345 gives 0, and one
// inside is looked up: GLFW 290 reads entry 258, which is 112 (kF1).
int TransKey(int glfwKey) {
  if ((glfwKey >= 48 && glfwKey <= 57) || (glfwKey >= 65 && glfwKey <= 90)) return glfwKey;
  if (glfwKey < kGlfwFirst || glfwKey > kGlfwLast) return 0;
  return kKeyTable[glfwKey - kGlfwFirst];
}

int KeyToChar(int code) {
  switch (code) {
    case key::kBackspace:
    case key::kTab:
    case key::kEnter:
    case key::kEscape:
      return code;
    case key::kDelete:
      return 127;
    default:
      break;
  }
  // Codes 33..40 (page keys, End, Home, arrows) and Insert are raised past 65535: kLeft 37 becomes
  // 65573. Letters and digits give 0.
  if ((code >= key::kPageUp && code <= key::kDown) || code == key::kInsert) return code + 65536;
  return 0;
}

JoystickReading MapJoystick(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount) {
  JoystickReading r{};
  // The five-axis maps apply only to exactly 5 axes and 14 buttons; any other shape uses the
  // general maps.
  bool fiveAxis = axisCount == 5 && buttonCount == 14;
  const int* axisMap = fiveAxis ? kFiveAxisAxes : kGeneralAxes;
  const int* buttonMap = fiveAxis ? kFiveAxisButtons : kGeneralButtons;
  // These targets follow the column order of the axis maps.
  float* out[6] = {&r.joyx[0], &r.joyy[0], &r.joyz[0], &r.joyx[1], &r.joyy[1], &r.joyz[1]};
  for (int i = 0; i < 6 && axisMap[i] != kEnd; ++i) *out[i] = AxisValue(axisMap[i], axes, axisCount, buttons, buttonCount);
  // Both button maps end after 14 slots, so slots 14..31 stay false.
  for (int slot = 0; slot < 32 && buttonMap[slot] != kEnd; ++slot) {
    int b = buttonMap[slot];
    if (b < 0) b += buttonCount;  // negative entries count from the end
    // A button the device lacks reads as not pressed. For example, general slot 8 reads button 15,
    // which a 14-button pad does not have.
    r.buttons[slot] = b >= 0 && b < buttonCount && buttons[b] != 0;
  }
  return r;
}

}  // namespace keymap
