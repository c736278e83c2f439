// Sound effects and tunes (see sound.h).
#include "zema/sound.h"

#include <algorithm>  // clamp

#include "engine/audio/audio.h"
#include "engine/host/random.h"
#include "zema/globals.h"
#include "zema/tables.h"

namespace zema {
namespace {

// Effects take channels 0..31 in turn, tracked by ZEMA_LChan.
constexpr int kEffectChannels = 32;  // channel 32 is the music's
constexpr int kFixedRateAbove = 90;  // slots above this always play at rate 1

// Forces the entry into 0..10 and writes it back to ZEMA_Set, so an out-of-range stored volume is
// corrected in the table itself, not only in the returned value.
int& ClampedSetting(int index) {
  ZEMA_Set[index] = std::clamp(ZEMA_Set[index], 0, 10);
  return ZEMA_Set[index];
}

String GameFolder() { return IntToString(ZEMA_GameNum); }

}  // namespace

// Indexes outside 0..249 return 0 and change nothing; a value of set::kNoValue reads the entry, so
// -3717 can never be stored through this call.
int SetSet(int index, int value) {
  if (index < 0 || index >= set::kAddressable) return 0;
  if (value == set::kNoValue) return ZEMA_Set[index];
  ZEMA_Set[index] = value;
  return value;
}

// Numbers are padded to three digits: 7 gives "<game>/sfx/007.wav", 42 gives "<game>/sfx/042.wav",
// and 85 gives "common/085.wav".
String EffectPath(int number) {
  if (number < 0 || number >= 100) return String();
  if (number <= 9) return GameFolder() + u"/sfx/00" + IntToString(number) + u".wav";
  if (number <= 69) return GameFolder() + u"/sfx/0" + IntToString(number) + u".wav";
  return u"common/0" + IntToString(number) + u".wav";
}

int LoadSFX(int slotNumber, int number) {
  if (slotNumber < 0 || slotNumber >= kSoundSlots) return 0;
  // The slot is emptied before the path is checked, so a number outside 0..99 leaves the slot
  // empty.
  ZEMA_SFX[slotNumber].reset();
  if (number == kSameNumber) number = slotNumber;
  String path = EffectPath(number);
  if (!path.empty()) ZEMA_SFX[slotNumber] = LoadSound(path);
  return 0;
}

int PlaySFX(int slotNumber, float pitch, float volume, float pan) {
  float rate;
  if (pitch != kRandomPitch) {
    rate = std::clamp(pitch, 0.4f, 3.0f);
  } else {
    float r = Rnd();  // drawn even when nothing is played
    rate = slotNumber > kFixedRateAbove ? 1.0f : std::clamp(0.7f + 0.6f * r, 0.4f, 3.0f);
  }
  volume = std::clamp(volume, 0.0f, 0.99f);
  pan = std::clamp(pan, -1.0f, 1.0f);
  // The effect volume is clamped even when the slot check below returns early.
  int effects = ClampedSetting(set::kEffectVolume);
  if (slotNumber < 0 || slotNumber >= kSoundSlots || !ZEMA_SFX[slotNumber]) return 0;

  // The channel wraps from 31 to 0; anything still sounding on it is stopped first.
  ZEMA_LChan = (ZEMA_LChan + 1) % kEffectChannels;
  if (ChannelState(ZEMA_LChan) != 0) StopChannel(ZEMA_LChan);
  PlaySound(ZEMA_SFX[slotNumber], ZEMA_LChan, 0);
  SetChannelRate(ZEMA_LChan, rate);
  // For example, volume 0.99 at effect setting 7 gives 0.693.
  SetChannelVolume(ZEMA_LChan, volume * effects * 0.1f);
  SetChannelPan(ZEMA_LChan, pan);
  return 0;
}

float MusicVolume() {
  int level = ClampedSetting(set::kMusicVolume);
  return level == 0 ? 0.0f : level * 0.0999f;
}

int PlayTune(const String& requested, int flags) {
  String name = requested;
  if (name == u"-1" && !ZEMA_LastTune.empty()) name = ZEMA_LastTune;
  if (name.empty()) return 0;
  ZEMA_LastTune = name;
  // ZEMA_MusicPlaying is 0 stopped, 1 playing, 2 paused; a paused tune is also stopped here.
  if (ZEMA_MusicPlaying != 0) {
    StopMusic();
    ZEMA_MusicPlaying = 0;
  }
  PlayMusic(GameFolder() + u"/sfx/" + name + u".ogg", flags);
  ZEMA_MusicPlaying = 1;
  SetMusicVolume(MusicVolume());
  return 0;
}

int StopTune() {
  if (ZEMA_MusicPlaying != 0) {
    StopMusic();
    ZEMA_MusicPlaying = 0;
  }
  return 0;
}

int PauseTune() {
  // Pausing needs state 1 and resuming needs state 2, so repeated calls do nothing.
  if (ZEMA_MusicPlaying == 1) {
    ZEMA_MusicPlaying = 2;
    PauseMusic();
  }
  return 0;
}

int ResumeTune() {
  if (ZEMA_MusicPlaying == 2) {
    ZEMA_MusicPlaying = 1;
    ResumeMusic();
  }
  return 0;
}

}  // namespace zema
