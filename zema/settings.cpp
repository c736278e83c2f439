// The settings record and the scrambler globals (see settings.h). Called on
// the main thread: Load once by the game's OnCreate, Save when the options
// screen closes, when name entry finishes and when a finished game is filed.
//
// [SECTION] Record layout and check moduli
// [SECTION] Defaults
// [SECTION] Writing the record
// [SECTION] Reading the record
// [SECTION] Scrambler
#include "zema/settings.h"

#include <algorithm>  // copy for the scramble table
#include <charconv>   // to_chars for the record's numbers
#include <climits>    // INT_MIN, INT_MAX for the game number's absolute value
#include <cstdint>    // int64_t for the checks and the field parser
#include <optional>

#include "engine/host/app/app.h"  // LoadState, SaveState
#include "zema/globals.h"
#include "zema/identity.h"  // NewUser
#include "zema/scramble.h"
#include "zema/tables.h"

namespace zema {

// [SECTION] Record layout and check moduli

namespace {

// Field positions of the record, numbered from 0 in the order written; every
// field is followed by one "|".
constexpr std::u16string_view kHeader = u"ZEMA_v2.0";
constexpr char16_t kSeparator = u'|';
constexpr int kPersistedSettings = 201;        // settings entries 0..200
constexpr int kFieldHeader = 0;
constexpr int kFieldSettings = kFieldHeader + 1;  // fields 1..201: settings entries 0..200
constexpr int kFieldSettingsCheck = kFieldSettings + kPersistedSettings;  // 202
constexpr int kFieldName = kFieldSettingsCheck + 1;                       // 203..218: name codes 0..15
constexpr int kFieldUserIDA = kFieldName + kUsernameSize;                 // 219
constexpr int kFieldUserIDB = kFieldUserIDA + 1;                          // 220
constexpr int kFieldIdentityCheck = kFieldUserIDB + 1;                    // 221
constexpr int kFieldScores = kFieldIdentityCheck + 1;                     // 222: score entry 0
constexpr int kGroupSize = 32;                 // score entries per group check
constexpr int kGroups = kScoreSize / kGroupSize;  // 312 complete groups; the last 16 entries have no check
constexpr int kRecordFields = kFieldScores + kScoreSize + kGroups;  // 10534
static_assert(kFieldSettingsCheck == 202 && kFieldUserIDA == 219 && kFieldScores == 222);
static_assert(kGroups == 312 && kRecordFields == 10534);

// Characters of a field that take part in its value.
constexpr size_t kFieldReadLength = 63;

// The two check moduli, fixed functions of the game number. The arithmetic
// is done in 64 bits, so any game number and any stored value are safe; the
// build keeps the game number in 1..9999, where every check fits an int.
constexpr int64_t kSmallCheckOffset = 7919;     // small modulus = game number + 7919
constexpr int64_t kGroupCheckMultiple = 3;      // group modulus = 3 * game number + 104729
constexpr int64_t kGroupCheckOffset = 104729;

// The game number is never negative; its magnitude is taken all the same so
// that neither modulus can be 0 whatever a caller stored.
int64_t GameNumberMagnitude() { return ZEMA_GameNum < 0 ? -static_cast<int64_t>(ZEMA_GameNum) : ZEMA_GameNum; }
int64_t SmallModulus() { return GameNumberMagnitude() + kSmallCheckOffset; }
int64_t GroupModulus() { return kGroupCheckMultiple * GameNumberMagnitude() + kGroupCheckOffset; }

// The running checks; the remainder takes the sign of the dividend.
struct Checks {
  int64_t small = SmallModulus();
  int64_t group = GroupModulus();
  int64_t Small(int64_t sum) const { return sum % small; }
  // One score entry (index i in the whole table) folded into a group check.
  int64_t Group(int64_t check, int i, int entry) const {
    return (check + (i + 1) + entry + static_cast<int64_t>(ZEMA_GameNum)) % group;
  }
};

}  // namespace

// [SECTION] Defaults

int SetDefaults() {
  const bool console = isOuya == 1;
  ZEMA_Set[set::kMusicVolume] = 7;
  ZEMA_Set[set::kEffectVolume] = 7;
  ZEMA_Set[set::kInvertLeftY] = console ? 0 : 1;
  ZEMA_Set[set::kInvertRightY] = console ? 0 : 1;
  ZEMA_Set[set::kOverscan] = console ? 5 : 0;
  ZEMA_Set[set::kDebugMode] = 0;
  return 0;
}

// [SECTION] Writing the record

namespace {

void Emit(String& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
  out += kSeparator;
}

}  // namespace

String SettingsRecord() {
  ZEMA_Set[set::kGameNumber] = ZEMA_GameNum;
  const Checks checks;
  String out;
  out.reserve(static_cast<size_t>(kRecordFields) * 8);  // most fields are short numbers
  out += kHeader;
  out += kSeparator;

  int64_t settingsCheck = 0;
  for (int k = 0; k < kPersistedSettings; ++k) {
    Emit(out, ZEMA_Set[k]);
    settingsCheck = checks.Small(settingsCheck + ZEMA_Set[k]);
  }
  Emit(out, settingsCheck);

  int64_t n = 0;
  for (int k = 0; k < kUsernameSize; ++k) {
    Emit(out, ZEMA_Username[k]);
    n = checks.Small(n + ZEMA_Username[k]);
  }
  Emit(out, ZEMA_UserIDA);
  Emit(out, ZEMA_UserIDB);
  Emit(out, checks.Small(checks.Small(n + ZEMA_UserIDA) + ZEMA_UserIDB));

  int64_t groupCheck = 0;
  for (int i = 0; i < kScoreSize; ++i) {
    Emit(out, ZEMA_Score[i]);
    groupCheck = checks.Group(groupCheck, i, ZEMA_Score[i]);
    if (i % kGroupSize == kGroupSize - 1) {
      Emit(out, groupCheck);
      groupCheck = 0;
    }
  }
  return out;
}

void Save() { SaveState(SettingsRecord()); }

// [SECTION] Reading the record

namespace {

// The record's pieces between "|" in order, found one at a time, so a text of
// any size costs one pass and no table of pieces. Splitting yields one piece
// more than there are separators (the empty text is one empty piece).
class FieldCursor {
 public:
  explicit FieldCursor(std::u16string_view text) : text_(text) {}
  // The next piece, or nothing once every piece has been taken.
  std::optional<std::u16string_view> Next() {
    if (done_) return std::nullopt;
    const size_t bar = text_.find(kSeparator, pos_);
    if (bar == std::u16string_view::npos) {
      done_ = true;
      return text_.substr(pos_);
    }
    const std::u16string_view piece = text_.substr(pos_, bar - pos_);
    pos_ = bar + 1;
    return piece;
  }
  bool Done() const { return done_; }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
  bool done_ = false;
};

bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A field's value: its first 63 characters reduced to their low 8 bits, read
// as the C library's atoi does on this platform (strtol's long, clamped,
// then narrowed to an int); no digits read as 0.
int FieldValue(std::u16string_view field) {
  const size_t length = field.size() < kFieldReadLength ? field.size() : kFieldReadLength;
  size_t p = 0;
  while (p < length && IsSpace(static_cast<unsigned char>(field[p]))) ++p;
  bool negative = false;
  if (p < length) {
    const unsigned char sign = static_cast<unsigned char>(field[p]);
    if (sign == '-' || sign == '+') {
      negative = sign == '-';
      ++p;
    }
  }
  // Magnitude saturated at 2^63 (63 characters hold at most 62 digits).
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  uint64_t magnitude = 0;
  for (; p < length; ++p) {
    const unsigned char c = static_cast<unsigned char>(field[p]);
    if (c < '0' || c > '9') break;
    const unsigned digit = c - '0';
    magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  int64_t value;
  if (negative) {
    value = magnitude >= kLimit ? INT64_MIN : -static_cast<int64_t>(magnitude);
  } else {
    value = magnitude >= kLimit ? INT64_MAX : static_cast<int64_t>(magnitude);
  }
  return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));  // low 32 bits
}

// Step 10 of reading: the console-only overscan, the screenshot switch that
// never survives a restart, and the frame-rate display's mirror.
void ApplySwitches() {
  if (isOuya == 0 && ZEMA_Set[set::kOverscan] > 0) ZEMA_Set[set::kOverscan] = 0;
  ZEMA_Set[set::kScreenshotMode] = 0;
  ZEMA_ScreenshotMode = 0;
  ZEMA_DebugMode = ZEMA_Set[set::kDebugMode];
}

}  // namespace

// Reads the record in the order written; a piece that is missing leaves its
// entry as it stands, and a check is made only where its field exists.
void LoadRecord(std::u16string_view record) {
  FieldCursor fields(record);
  SetDefaults();
  ZEMA_UserIDA = 0;
  NewUser();  // a fresh identity whatever follows

  const auto header = fields.Next();
  if (!header || *header != kHeader) return;
  const Checks checks;

  int64_t settingsCheck = 0;
  for (int k = 0; k < kPersistedSettings; ++k) {
    if (auto field = fields.Next()) ZEMA_Set[k] = FieldValue(*field);
    settingsCheck = checks.Small(settingsCheck + ZEMA_Set[k]);
  }
  if (auto field = fields.Next(); field && FieldValue(*field) != settingsCheck) SetDefaults();
  if (ZEMA_Set[set::kGameNumber] != ZEMA_GameNum) {  // written by another game: only its settings stay
    SetDefaults();
    return;
  }

  int64_t identityCheck = 0;
  for (int k = 0; k < kUsernameSize; ++k) {
    if (auto field = fields.Next()) ZEMA_Username[k] = FieldValue(*field);
    identityCheck = checks.Small(identityCheck + ZEMA_Username[k]);
  }
  bool identityFailed = false;
  if (auto field = fields.Next()) {
    ZEMA_UserIDA = FieldValue(*field);
    identityCheck = checks.Small(identityCheck + ZEMA_UserIDA);
    if (auto fieldB = fields.Next()) {
      ZEMA_UserIDB = FieldValue(*fieldB);
      identityCheck = checks.Small(identityCheck + ZEMA_UserIDB);
      if (auto stored = fields.Next(); stored && FieldValue(*stored) != identityCheck) {
        // A fresh id; the name that was read stays (NewUser would rename).
        int name[kUsernameSize];
        std::copy(ZEMA_Username, ZEMA_Username + kUsernameSize, name);
        ZEMA_UserIDA = ZEMA_UserIDB = 0;
        NewUser();
        std::copy(name, name + kUsernameSize, ZEMA_Username);
        identityFailed = true;
      }
    }
  }
  if (!identityFailed && ZEMA_UserIDA == 0) NewUser();

  ApplySwitches();

  int64_t groupCheck = 0;
  for (int i = 0; i < kScoreSize && !fields.Done(); ++i) {  // past the end nothing changes
    if (auto field = fields.Next()) ZEMA_Score[i] = FieldValue(*field);
    groupCheck = checks.Group(groupCheck, i, ZEMA_Score[i]);
    if (i % kGroupSize != kGroupSize - 1) continue;
    if (auto stored = fields.Next()) {
      if (FieldValue(*stored) != groupCheck) {
        for (int j = i - (kGroupSize - 1); j <= i; ++j) ZEMA_Score[j] = 0;
      }
      groupCheck = 0;
    }
  }
}

void Load() { LoadRecord(LoadState()); }

// [SECTION] Scrambler

void SetGameNumber(int n) {
  ZEMA_GameNum = n == INT_MIN ? INT_MAX : (n < 0 ? -n : n);  // -INT_MIN has no int
  Rescramble();
}

void SetKeyword(const String& text) {
  ZEMA_Keyword = text;
  Rescramble();
}

static_assert(kScrambleSize == kScrambleTableSize);

void Rescramble() {
  ScrambleTable table;
  if (!DeriveScrambleTable(ZEMA_Keyword, ZEMA_GameNum, table)) return;
  std::copy(table.begin(), table.end(), ZEMA_Scramble);
}

String Scramble(std::u16string_view text) {
  ScrambleTable table;
  std::copy(ZEMA_Scramble, ZEMA_Scramble + kScrambleSize, table.begin());
  return ScrambleWith(table, text);
}

}  // namespace zema
