// The settings record: its exact layout, the round trip through the host's
// state, every failure rule of reading (header, settings check, another
// game's record, identity check, group checks, a record cut short, field
// parsing), hostile texts of any size, the scrambler globals, and the game's
// own calls of Load and Save.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "build_config.h"
#include "engine/host/app/app.h"
#include "tests/support/game_harness.h"
#include "tests/support/headless_game.h"
#include "zema/globals.h"
#include "zema/identity.h"
#include "zema/settings.h"
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr int kGame = 4217;
// Piece 0 is the header, pieces 1 to 201 hold settings entries 0 to 200, 202 holds the settings
// check, 203 to 218 the sixteen name codes, 219 and 220 ids A and B, 221 the identity check, and
// scores follow from 222.
constexpr int kFieldCount = 10534;
constexpr int kFieldSettingsCheck = 202;
constexpr int kFieldIdentityCheck = 221;
// The six entries that take a default when the settings check or the game number fails.
constexpr int kDefaulted[] = {set::kMusicVolume, set::kEffectVolume, set::kInvertLeftY, set::kInvertRightY,
                              set::kOverscan, set::kDebugMode};

// Field index of score entry i and of group g's check.
int ScoreField(int i) { return 222 + i + i / 32; }
// Each group of 32 score entries is followed by its check: group 0's entries sit in fields 222 to
// 253, and its check in 254.
int GroupCheckField(int g) { return 222 + 33 * g + 32; }

std::vector<std::u16string> Split(const std::u16string& text) {
  // n bars give n + 1 pieces, so the record's trailing bar yields an empty last piece.
  std::vector<std::u16string> pieces(1);
  for (char16_t c : text) {
    if (c == u'|') pieces.emplace_back();
    else pieces.back() += c;
  }
  return pieces;
}

std::u16string Join(const std::vector<std::u16string>& pieces) {
  std::u16string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += u'|';
    out += pieces[i];
  }
  return out;
}

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::u16string Num(long long v) { return U(std::to_string(v)); }

// A snapshot of everything the record holds.
struct Tables {
  std::vector<int> set, name, score;
  int idA, idB;
  static Tables Now() {
    // Holds settings entries 0 to 200 only, because higher entries are not in the record.
    return {std::vector<int>(ZEMA_Set, ZEMA_Set + 201), std::vector<int>(ZEMA_Username, ZEMA_Username + 16),
            std::vector<int>(ZEMA_Score, ZEMA_Score + kScoreSize), ZEMA_UserIDA, ZEMA_UserIDB};
  }
};

// A clean framework with the game's number, a host for the state and the
// clock, and tables full of distinct values (extremes included).
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitGlobals();
    SetGameNumber(kGame);
  }
  void TearDown() override { InitGlobals(); }

  static void Fill() {
    for (int k = 0; k < kSetSize; ++k) ZEMA_Set[k] = 1000 + 3 * k;
    ZEMA_Set[40] = INT_MIN;
    ZEMA_Set[41] = INT_MAX;
    ZEMA_Set[set::kOverscan] = 4;
    ZEMA_Set[set::kDebugMode] = 1;
    ZEMA_Set[set::kScreenshotMode] = 1;
    const char* bob = "Bob";
    // Three name codes are stored as character minus 32, codes 3 to 12 are 0, and codes 13 to 15
    // are nonzero, so every part of the name is checked.
    for (int k = 0; k < 16; ++k) ZEMA_Username[k] = k < 3 ? bob[k] - 32 : (k < 13 ? 0 : 90 + k);
    ZEMA_UserIDA = 20160503;
    ZEMA_UserIDB = 90507042;
    // Every seventh entry is negative, so sign handling is covered across all groups.
    for (int i = 0; i < kScoreSize; ++i) ZEMA_Score[i] = (i % 7 == 0 ? -1 : 1) * (i * 37 + 5);
    ZEMA_Score[100] = INT_MAX;
    ZEMA_Score[101] = INT_MIN;
  }
  // A record of the filled tables, then the tables cleared as at start-up.
  std::vector<std::u16string> SavedPieces() {
    Fill();
    // The snapshot is taken after Save and before InitGlobals clears the tables, so it holds
    // exactly what was written.
    Save();
    std::vector<std::u16string> pieces = Split(host.state);
    saved = Tables::Now();
    InitGlobals();
    SetGameNumber(kGame);
    return pieces;
  }
  // Reads a record as a fresh start would.
  void LoadFresh(const std::u16string& record) {
    InitGlobals();
    SetGameNumber(kGame);
    host.state = record;
    Load();
  }

  HeadlessGame host;  // the state, the clock and the date behind NewUser
  Tables saved;
};

// [SECTION] Writing

TEST_F(SettingsTest, TheRecordOfEmptyTablesHasItsFieldsInOrderAndEndsWithABar) {
  Save();
  ASSERT_EQ(host.saves, 1);
  const std::u16string& record = host.state;
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record.back(), u'|');
  const auto pieces = Split(record);
  ASSERT_EQ(pieces.size(), static_cast<size_t>(kFieldCount + 1));
  EXPECT_EQ(pieces.back(), u"");
  EXPECT_EQ(pieces[0], u"ZEMA_v2.0");
  EXPECT_EQ(pieces[7], Num(kGame)) << "settings entry 6 holds the game number";
  EXPECT_EQ(ZEMA_Set[set::kGameNumber], kGame);
  for (int k = 0; k < 201; ++k) {
    if (k == set::kGameNumber) continue;
    EXPECT_EQ(pieces[1 + k], u"0") << "settings entry " << k;
  }
  // Covers the sixteen name codes and both ids, which are 0 in empty tables.
  for (int k = 0; k < 16 + 2; ++k) EXPECT_EQ(pieces[203 + k], u"0") << "identity field " << 203 + k;
  for (int i = 0; i < kScoreSize; ++i) ASSERT_EQ(pieces[ScoreField(i)], u"0") << "score entry " << i;
  // Every field is a signed decimal without padding.
  for (size_t f = 1; f < pieces.size() - 1; ++f) {
    const std::u16string& p = pieces[f];
    ASSERT_FALSE(p.empty()) << f;
    ASSERT_TRUE(p == u"0" || (p[0] != u'0' && p[0] != u'+' && p[0] != u' ')) << "field " << f;
  }
  // 222 + 9999 + 9999 / 32 = 10533, the last field.
  EXPECT_EQ(ScoreField(9999), kFieldCount - 1);
  // 312 full groups hold entries 0 to 9983, and the last 16 entries follow without a check.
  EXPECT_EQ(GroupCheckField(311) + 16, kFieldCount - 1) << "16 final entries without a check";
}

TEST_F(SettingsTest, NegativeValuesAreWrittenWithAMinusAndNoPadding) {
  ZEMA_Set[3] = -42;
  ZEMA_Score[0] = INT_MIN;
  // Name codes are written as they are stored, with no offset added.
  ZEMA_Username[0] = 33;
  Save();
  const auto pieces = Split(host.state);
  EXPECT_EQ(pieces[4], u"-42");
  EXPECT_EQ(pieces[ScoreField(0)], u"-2147483648");
  EXPECT_EQ(pieces[203], u"33");
}

// [SECTION] Round trip

TEST_F(SettingsTest, LoadRestoresEveryTableThatSaveWrote) {
  const std::u16string record = Join(SavedPieces());
  host.state = record;
  Load();
  const Tables loaded = Tables::Now();
  for (int k = 0; k < 201; ++k) {
    int want = saved.set[k];
    if (k == set::kScreenshotMode || k == set::kOverscan) want = 0;  // never kept on this desktop build
    EXPECT_EQ(loaded.set[k], want) << "settings entry " << k;
  }
  EXPECT_EQ(loaded.name, saved.name);
  EXPECT_EQ(loaded.idA, saved.idA);
  EXPECT_EQ(loaded.idB, saved.idB);
  EXPECT_EQ(loaded.score, saved.score);
  EXPECT_EQ(ZEMA_ScreenshotMode, 0);
  EXPECT_EQ(ZEMA_DebugMode, 1) << "mirrors settings entry 22";
  // The id text is id A followed by id B padded to nine digits.
  EXPECT_EQ(MyUserID(), u"20160503090507042");
  for (int k = 201; k < kSetSize; ++k) EXPECT_EQ(ZEMA_Set[k], 0) << "entries above 200 are not in the record";
}

TEST_F(SettingsTest, TheConsoleKeepsItsOverscan) {
  const std::u16string record = Join(SavedPieces());
  InitGlobals();
  SetGameNumber(kGame);
  // With the console flag set, the overscan is kept, while screenshot mode is still cleared.
  isOuya = 1;
  host.state = record;
  Load();
  EXPECT_EQ(ZEMA_Set[set::kOverscan], 4);
  EXPECT_EQ(ZEMA_Set[set::kScreenshotMode], 0);
}

// [SECTION] Failed checks

TEST_F(SettingsTest, AChangedScoreZeroesExactlyItsGroup) {
  auto pieces = SavedPieces();
  // Entry 177 lies in group 5, so entries 160 to 191 are zeroed and every other group is read.
  pieces[ScoreField(5 * 32 + 17)] = u"123";
  LoadFresh(Join(pieces));
  for (int i = 0; i < kScoreSize; ++i) {
    const int want = i / 32 == 5 ? 0 : saved.score[i];
    ASSERT_EQ(ZEMA_Score[i], want) << "score entry " << i;
  }
  EXPECT_EQ(ZEMA_UserIDA, saved.idA) << "the rest of the record is read";
}

TEST_F(SettingsTest, AChangedGroupCheckZeroesItsGroupAndTheLastSixteenEntriesHaveNoCheck) {
  auto pieces = SavedPieces();
  pieces[GroupCheckField(311)] += u"1";
  // Entry 9990 lies in the final 16 entries, so the changed value is read as it stands.
  pieces[ScoreField(9990)] = u"77";  // the incomplete group: nothing checks it
  LoadFresh(Join(pieces));
  for (int i = 0; i < kScoreSize; ++i) {
    int want = i / 32 == 311 ? 0 : saved.score[i];
    if (i == 9990) want = 77;
    ASSERT_EQ(ZEMA_Score[i], want) << "score entry " << i;
  }
}

TEST_F(SettingsTest, AChangedSettingWithTheOldCheckBringsBackTheDefaultsAndKeepsTheChange) {
  auto pieces = SavedPieces();
  // The check field still holds the old check, so the settings check fails.
  pieces[1 + 150] = u"-9";
  LoadFresh(Join(pieces));
  EXPECT_EQ(ZEMA_Set[150], -9) << "the changed entry has no default and keeps the changed value";
  const int defaults[] = {7, 7, 1, 1, 0, 0};
  for (int d = 0; d < 6; ++d) EXPECT_EQ(ZEMA_Set[kDefaulted[d]], defaults[d]) << "entry " << kDefaulted[d];
  // Saved entry 0 is 1000, so the 7 found above can only come from the defaults.
  EXPECT_NE(saved.set[0], 7);
  for (int k : {2, 5, 40, 41, 99, 200}) EXPECT_EQ(ZEMA_Set[k], saved.set[k]) << "entry " << k;
  EXPECT_EQ(ZEMA_DebugMode, 0);
  EXPECT_EQ(Tables::Now().name, saved.name) << "the rest of the record is still read";
  EXPECT_EQ(ZEMA_UserIDB, saved.idB);
  EXPECT_EQ(Tables::Now().score, saved.score);
}

TEST_F(SettingsTest, ARecordOfAnotherGameGivesDefaultsAFreshIdentityAndEmptyTables) {
  auto pieces = SavedPieces();
  // The game number moves to kGame + 1, so the record counts as another game's.
  pieces[7] = Num(kGame + 1);  // also breaks the settings check
  LoadFresh(Join(pieces));
  const int defaults[] = {7, 7, 1, 1, 0, 0};
  for (int d = 0; d < 6; ++d) EXPECT_EQ(ZEMA_Set[kDefaulted[d]], defaults[d]) << "entry " << kDefaulted[d];
  EXPECT_EQ(ZEMA_Set[99], saved.set[99]) << "settings without a default stay as read";
  EXPECT_EQ(MyName(), kUnsetName);
  EXPECT_NE(ZEMA_UserIDA, saved.idA);
  // A fresh id starts with the first date field.
  EXPECT_EQ(MyUserID().substr(0, 4), Num(GetDate()[0])) << "a fresh id of today";
  for (int i = 0; i < kScoreSize; ++i) ASSERT_EQ(ZEMA_Score[i], 0) << "score entry " << i;
}

TEST_F(SettingsTest, ABadIdentityCheckMakesAFreshIdButKeepsTheName) {
  auto pieces = SavedPieces();
  // Breaks only the identity check; the name is kept, both ids are replaced and the scores are
  // still read.
  pieces[kFieldIdentityCheck] += u"5";
  LoadFresh(Join(pieces));
  EXPECT_EQ(MyName(), u"Bob          ");
  EXPECT_EQ(ZEMA_Username[14], saved.name[14]) << "codes 13..15 are read too";
  EXPECT_NE(ZEMA_UserIDA, saved.idA);
  EXPECT_EQ(ZEMA_UserIDA / 10000, GetDate()[0]);
  EXPECT_NE(ZEMA_UserIDB, saved.idB);
  EXPECT_EQ(Tables::Now().score, saved.score);
}

TEST_F(SettingsTest, AZeroDateIdIsReplacedByAFreshOne) {
  Fill();
  // An id A of 0 counts as no identity and makes Load call NewUser.
  ZEMA_UserIDA = 0;
  ZEMA_UserIDB = 0;
  Save();
  LoadFresh(host.state);
  EXPECT_EQ(ZEMA_UserIDA / 10000, GetDate()[0]);
  EXPECT_EQ(MyName(), kUnsetName) << "NewUser names the player \"Name\" again";
}

// Each case: a text, and what Load leaves behind (start-up tables full of
// sevens, so "kept" is told apart from "cleared").
TEST_F(SettingsTest, ABadHeaderOrNoStateGivesDefaultsAndAFreshIdentityOnly) {
  // An empty text, a bare bar, a header with a trailing space, a lowercase header, a cut header
  // and binary pieces all fail the header test.
  const std::u16string cases[] = {u"", u"|", u"ZEMA_v2.0 |1|2", u"zema_v2.0|", u"ZEMA_v2.", u"\xFFFF\x7F|||"};
  for (const auto& text : cases) {
    InitGlobals();
    SetGameNumber(kGame);
    for (int k = 0; k < kSetSize; ++k) ZEMA_Set[k] = 70 + k;
    for (int i = 0; i < kScoreSize; ++i) ZEMA_Score[i] = 7;
    for (int k = 0; k < 16; ++k) ZEMA_Username[k] = 7;
    host.state = text;
    Load();
    // The defaults apply and the tables keep their sevens: settings 150 keeps 70 + 150 = 220 and
    // the scores stay 7.
    EXPECT_EQ(ZEMA_Set[0], 7);
    EXPECT_EQ(ZEMA_Set[set::kInvertLeftY], 1);
    EXPECT_EQ(ZEMA_Set[set::kScreenshotMode], 70 + 23) << "the switches are not touched before the header";
    EXPECT_EQ(ZEMA_Set[150], 220);
    EXPECT_EQ(ZEMA_Score[123], 7);
    EXPECT_EQ(ZEMA_Username[0], 46) << "NewUser's name";
    // NewUser sets only the first name codes; code 5 keeps its 7.
    EXPECT_EQ(ZEMA_Username[5], 7);
    EXPECT_EQ(ZEMA_UserIDA / 10000, GetDate()[0]);
  }
}

// [SECTION] A record cut short

TEST_F(SettingsTest, ACutRecordKeepsEveryFieldThatExists) {
  const auto pieces = SavedPieces();
  struct Cut {
    int fields;          // pieces kept (the last one may be cut inside)
    int scoresRead;      // score entries that come from the record
  } cuts[] = {{ScoreField(100), 100}, {ScoreField(5 * 32 + 31) + 1, 6 * 32}, {GroupCheckField(3) + 1, 4 * 32},
              {kFieldCount, kScoreSize}};
  for (const Cut& cut : cuts) {
    std::vector<std::u16string> head(pieces.begin(), pieces.begin() + cut.fields);
    InitGlobals();
    SetGameNumber(kGame);
    // Fills the table with -5 so entries past the cut are told apart from cleared ones.
    for (int i = 0; i < kScoreSize; ++i) ZEMA_Score[i] = -5;
    host.state = Join(head);
    Load();
    for (int i = 0; i < kScoreSize; ++i) {
      const int want = i < cut.scoresRead ? saved.score[i] : -5;
      ASSERT_EQ(ZEMA_Score[i], want) << "score entry " << i << " with " << cut.fields << " fields";
    }
    // Every cut lies past the identity fields, so id A is always read.
    EXPECT_EQ(ZEMA_UserIDA, saved.idA);
  }
}

TEST_F(SettingsTest, ACutInsideTheIdentityTakesWhatExists) {
  const auto pieces = SavedPieces();
  std::vector<std::u16string> head(pieces.begin(), pieces.begin() + 220);  // up to id A
  LoadFresh(Join(head));
  EXPECT_EQ(ZEMA_UserIDA, saved.idA);
  EXPECT_EQ(MyName(), u"Bob          ");
  EXPECT_NE(ZEMA_UserIDB, saved.idB) << "id B stays the fresh one";
  for (int i = 0; i < kScoreSize; ++i) ASSERT_EQ(ZEMA_Score[i], 0);

  // The header plus settings entries 0 to 48, with no settings check.
  std::vector<std::u16string> settingsOnly(pieces.begin(), pieces.begin() + 50);
  LoadFresh(Join(settingsOnly));
  EXPECT_EQ(ZEMA_Set[48], saved.set[48]);
  EXPECT_EQ(ZEMA_Set[49], 0) << "entry 49 has no field and keeps its start-up value";
  EXPECT_EQ(MyName(), kUnsetName) << "settings entry 6 is read, but no name";
  EXPECT_EQ(ZEMA_Set[set::kGameNumber], kGame);
}

// [SECTION] Reading a field

TEST_F(SettingsTest, FieldsAreReadLikeAtoiOfTheirFirstSixtyThreeLowBytes) {
  const std::u16string digits62(62, u'1');
  struct Case {
    std::u16string field;
    int want;
  } cases[] = {
      {u"", 0},
      {u"abc", 0},
      {u"  \t\n+12abc", 12},
      {u"-7", -7},
      {u"- 7", 0},
      {u"3 4", 3},
      {u"0000000042", 42},
      {u"\x0131\x0132", 12},                       // the low bytes of these letters are "1" and "2"
      {u"\x0120\x012D\x0139", -9},                  // low bytes: space, "-", "9"
      {std::u16string(62, u' ') + u"5", 5},        // the 63rd character still counts
      {std::u16string(63, u' ') + u"5", 0},        // the 64th does not
      {std::u16string(61, u' ') + u"123", 12},   // digits past the 63rd are cut off
      {u"2147483647", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"4294967297", 1},                           // narrowed to 32 bits like atoi
      {digits62, -1},                               // clamped to LONG_MAX, narrowed
      {u"-" + digits62, 0},                         // LONG_MIN narrowed
  };
  for (const Case& c : cases) {
    // The header and 30 bars give 32 pieces, so piece 31 is entry 30 and the record has no
    // settings check field.
    std::vector<std::u16string> pieces = Split(u"ZEMA_v2.0|" + std::u16string(30, u'|'));
    pieces[1 + 30] = c.field;  // settings entry 30 has no default; the check field is missing
    InitGlobals();
    SetGameNumber(kGame);
    host.state = Join(pieces);
    Load();
    EXPECT_EQ(ZEMA_Set[30], c.want) << "field \"" << std::string(c.field.begin(), c.field.end()) << "\"";
  }
}

// [SECTION] Hostile texts

TEST_F(SettingsTest, AMillionFieldsOfHugeNumbersLoadAndTheGameNumberStillDecides) {
  std::u16string text = u"ZEMA_v2.0|";
  text.reserve(20 * 1000000);
  // Alternating positive and negative numbers too large for 32 bits; piece 7, the game number,
  // reads as -1, which is not kGame.
  for (int f = 0; f < 1000000; ++f) text += (f % 2 ? u"-99999999999999999|" : u"99999999999999999999|");
  for (int i = 0; i < kScoreSize; ++i) ZEMA_Score[i] = 3;
  host.state = text;
  Load();
  EXPECT_EQ(ZEMA_Set[0], 7) << "defaults";
  // The positive number clamps to LONG_MAX and narrows to -1.
  EXPECT_EQ(ZEMA_Set[2], -1) << "read, no default";
  EXPECT_EQ(ZEMA_Set[3], -1569325055) << "-99999999999999999 narrowed to its low 32 bits";
  EXPECT_EQ(ZEMA_Score[0], 3) << "another game number: scores not read";
  EXPECT_EQ(MyName(), kUnsetName);
}

TEST_F(SettingsTest, AValidRecordWithTrailingGarbageAndBinaryPiecesLoads) {
  auto pieces = SavedPieces();
  std::u16string garbage;
  for (int i = 0; i < 300000; ++i) {
    // Multiplying by 7919 spreads the codes across 0..0xFFFF, and any bar is replaced so the
    // garbage stays a single piece.
    const char16_t c = static_cast<char16_t>((i * 7919) & 0xFFFF);
    garbage += c == u'|' ? u'#' : c;  // one piece
  }
  // Replaces the empty piece after the final bar, which the reader never reaches.
  pieces.back() = garbage;  // after the last field: never read
  LoadFresh(Join(pieces));
  EXPECT_EQ(Tables::Now().score, saved.score);
  EXPECT_EQ(ZEMA_UserIDA, saved.idA);

  pieces[1 + 60] = garbage;  // a settings field of binary text: 63 low bytes are read
  LoadFresh(Join(pieces));
  EXPECT_EQ(ZEMA_Set[0], 7) << "the settings check fails";
  EXPECT_EQ(Tables::Now().score, saved.score);
}

// [SECTION] Game number, keyword, scrambler

TEST_F(SettingsTest, TheGameNumberIsStoredAsItsMagnitudeAndEachSetterRescrambles) {
  SetKeyword(u"AB");
  // A negative number is stored as its magnitude, and the table is rebuilt as (i + keyword[i %
  // length] + 10) % 92.
  SetGameNumber(-10);
  EXPECT_EQ(ZEMA_GameNum, 10);
  // Entry 0 is (0 + 65 + 10) % 92 = 75.
  EXPECT_EQ(ZEMA_Scramble[0], (0 + 'A' + 10) % 92);
  EXPECT_EQ(ZEMA_Scramble[3], (3 + 'B' + 10) % 92);
  SetKeyword(u"C");
  EXPECT_EQ(ZEMA_Keyword, u"C");
  EXPECT_EQ(ZEMA_Scramble[3], (3 + 'C' + 10) % 92);
  // Only positivity is required, since the magnitude of INT_MIN does not fit in an int.
  SetGameNumber(INT_MIN);
  EXPECT_GT(ZEMA_GameNum, 0);

  SetGameNumber(20);
  const std::vector<int> before(ZEMA_Scramble, ZEMA_Scramble + kScrambleSize);
  SetKeyword(u"");  // an empty keyword keeps the table
  EXPECT_EQ(std::vector<int>(ZEMA_Scramble, ZEMA_Scramble + kScrambleSize), before);
  SetKeyword(u"Z");
  SetGameNumber(0);  // so does a game number of 0
  // A game number of 0 leaves 20 in place, so entry 0 is (0 + 90 + 20) % 92 = 18.
  EXPECT_EQ(ZEMA_Scramble[0], ('Z' + 20) % 92);
}

TEST_F(SettingsTest, ScrambleUsesTheGlobalTable) {
  InitGlobals();  // an all-zero table leaves 32..123 as they are
  EXPECT_EQ(Scramble(u""), u"");
  EXPECT_EQ(Scramble(u"Hello {World[ 0"), u"Hello {World[ 0");
  // The bar and the accented letter are out of range and become spaces.
  EXPECT_EQ(Scramble(u"a|b\x00E9"), u"a b ");
  SetGameNumber(kGame);
  // The keyword comes from the build configuration as Latin-1 bytes.
  SetKeyword(FromLatin1(QUELBROOK_SCRAMBLE_KEYWORD));
  const std::u16string s = Scramble(u"Bob          20160503090507042");
  EXPECT_EQ(s.size(), 30u);
  EXPECT_NE(s, u"Bob          20160503090507042");
  for (char16_t c : s) EXPECT_TRUE(c >= 32 && c <= 123);
  // A bar scrambles exactly as a space would.
  EXPECT_EQ(Scramble(u"x|y"), Scramble(u"x y"));
}

// [SECTION] The game's calls

TEST(SettingsInTheGame, OnCreateLoadsTheStateAfterSettingTheNumberAndKeyword) {
  std::u16string record;
  {
    GameHarness h(false);
    SetGameNumber(QUELBROOK_GAME_NUMBER);
    ZEMA_Username[0] = 'Z' - 32;
    ZEMA_UserIDA = 20200101;
    ZEMA_UserIDB = 123;
    ZEMA_Score[40] = 9000;
    ZEMA_Set[set::kMusicVolume] = 3;
    record = SettingsRecord();
  }
  GameHarness h(false);
  h.host.state = record;
  // Starting must set the game number and the keyword before loading, or the loaded record would
  // count as another game's.
  h.host.Start();
  EXPECT_EQ(ZEMA_GameNum, QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(ZEMA_Keyword, FromLatin1(QUELBROOK_SCRAMBLE_KEYWORD));
  EXPECT_NE(ZEMA_Scramble[0] + ZEMA_Scramble[1] + ZEMA_Scramble[2], 0);
  EXPECT_EQ(ZEMA_Username[0], 'Z' - 32);
  // Id A followed by id B padded to nine digits.
  EXPECT_EQ(MyUserID(), u"20200101000000123");
  EXPECT_EQ(ZEMA_Score[40], 9000);
  EXPECT_EQ(ZEMA_Set[set::kMusicVolume], 3);
  EXPECT_EQ(h.host.saves, 0) << "starting saves nothing";
}

TEST(SettingsInTheGame, ReturningToTheMenuSavesTheRecord) {
  GameHarness h;
  // A loader value of 0 with the returning mode lets one Update switch to the menu and save.
  ZEMA_Loader = 0;
  ZEMA_GameMode = gamemode::kReturning;
  ZEMA_Set[77] = 31;
  h.Update();
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  ASSERT_GE(h.host.saves, 1);
  const auto pieces = Split(h.host.state);
  ASSERT_EQ(pieces.size(), static_cast<size_t>(kFieldCount + 1));
  // Entry 77 is written to piece 78, one past its index because of the header.
  EXPECT_EQ(pieces[1 + 77], u"31");
}

}  // namespace
