// The submission scrambler on its own: deriving the table from a keyword and
// the game number, scrambling onto 32..123, and the reverse the score
// service uses.
#include <gtest/gtest.h>

#include <string>
#include <utility>  // pair

#include "zema/scramble.h"

using namespace zema;

namespace {

// Any refusal to derive fails the calling test through EXPECT_TRUE.
ScrambleTable Derived(std::u16string_view keyword, int game) {
  ScrambleTable t{};
  EXPECT_TRUE(DeriveScrambleTable(keyword, game, t));
  return t;
}

// Every character 32..123, three times over so the table wraps.
std::u16string AllPrintable() {
  std::u16string s;
  for (int round = 0; round < 3; ++round)
    for (char16_t c = kScrambleFirst; c <= kScrambleLast; ++c) s += c;
  return s;
}

TEST(DeriveScrambleTable, RepeatsAShortKeywordAndUsesTheFirstSixtyFourCharactersOfALongOne) {
  const ScrambleTable t = Derived(u"abc", 4217);
  // For i = 0 this is ('a' + 4217) % 92 = 4314 % 92 = 82; the keyword repeats every three entries.
  for (int i = 0; i < kScrambleTableSize; ++i) EXPECT_EQ(t[i], (i + u"abc"[i % 3] + 4217) % 92) << i;

  std::u16string longer(64, u'x');
  const ScrambleTable a = Derived(longer + u"AAAA", 9);
  const ScrambleTable b = Derived(longer + u"ZZZZZZZZ", 9);
  // Two keywords with the same first 64 characters give the same table.
  EXPECT_EQ(a, b);
  EXPECT_NE(Derived(u"Y" + longer, 9), a) << "the first character counts";

  const ScrambleTable big = Derived(u"\xFFFF", 2147483647);  // no overflow at the extremes
  // Every entry stays in 0..91 even at the largest game number and character code.
  for (int v : big) EXPECT_TRUE(v >= 0 && v < 92);
}

TEST(DeriveScrambleTable, LeavesTheTableAloneWithoutAKeywordOrAPositiveNumber) {
  ScrambleTable t;
  t.fill(5);
  // An empty keyword, a game number of 0 and a negative game number are each refused, and the
  // table keeps its fives.
  EXPECT_FALSE(DeriveScrambleTable(u"", 4217, t));
  EXPECT_FALSE(DeriveScrambleTable(u"key", 0, t));
  EXPECT_FALSE(DeriveScrambleTable(u"key", -3, t));
  for (int v : t) EXPECT_EQ(v, 5);
}

TEST(ScrambleWith, KeepsTheLengthAndStaysInThePrintableRange) {
  const ScrambleTable t = Derived(u"Quelbrook keyword", 4217);
  EXPECT_EQ(ScrambleWith(t, u""), u"");
  // Adds code 1, a non-ASCII letter, 0xFFFF and the three printable characters above 123, all
  // outside the range.
  const std::u16string in = AllPrintable() + u"\x0001\x00E9\xFFFF|}~";
  const std::u16string out = ScrambleWith(t, in);
  ASSERT_EQ(out.size(), in.size());
  for (char16_t c : out) EXPECT_TRUE(c >= kScrambleFirst && c <= kScrambleLast) << int(c);
}

TEST(ScrambleWith, ACharacterOutsideTheRangeScramblesLikeASpace) {
  const ScrambleTable t = Derived(u"Quelbrook keyword", 4217);
  const std::u16string withSpace = u"ab cd";
  // Each character outside 32..123 is replaced by a space before scrambling, so its output matches
  // the space's output at that position.
  for (char16_t odd : {u'|', u'}', u'~', u'\x7F', u'\x00E9', u'\x001F', u'\x0000', u'\xFFFF'}) {
    std::u16string text = withSpace;
    text[2] = odd;
    EXPECT_EQ(ScrambleWith(t, text), ScrambleWith(t, withSpace)) << int(odd);
  }
}

TEST(ScrambleWith, EqualCharactersScrambleDifferentlyAlongTheText) {
  const ScrambleTable t = Derived(u"Quelbrook keyword", 4217);
  const std::u16string out = ScrambleWith(t, std::u16string(8, u'A'));
  // The shift depends on the position, so a run of the same letter does not repeat.
  EXPECT_NE(out[0], out[1]);
  const ScrambleTable zero{};
  EXPECT_EQ(ScrambleWith(zero, AllPrintable()), AllPrintable()) << "an all-zero table shifts nothing";
}

TEST(DescrambleWith, RestoresEveryPrintableCharacterAndTurnsOthersIntoSpaces) {
  // Covers a long keyword, a one-letter keyword with game 1, and a keyword of characters above
  // 255.
  for (auto [keyword, game] : {std::pair{u"Quelbrook keyword", 4217}, std::pair{u"z", 1}, std::pair{u"\x00FF\x1234", 77}}) {
    const ScrambleTable t = Derived(keyword, game);
    const std::u16string all = AllPrintable();
    EXPECT_EQ(DescrambleWith(t, ScrambleWith(t, all)), all) << game;
    // The accented letter and the bar are out of range, so they come back as spaces.
    EXPECT_EQ(DescrambleWith(t, ScrambleWith(t, u"a\x00E9|b")), u"a  b") << game;
    EXPECT_EQ(DescrambleWith(t, u""), u"");
  }
}

}  // namespace
