// The player's lasting state: the settings defaults, the settings record
// written to and read from the host's state file (settings, name, user id
// and the local score tables, with check values), and the scrambler's table
// for the current game number and keyword.
#pragma once

#include <string_view>

#include "engine/host/text.h"  // String

namespace zema {

// Writes the default of every settings entry that has one (volumes,
// stick inversion, overscan, frame-rate display); other entries keep
// their values.
int SetDefaults();

// The settings record of the current tables, as Save writes it (sets
// settings entry 6 to the game number first).
String SettingsRecord();
// Writes the settings record to the state file (atomically, by the host).
void Save();
// Reads the state file into the tables; any content is safe, a failed check
// discards only the piece it covers.
void Load();
// Fills the tables from a record text exactly as Load does from the file.
void LoadRecord(std::u16string_view record);

// The game number (stored as its absolute value) and the keyword; each
// derives the scramble table again.
void SetGameNumber(int n);
void SetKeyword(const String& text);
// Derives ZEMA_Scramble from ZEMA_Keyword and ZEMA_GameNum (kept as it is
// when the keyword is empty or the number is not above 0).
void Rescramble();
// The text scrambled with ZEMA_Scramble.
String Scramble(std::u16string_view text);

}  // namespace zema
