// The audio module: the API application code uses for sound. It loads sounds
// from the data folder, plays them on numbered channels (0..31 effects,
// 32 music), sets channel volume, pan and rate, and controls the music.
// Called by the framework's sound layer and the frame step; the application
// delegate installs the device at start-up. Main thread only.
#pragma once

#include <memory>  // shared_ptr: a sound lives as long as someone holds it

#include "engine/audio/audio_device.h"
#include "engine/host/text.h"

// A loaded sound.
class Sound {
 public:
  explicit Sound(std::shared_ptr<gxtkSample> sample) : sample(std::move(sample)) {}

  std::shared_ptr<gxtkSample> sample;  // the loaded sample
};

// Module state: the device (none until the delegate sets it; every call
// below does nothing without one).
void SetAudioDevice(gxtkAudio* device);
// Instead of a device, a function that makes one: the first call below that
// needs the device (GetAudioDevice included) calls it once and uses what it
// returns. The delegate opens OpenAL this way, so the first frame is not
// kept waiting for it. Setting a device or another opener replaces it.
void SetAudioDeviceOpener(gxtkAudio* (*open)());
// The device, made by the opener if one is waiting.
gxtkAudio* GetAudioDevice();
// The device if there is one, without calling the opener.
gxtkAudio* CurrentAudioDevice();

// Loads a sound file (".wav" or ".ogg"); plain relative names are taken from
// the data folder. None when it does not load.
std::shared_ptr<Sound> LoadSound(const String& path);
// Plays the sound on the channel, looping when flags is non-zero; a sound
// that is none (or holds no sample) plays nothing and leaves the channel alone.
int PlaySound(const std::shared_ptr<Sound>& sound, int channel = 0, int flags = 0);
int StopChannel(int channel);
int PauseChannel(int channel);
int ResumeChannel(int channel);
int ChannelState(int channel);  // 0 stopped, 1 playing, 2 paused
int SetChannelVolume(int channel, float volume);
int SetChannelPan(int channel, float pan);  // radians; 0 ahead, pi/2 right
int SetChannelRate(int channel, float rate);

// Music plays on channel 32; the whole file is decoded at once.
// 0, or -1 when the file does not load (the music that played is stopped).
int PlayMusic(const String& path, int flags);
int StopMusic();
int PauseMusic();
int ResumeMusic();
int MusicState();
int SetMusicVolume(float volume);
