// The scrambler for score submissions: a 64-entry table derived from a
// keyword and the game number, and a position-dependent shift of every
// character onto the printable range 32..123 (space through "{").
//
// Pure functions over an explicit table, so the score service links this
// file alone (target zema_scramble) and reverses exactly what the game sends.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zema {

inline constexpr int kScrambleTableSize = 64;
inline constexpr int kScrambleRange = 92;     // characters 32..123
inline constexpr char16_t kScrambleFirst = 32;
inline constexpr char16_t kScrambleLast = 123;

using ScrambleTable = std::array<int, kScrambleTableSize>;

// table[i] = (i + keyword[i mod length] + gameNumber) mod 92. Returns false
// and leaves `table` alone when the keyword is empty or gameNumber is not
// above 0.
bool DeriveScrambleTable(std::u16string_view keyword, int gameNumber, ScrambleTable& table);

// Same length as text, every character in 32..123; a character outside
// 32..123 scrambles like a space.
std::u16string ScrambleWith(const ScrambleTable& table, std::u16string_view text);

// The inverse for characters that lay in 32..123 (others come back as a
// space). Characters of `scrambled` outside 32..123 are not produced by
// ScrambleWith; they are reduced into the range like any other.
std::u16string DescrambleWith(const ScrambleTable& table, std::u16string_view scrambled);

}  // namespace zema
