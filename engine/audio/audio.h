// PLACEHOLDER until the audio module lands.
#pragma once

#include "engine/audio/audio_device.h"

void SetAudioDevice(gxtkAudio* device);
gxtkAudio* GetAudioDevice();
