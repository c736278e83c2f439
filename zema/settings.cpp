// Settings defaults (see settings.h).
#include "zema/settings.h"

#include "zema/globals.h"
#include "zema/tables.h"

namespace zema {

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

}  // namespace zema
