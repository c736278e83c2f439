// PLACEHOLDER until the audio module lands.
#include "engine/audio/audio.h"

namespace {
gxtkAudio* gDevice = nullptr;
}
void SetAudioDevice(gxtkAudio* device) { gDevice = device; }
gxtkAudio* GetAudioDevice() { return gDevice; }
