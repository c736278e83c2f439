// The player's identity and the small text helpers (see identity.h). Main
// thread: NewUser runs from Load at start-up, WriteMyName when the menu
// draws the name, MyName and MyUserID when scores are sent.
#include "zema/identity.h"

#include <algorithm>  // copy
#include <array>
#include <cmath>    // floor for the id's random part
#include <cstdint>  // uint32_t: the time part is added with wrap-around

#include "engine/host/app/app.h"  // GetDate
#include "engine/host/random.h"   // Rnd
#include "zema/globals.h"
#include "zema/rng.h"  // SeedRnd

namespace zema {

namespace {

// The name a fresh identity gets ("Name"), as name codes 0..3.
constexpr int kFreshNameCodes[] = {46, 65, 77, 69};
constexpr int kNameLength = 13;  // name codes 0..12 form the name
constexpr std::u16string_view kFreshName = u"Name         ";
static_assert(kFreshName.size() == kNameLength && kNameChars == kNameLength);

constexpr std::u16string_view kZeros = u"00000000000000000";  // 17
constexpr int kIdDateDigits = 8;  // YYYYMMDD
constexpr int kIdTimeDigits = 9;  // HHMMSSRRR
static_assert(kIdDateDigits + kIdTimeDigits == kZeros.size());

constexpr int kPadRepeats = 24;  // rstr puts this many pads in front

// Indices of the host's date.
enum DatePart { kYear, kMonth, kDay, kHours, kMinutes, kSeconds, kDateParts };

}  // namespace

int AllowName(int flag) {
  ZEMA_AllowName = flag;
  return 0;
}

// The time part is added to what ZEMA_UserIDB holds: 0 except after a record
// whose date part was 0, whose time part then grows by the new one.
int NewUser() {
  for (int k = 0; k < 4; ++k) ZEMA_Username[k] = kFreshNameCodes[k];
  SeedRnd(kSeedFromClock);
  int date[kDateParts] = {};
  GetDate(date, kDateParts);
  ZEMA_UserIDA = date[kYear] * 10000 + date[kMonth] * 100 + date[kDay];
  const int random = static_cast<int>(std::floor(static_cast<double>(Rnd()) * 999.99));
  const int timePart = date[kHours] * 10000000 + date[kMinutes] * 100000 + date[kSeconds] * 1000 + random;
  // A stored time part may be anything; the sum wraps instead of overflowing.
  ZEMA_UserIDB = static_cast<int>(static_cast<uint32_t>(ZEMA_UserIDB) + static_cast<uint32_t>(timePart));
  return 0;
}

String MyName() {
  std::array<char16_t, kNameChars> chars;
  return String(WriteMyName(chars));
}

// A fresh player's "Name" is shown as the request for one.
std::u16string_view WriteMyName(std::span<char16_t, kNameChars> out) {
  for (int k = 0; k < kNameLength; ++k) out[k] = static_cast<char16_t>(ZEMA_Username[k] + 32);
  const std::u16string_view name(out.data(), out.size());
  if (name == kFreshName) std::copy(kUnsetName.begin(), kUnsetName.end(), out.begin());
  return name;
}

String MyUserID() {
  String id = Right(String(kZeros) + IntToString(ZEMA_UserIDA), kIdDateDigits);
  id += Right(String(kZeros) + IntToString(ZEMA_UserIDB), kIdTimeDigits);
  return id;
}

String Left(std::u16string_view text, int n) {
  const long long length = static_cast<long long>(text.size());
  long long keep = n >= 0 ? n : length + n;
  if (keep < 0) keep = 0;
  if (keep > length) keep = length;
  return String(text.substr(0, static_cast<size_t>(keep)));
}

String Right(std::u16string_view text, int n) {
  if (n < 1) return String();
  const size_t keep = static_cast<size_t>(n) < text.size() ? static_cast<size_t>(n) : text.size();
  return String(text.substr(text.size() - keep));
}

String rstr(std::u16string_view text, int n, std::u16string_view pad) {
  String padded;
  padded.reserve(pad.size() * kPadRepeats + text.size());
  for (int i = 0; i < kPadRepeats; ++i) padded += pad;
  padded += text;
  return Right(padded, n);
}

}  // namespace zema
