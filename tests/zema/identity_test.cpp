// The player's identity: a fresh user from the host's date and the clock's
// seed, the 13-character name, the 17-digit id, and Left, Right, rstr.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/host/app/app.h"  // Millisecs
#include "engine/host/random.h"
#include "tests/support/headless_game.h"
#include "zema/globals.h"
#include "zema/identity.h"
#include "zema/rng.h"

using namespace zema;

namespace {

// A host whose local date and time are fixed.
class DatedHost : public HeadlessGame {
 public:
  int date[6] = {2016, 5, 3, 9, 5, 7};
  void GetDate(int* out, int length) override {
    for (int i = 0; i < length; ++i) out[i] = i < 6 ? date[i] : 0;
  }
};

class IdentityTest : public testing::Test {
 protected:
  void SetUp() override { InitGlobals(); }
  void TearDown() override { InitGlobals(); }
  void SetName(const std::u16string& text) {
    for (int k = 0; k < kUsernameSize; ++k) ZEMA_Username[k] = k < static_cast<int>(text.size()) ? text[k] - 32 : 0;
  }
  DatedHost host;
};

// The random part NewUser takes for the host's clock as it stands.
int RandomPartNow() {
  const uint32_t keep = Seed;
  const int keepSeed = ZEMA_Seed;
  SeedRnd(kSeedFromClock);
  const int part = static_cast<int>(std::floor(static_cast<double>(Rnd()) * 999.99));
  Seed = keep;
  ZEMA_Seed = keepSeed;
  return part;
}

TEST_F(IdentityTest, NewUserNamesThePlayerAndDatesTheIdWithAClockSeededRandomPart) {
  for (int k = 0; k < kUsernameSize; ++k) ZEMA_Username[k] = 40 + k;
  host.AdvanceTime(12.345);
  const int part = RandomPartNow();
  NewUser();
  const int want[kUsernameSize] = {46, 65, 77, 69, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
  for (int k = 0; k < kUsernameSize; ++k) EXPECT_EQ(ZEMA_Username[k], want[k]) << "code " << k;
  EXPECT_EQ(ZEMA_Seed, Millisecs()) << "seeded from the clock";
  EXPECT_EQ(ZEMA_UserIDA, 20160503);
  EXPECT_EQ(ZEMA_UserIDB, 90507000 + part);
  EXPECT_GE(part, 0);
  EXPECT_LE(part, 999);
  std::string digits = std::to_string(part);
  digits.insert(0, 3 - digits.size(), '0');
  EXPECT_EQ(MyUserID(), u"20160503090507" + std::u16string(digits.begin(), digits.end()));
}

TEST_F(IdentityTest, NewUserAddsTheTimePartToWhatIdBHolds) {
  host.date[3] = 23;
  host.date[4] = 59;
  host.date[5] = 59;
  ZEMA_UserIDB = 1000;
  const int part = RandomPartNow();
  NewUser();
  EXPECT_EQ(ZEMA_UserIDB, 1000 + 235959000 + part);
  ZEMA_UserIDB = 2147483000;  // a stored value near the top wraps instead of overflowing
  NewUser();
  EXPECT_LT(ZEMA_UserIDB, 0);
}

TEST_F(IdentityTest, MyUserIDIsSeventeenDigits) {
  struct Case {
    int a, b;
    std::u16string want;
  } cases[] = {
      {20160503, 90507042, u"20160503090507042"},  // 3 May 2016 09:05:07, random part 42
      {20161231, 235959999, u"20161231235959999"},
      {0, 0, u"00000000000000000"},
      {123456789, 1234567890, u"23456789234567890"},  // longer numbers keep their last digits
  };
  for (const Case& c : cases) {
    ZEMA_UserIDA = c.a;
    ZEMA_UserIDB = c.b;
    EXPECT_EQ(MyUserID(), c.want) << c.a << " " << c.b;
  }
}

// WriteMyName gives the same characters in a caller's buffer, filled with
// other characters at first and used again from name to name.
TEST_F(IdentityTest, MyNameIsThirteenCharactersAndTheFreshNameAsksForOne) {
  std::array<char16_t, kNameChars> buffer;
  buffer.fill(u'#');
  NewUser();
  EXPECT_EQ(MyName(), kUnsetName);
  EXPECT_EQ(MyName(), u"Enter Name   ");
  EXPECT_EQ(WriteMyName(buffer), kUnsetName);
  struct Case {
    std::u16string codes;
    std::u16string want;
  } cases[] = {
      {u"Bob", u"Bob          "},
      {u"Abcdefghijklm", u"Abcdefghijklm"},
      {u"AbcdefghijklmXYZ", u"Abcdefghijklm"},  // codes 13..15 are never part of the name
      {u"", u"             "},
      {u"Name x", u"Name x       "},
      {u"Name         X", u"Enter Name   "},  // only codes 0..12 are compared
  };
  for (const Case& c : cases) {
    SetName(c.codes);
    EXPECT_EQ(MyName(), c.want) << std::string(c.codes.begin(), c.codes.end());
    const std::u16string_view written = WriteMyName(buffer);
    EXPECT_EQ(written, c.want) << std::string(c.codes.begin(), c.codes.end());
    EXPECT_EQ(written.data(), buffer.data());
  }
}

TEST_F(IdentityTest, AllowNameSetsTheFlag) {
  EXPECT_EQ(AllowName(1), 0);
  EXPECT_EQ(ZEMA_AllowName, 1);
  AllowName(0);
  EXPECT_EQ(ZEMA_AllowName, 0);
}

TEST(TextHelpers, LeftRightAndRstr) {
  struct Case {
    String got, want;
  } cases[] = {
      {Left(u"Hello", 2), u"He"},
      {Left(u"Hello", 5), u"Hello"},
      {Left(u"Hello", 9), u"Hello"},
      {Left(u"Hello", 0), u""},
      {Left(u"Hello", -2), u"Hel"},
      {Left(u"Hello", -5), u""},
      {Left(u"Hello", -9), u""},
      {Left(u"", 3), u""},
      {Right(u"07", 1), u"7"},
      {Right(u"07", 5), u"07"},
      {Right(u"Hello", 3), u"llo"},
      {Right(u"Hello", 0), u""},
      {Right(u"Hello", -1), u""},
      {rstr(u"42", 5, u" "), u"   42"},
      {rstr(u"42", 1, u" "), u"2"},
      {rstr(u"7", 3, u"0"), u"007"},
      {rstr(u"7", 30, u"0"), String(24, u'0') + u"7"},  // 24 pads at most
      {rstr(u"7", 6, u"ab"), u"babab7"},
      {rstr(u"7", 3, u""), u"7"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

}  // namespace
