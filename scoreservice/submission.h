// Reading one score submission: the raw request target the game sends
// ("/Scores.php?Game=NNNN&Score=<escaped scrambled payload>"), its escape
// tags reversed, the payload descrambled and checked field by field.
//
// Pure functions, called by the service's request threads; nothing here
// keeps state, so any thread may call them at once.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zema/scramble.h"

namespace scoreservice {

inline constexpr int kGameTypes = 3;            // game types 1..3 (the difficulties)
inline constexpr int kPlaces = 5;               // places in each online table
inline constexpr std::size_t kUserIdLength = 17;
inline constexpr std::size_t kNameLength = 13;
inline constexpr int kPayloadVersion = 1;       // the game's version field, "0001"
inline constexpr std::size_t kMaxTargetLength = 2048;  // the game's targets stay under 700

// One accepted submission. Kind 0 carries the player's best score and its
// event count per game type; any other kind only asks for the tables.
struct Submission {
  std::string userId;                    // 17 decimal digits
  std::string name;                      // 13 printable characters, may hold "{"
  int gameNumber = 0;                    // 1..9999
  int kind = 0;                          // 0..9999
  std::array<int, kGameTypes> best{};    // 0..INT32_MAX, per game type 1..3
  std::array<int, kGameTypes> events{};  // 0..INT32_MAX, per game type 1..3
};

// Either a submission or the reason it was refused (a short text for the
// answer; it never repeats the request's bytes).
struct ParseResult {
  std::optional<Submission> submission;
  std::string error;
};

// What the service checks submissions against.
struct PayloadRules {
  zema::ScrambleTable table{};  // derived from the keyword and the game number
  int gameNumber = 0;           // the only game number accepted
};

// Builds the rules; false when the keyword is empty or not plain printable
// ASCII, or the game number is outside 1..9999.
bool MakePayloadRules(std::string_view keyword, int gameNumber, PayloadRules& rules);

// Reverses the game's escape tags ("*!A!*" for "&" ... "*!U!*" for a space)
// left to right. Nothing when the text holds a character the game always
// escapes, or any character outside 33..123 (a scrambled payload has
// characters 32..123 only, and the space always travels as a tag).
std::optional<std::string> UnescapeTags(std::string_view escaped);

// Checks a descrambled payload: id "{" name "{" game "{" version "{" kind "{",
// for kind 0 three pairs best "{" events "{", then "ZEMA{" and nothing more.
// The fixed-width head is read by position, since a name may contain "{".
ParseResult ParsePayload(std::string_view payload, int expectedGameNumber);

// The whole request target, from "/Scores.php?" to the end of the payload.
ParseResult ParseTarget(std::string_view target, const PayloadRules& rules);

}  // namespace scoreservice
