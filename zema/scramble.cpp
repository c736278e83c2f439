// The submission scrambler (see scramble.h).
#include "zema/scramble.h"

namespace zema {

namespace {

// Remainder taken into 0..kScrambleRange-1 whatever the sign of v.
int Wrap(int v) {
  int r = v % kScrambleRange;
  return r < 0 ? r + kScrambleRange : r;
}

}  // namespace

bool DeriveScrambleTable(std::u16string_view keyword, int gameNumber, ScrambleTable& table) {
  if (keyword.empty() || gameNumber <= 0) return false;
  for (int i = 0; i < kScrambleTableSize; ++i) {
    const int c = keyword[static_cast<size_t>(i) % keyword.size()];
    // Computed in 64 bits: the game number may be as large as an int holds.
    table[i] = static_cast<int>((static_cast<long long>(i) + c + gameNumber) % kScrambleRange);
  }
  return true;
}

std::u16string ScrambleWith(const ScrambleTable& table, std::u16string_view text) {
  std::u16string out(text.size(), u' ');
  int a = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    a = Wrap(a + table[i % kScrambleTableSize]);
    const char16_t c = text[i];
    const int v = (c >= kScrambleFirst && c <= kScrambleLast) ? c - kScrambleFirst : 0;
    out[i] = static_cast<char16_t>(Wrap(a + v) + kScrambleFirst);
  }
  return out;
}

std::u16string DescrambleWith(const ScrambleTable& table, std::u16string_view scrambled) {
  std::u16string out(scrambled.size(), u' ');
  int a = 0;
  for (size_t i = 0; i < scrambled.size(); ++i) {
    a = Wrap(a + table[i % kScrambleTableSize]);
    out[i] = static_cast<char16_t>(Wrap(static_cast<int>(scrambled[i]) - kScrambleFirst - a) + kScrambleFirst);
  }
  return out;
}

}  // namespace zema
