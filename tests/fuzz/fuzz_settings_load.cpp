// libFuzzer target: Load on any state text; for one input in 64, the
// record it leaves is also saved and loaded again and must give back the same
// tables (a whole save and load is the costly part of a run).
//
// Input: byte 0 picks the reading of the rest: bit 0 set, UTF-16
// little-endian units (so any unit can appear); clear, the bytes decoded as
// the host decodes the state file. Bits 1..6 all clear ask for the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>  // memset
#include <vector>

#include "engine/host/bbgame.h"
#include "zema/globals.h"
#include "zema/settings.h"
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr int kGameNumber = 4217;
constexpr int kPersistedSettings = 201;

// The state file in memory.
class FuzzHost : public BBGame {
 public:
  String LoadState() override { return state; }
  int SaveState(const String& text) override {
    state = text;
    return 0;
  }
  String state;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// The tables a record holds.
struct Snapshot {
  std::vector<int> set, name, score;
  int idA = 0, idB = 0;
  static Snapshot Take() {
    return {std::vector<int>(ZEMA_Set, ZEMA_Set + kPersistedSettings),
            std::vector<int>(ZEMA_Username, ZEMA_Username + kUsernameSize),
            std::vector<int>(ZEMA_Score, ZEMA_Score + kScoreSize), ZEMA_UserIDA, ZEMA_UserIDB};
  }
  bool operator==(const Snapshot&) const = default;
};

// Only the tables Load touches are reset: InitGlobals clears megabytes.
// memset, not a loop: the fuzzer would trace every step of a loop here.
void ResetTables() {
  std::memset(ZEMA_Set, 0, sizeof ZEMA_Set);
  std::memset(ZEMA_Username, 0, sizeof ZEMA_Username);
  std::memset(ZEMA_Score, 0, sizeof ZEMA_Score);
  ZEMA_UserIDA = ZEMA_UserIDB = 0;
  ZEMA_DebugMode = ZEMA_ScreenshotMode = 0;
  isOuya = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzHost host;
  if (size == 0) return 0;
  String text;
  if (data[0] & 1) {
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  } else {
    text = DecodeText(data + 1, size - 1);
  }
  ResetTables();
  ZEMA_GameNum = kGameNumber;
  host.state = text;
  Load();
  Check(ZEMA_UserIDA != 0);  // a fresh identity at least
  Check(ZEMA_Set[set::kScreenshotMode] == 0 || ZEMA_Set[set::kGameNumber] != kGameNumber);
  if ((data[0] & 0x7E) != 0) return 0;

  // What a save and a load of the result must give back: the record's own
  // game number, and the switches a load always normalises.
  Snapshot want = Snapshot::Take();
  want.set[set::kGameNumber] = kGameNumber;
  if (want.set[set::kOverscan] > 0) want.set[set::kOverscan] = 0;
  want.set[set::kScreenshotMode] = 0;

  Save();
  const String record = host.state;
  Check(!record.empty() && record.back() == u'|');
  ResetTables();
  Load();
  Check(Snapshot::Take() == want);
  Check(ZEMA_DebugMode == ZEMA_Set[set::kDebugMode]);
  return 0;
}
