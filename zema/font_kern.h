// The text font's advance table, ZEMA_FontKern: how far the pen moves after
// each character, in font pixels. The one copy of it: Text (zema/draw.cpp)
// sets type with it, the asset generator draws every glyph of
// common/bandwidth.png to fit it, and the data test checks the drawn glyphs
// against it. A plain constant table with no dependencies, so the build tools
// can include it too.
#pragma once

#include <iterator>  // size, for the length check

namespace zema {

inline constexpr int kFontKernSize = 112;       // character codes 32..143
inline constexpr int kFontKernFirstCode = 32;   // index 0 is the space

// Advance per character, index i for character code 32 + i.
inline constexpr int ZEMA_FontKern[] = {
    24, 9,  17, 22, 22, 22, 22, 9,  15, 15, 23, 22, 9,  22, 9,  22,  //   ! " # $ % & ' ( ) * + , - . /
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22,                          // 0-9
    9,  9,  22, 22, 22, 22,                                          // : ; < = > ?
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,  // @ A-O
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,                      // P-Z
    15, 22, 15, 22, 22, 9,                                           // [ \ ] ^ _ `
    22, 22, 22, 22, 22, 22, 22, 22,                                  // a-h
    11, 18, 22, 9,                                                   // i j k l
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,          // m-z
    18, 9,  18, 22,                                                  // { | } ~
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  // 127 and the icon codes
};
static_assert(std::size(ZEMA_FontKern) == kFontKernSize, "one advance per character code 32..143");

namespace font_kern_check {
// The same table said in words: the narrow and wide characters by name, 22
// for every other printable character up to '~', nothing from 127 on. A slip
// in one row of the table above disagrees with this and stops the build.
constexpr int Expected(int code) {
  switch (code) {
    case ' ': return 24;
    case '!': case '\'': case ',': case '.': case ':': case ';': case '`': case 'l': case '|': return 9;
    case '"': return 17;
    case '(': case ')': case '[': case ']': return 15;
    case '*': return 23;
    case 'i': return 11;
    case 'j': case '{': case '}': return 18;
    default: return code < 127 ? 22 : 0;
  }
}
constexpr bool TableMatchesRule() {
  for (int i = 0; i < kFontKernSize; ++i)
    if (ZEMA_FontKern[i] != Expected(kFontKernFirstCode + i)) return false;
  return true;
}
static_assert(TableMatchesRule(), "ZEMA_FontKern differs from the advance rule");
}  // namespace font_kern_check

}  // namespace zema
