// The engine's key-code space: keyboard keys, mouse buttons, joystick
// buttons and touch points share codes 1..511.
#pragma once

namespace key {
inline constexpr int kCount = 512;  // codes 1..511 are valid
inline constexpr int kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 3;
inline constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kEscape = 27, kSpace = 32;
inline constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
inline constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
inline constexpr int kInsert = 45, kDelete = 46;
inline constexpr int k0 = 48;  // digits 48..57
inline constexpr int kA = 65;  // letters 65..90
inline constexpr int kNumpad0 = 96;
inline constexpr int kF1 = 112;  // F1..F12 = 112..123
inline constexpr int kBackQuote = 192;  // ` and ~
inline constexpr int kJoyBase = 256;  // 256 + port * 32 + slot
inline constexpr int kTouchBase = 384;  // touch points 0..31
inline constexpr int kBack = 416;   // leave key
inline constexpr int kClose = 432;  // the window's close button

constexpr bool IsValid(int code) { return code >= 1 && code < kCount; }
}  // namespace key
