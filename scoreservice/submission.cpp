// Reading one score submission (see submission.h).
#include "scoreservice/submission.h"

#include <cstdint>  // INT32_MAX for the score fields
#include <string>

namespace scoreservice {

namespace {

// The game's escape table: character and the capital letter of its tag
// "*!X!*". N and O are not used.
struct EscapeTag {
  char character;
  char letter;
};
// Maps each escaped character to its tag letter. UnescapeTags turns "*!A!*" back into '&', and
// IsEscapedByGame refuses any of these characters when it appears raw.
constexpr std::array<EscapeTag, 19> kEscapeTags{{
    {'&', 'A'},   // 1
    {'\\', 'B'},  // 2
    {'\'', 'C'},  // 3
    {'`', 'D'},   // 4
    {'"', 'E'},   // 5
    {'/', 'F'},   // 6
    {'>', 'G'},   // 7
    {'#', 'H'},   // 8
    {'^', 'I'},   // 9
    {'{', 'J'},   // 10
    {'}', 'K'},   // 11
    {'<', 'L'},   // 12
    {'|', 'M'},   // 13
    {'%', 'P'},   // 14
    {'?', 'Q'},   // 15
    {'+', 'R'},   // 16
    {'$', 'S'},   // 17
    {',', 'T'},   // 18
    {' ', 'U'},   // 19
}};

constexpr std::string_view kPrefix = "/Scores.php?Game=";
constexpr std::string_view kScoreKey = "&Score=";
constexpr std::string_view kClosingTag = "ZEMA{";

bool IsEscapedByGame(char c) {
  for (const EscapeTag& tag : kEscapeTags) {
    if (tag.character == c) return true;
  }
  return false;
}

// Empty text is not digits, so an empty field never parses as 0.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Exactly four digits, as the game writes its 4-digit fields.
std::optional<int> FourDigits(std::string_view text) {
  if (text.size() != 4 || !IsDigits(text)) return std::nullopt;
  // For example, "0042" gives 0*1000 + 0*100 + 4*10 + 2 = 42. Leading zeros are required, because
  // the size must be exactly 4.
  return (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
}

// A non-negative decimal that fits the game's 32-bit ints; no sign, no
// spaces, at most 10 digits.
std::optional<int> NonNegativeInt32(std::string_view text) {
  // The 10-digit cap keeps the sum below 9999999999, inside int64, so the INT32_MAX check cannot
  // be fooled by overflow. "2147483648" is refused.
  if (text.size() > 10 || !IsDigits(text)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

ParseResult Reject(std::string reason) { return ParseResult{std::nullopt, std::move(reason)}; }

}  // namespace

bool MakePayloadRules(std::string_view keyword, int gameNumber, PayloadRules& rules) {
  // The game number must fit the 4-digit field. The keyword must be non-empty printable ASCII, and
  // each char is widened to one char16_t before the table is derived.
  if (gameNumber < 1 || gameNumber > 9999 || keyword.empty()) return false;
  std::u16string wide;
  for (char c : keyword) {
    if (c < 32 || c > 126) return false;
    wide.push_back(static_cast<char16_t>(c));
  }
  if (!zema::DeriveScrambleTable(wide, gameNumber, rules.table)) return false;
  // gameNumber is set only after the table derives, so a false return leaves it as it was.
  rules.gameNumber = gameNumber;
  return true;
}

std::optional<std::string> UnescapeTags(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size();) {
    const char c = escaped[i];
    // Raw characters at or below space, above '{' (123), or in the escape table are refused before
    // any tag is read, so each of them can arrive only as a tag.
    if (c <= 32 || c > 123 || IsEscapedByGame(c)) return std::nullopt;
    // A tag needs i through i+4 inside the text. For example, "*!A!*" at i appends '&' and moves i
    // forward by 5.
    if (c == '*' && i + 4 < escaped.size() && escaped[i + 1] == '!' && escaped[i + 3] == '!' &&
        escaped[i + 4] == '*') {
      const char letter = escaped[i + 2];
      bool found = false;
      for (const EscapeTag& tag : kEscapeTags) {
        if (tag.letter == letter) {
          out.push_back(tag.character);
          found = true;
          break;
        }
      }
      if (found) {
        i += 5;
        continue;
      }
      // "*!N!*" and the like are plain scrambled characters.
    }
    out.push_back(c);
    ++i;
  }
  // "}" and "|" lie above the scrambler's range: their tags never come from the game.
  for (char c : out) {
    if (c < 32 || c > 123) return std::nullopt;
  }
  return out;
}

ParseResult ParsePayload(std::string_view payload, int expectedGameNumber) {
  // The fixed-width head: 17 + 1 + 13 + 1 + 4 + 1 + 4 + 1 + 4 + 1 characters.
  constexpr std::size_t kIdAt = 0;
  // With the 17-digit id and 13-character name from the sum above, the name starts at 18, the game
  // at 32, the version at 37 and the kind at 42. The head is 47 long, and a "{" follows each
  // field.
  constexpr std::size_t kNameAt = kIdAt + kUserIdLength + 1;
  constexpr std::size_t kGameAt = kNameAt + kNameLength + 1;
  constexpr std::size_t kVersionAt = kGameAt + 5;
  constexpr std::size_t kKindAt = kVersionAt + 5;
  constexpr std::size_t kHeadLength = kKindAt + 5;
  // Checked first so that every fixed offset read below lies inside the payload.
  if (payload.size() < kHeadLength) return Reject("payload too short");

  const auto separatorAt = [&](std::size_t at) { return payload[at] == '{'; };
  if (!separatorAt(kNameAt - 1) || !separatorAt(kGameAt - 1) || !separatorAt(kVersionAt - 1) ||
      !separatorAt(kKindAt - 1) || !separatorAt(kHeadLength - 1)) {
    return Reject("malformed payload head");
  }

  Submission s;
  s.userId = std::string(payload.substr(kIdAt, kUserIdLength));
  if (!IsDigits(s.userId)) return Reject("user id must be 17 digits");

  s.name = std::string(payload.substr(kNameAt, kNameLength));
  for (char c : s.name) {
    // A '{' inside the name passes, because the name is cut by position, not by separator.
    if (c < 32 || c > 126) return Reject("name must be 13 printable characters");
  }

  const auto game = FourDigits(payload.substr(kGameAt, 4));
  if (!game) return Reject("game number must be 4 digits");
  // The payload repeats the game number, and it must match the one the rules expect.
  if (*game != expectedGameNumber) return Reject("wrong game number");
  s.gameNumber = *game;

  const auto version = FourDigits(payload.substr(kVersionAt, 4));
  if (!version || *version != kPayloadVersion) return Reject("unknown payload version");

  const auto kind = FourDigits(payload.substr(kKindAt, 4));
  if (!kind) return Reject("kind must be 4 digits");
  s.kind = *kind;

  std::string_view rest = payload.substr(kHeadLength);
  // Takes the next "{"-terminated field off rest.
  const auto nextField = [&rest]() -> std::optional<std::string_view> {
    // A field with no closing "{" makes the lambda return nullopt. For example, rest "12{3{..."
    // yields "12", then "3".
    const std::size_t end = rest.find('{');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return field;
  };
  // Only kind 0 carries three best/events pairs. Other kinds go straight to the closing-tag check
  // without setting best or events here.
  if (s.kind == 0) {
    for (int b = 0; b < kGameTypes; ++b) {
      const auto bestField = nextField();
      const auto eventsField = nextField();
      if (!bestField || !eventsField) return Reject("missing score fields");
      const auto best = NonNegativeInt32(*bestField);
      const auto events = NonNegativeInt32(*eventsField);
      if (!best || !events) return Reject("scores must be non-negative 32-bit integers");
      s.best[b] = *best;
      s.events[b] = *events;
    }
  }
  // rest must equal the closing tag exactly, so any text after it is refused.
  if (rest != kClosingTag) return Reject("missing closing tag");
  return ParseResult{std::move(s), {}};
}

ParseResult ParseTarget(std::string_view target, const PayloadRules& rules) {
  if (target.size() > kMaxTargetLength) return Reject("request too long");
  if (target.substr(0, kPrefix.size()) != kPrefix) return Reject("expected /Scores.php?Game=");
  target.remove_prefix(kPrefix.size());
  const auto game = FourDigits(target.substr(0, 4));
  if (!game) return Reject("game number must be 4 digits");
  if (*game != rules.gameNumber) return Reject("wrong game number");
  target.remove_prefix(4);
  if (target.substr(0, kScoreKey.size()) != kScoreKey) return Reject("expected &Score=");
  target.remove_prefix(kScoreKey.size());

  // Tag escapes are undone first. The descrambler then sees only the game's own characters, each
  // widened to char16_t.
  const auto scrambled = UnescapeTags(target);
  if (!scrambled) return Reject("bad character or escape in payload");
  std::u16string wide(scrambled->begin(), scrambled->end());
  const std::u16string plainWide = zema::DescrambleWith(rules.table, wide);
  // DescrambleWith yields characters 32..123 only, so they fit a char.
  std::string plain(plainWide.begin(), plainWide.end());
  return ParsePayload(plain, rules.gameNumber);
}

}  // namespace scoreservice
