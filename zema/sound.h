// Sound effects and tunes: numbered effect slots loaded from a fixed naming
// scheme and played with a slightly random pitch on 32 channels in
// rotation; one looping tune at a time on the music channel; the settings
// accessor. Main thread only.
#pragma once

#include "engine/host/text.h"

namespace zema {

inline constexpr int kSameNumber = -1;    // LoadSFX: the file number of the slot
inline constexpr float kRandomPitch = -1; // PlaySFX: a random rate around 1

// Settings accessor: value set::kNoValue reads; indexes outside 0..249 give 0.
int SetSet(int index, int value);

int LoadSFX(int slot, int number = kSameNumber);
int PlaySFX(int slot, float pitch = kRandomPitch, float volume = 0.99f, float pan = 0);
int PlayTune(const String& name, int flags);
int StopTune();
int PauseTune();
int ResumeTune();

// The music volume factor for settings entry 0 (forced into 0..10 and
// written back): 0 for 0, 0.0999 per step up to 0.999.
float MusicVolume();

// The path of effect file number inside the data folder (empty: none).
String EffectPath(int number);

}  // namespace zema
