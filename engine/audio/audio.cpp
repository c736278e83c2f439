// The audio module (see audio.h).
#include "engine/audio/audio.h"

#include "engine/host/datapath.h"

namespace {
gxtkAudio* device = nullptr;           // set by the application delegate, or made by the opener
gxtkAudio* (*opener)() = nullptr;      // waiting to make the device; none once called

// Checked only while there is no device: a device in place costs nothing more.
gxtkAudio* Device() {
  // The opener is cleared before it is called, so a null result is never retried and a Device()
  // call made from inside open finds nothing waiting.
  if (!device && opener) {
    gxtkAudio* (*open)() = opener;
    opener = nullptr;
    device = open();
  }
  return device;
}
}  // namespace

// Any waiting opener is dropped here and will never be called.
void SetAudioDevice(gxtkAudio* audioDevice) {
  device = audioDevice;
  opener = nullptr;
}

// The device is cleared so that the next Device() call makes a new one through open.
void SetAudioDeviceOpener(gxtkAudio* (*open)()) {
  device = nullptr;
  opener = open;
}

gxtkAudio* GetAudioDevice() { return Device(); }
gxtkAudio* CurrentAudioDevice() { return device; }

std::shared_ptr<Sound> LoadSound(const String& path) {
  gxtkAudio* audio = Device();
  // Without a device the result is none, the same as for a file that does not load.
  if (!audio) return nullptr;
  std::shared_ptr<gxtkSample> sample = audio->LoadSample(FixDataPath(path));
  if (!sample) return nullptr;
  return std::make_shared<Sound>(std::move(sample));
}

int PlaySound(const std::shared_ptr<Sound>& sound, int channel, int flags) {
  if (!sound || !sound->sample) return 0;
  gxtkAudio* audio = Device();
  if (!audio) return 0;
  audio->PlaySample(sound->sample, channel, flags);
  // The device's -1 for a channel that got no source is not passed on: the caller gets 0 either
  // way.
  return 0;
}

// Device() may open the device first, so device is read only after it returns.
int StopChannel(int channel) { return Device() ? device->StopChannel(channel) : 0; }
int PauseChannel(int channel) { return Device() ? device->PauseChannel(channel) : 0; }
int ResumeChannel(int channel) { return Device() ? device->ResumeChannel(channel) : 0; }
int ChannelState(int channel) { return Device() ? device->ChannelState(channel) : 0; }
int SetChannelVolume(int channel, float volume) { return Device() ? device->SetVolume(channel, volume) : 0; }
int SetChannelPan(int channel, float pan) { return Device() ? device->SetPan(channel, pan) : 0; }
int SetChannelRate(int channel, float rate) { return Device() ? device->SetRate(channel, rate) : 0; }

// Without a device this gives -1, like a file that does not load; the other calls give 0.
int PlayMusic(const String& path, int flags) { return Device() ? device->PlayMusic(FixDataPath(path), flags) : -1; }
int StopMusic() { return Device() ? device->StopMusic() : 0; }
int PauseMusic() { return Device() ? device->PauseMusic() : 0; }
int ResumeMusic() { return Device() ? device->ResumeMusic() : 0; }
int MusicState() { return Device() ? device->MusicState() : 0; }
int SetMusicVolume(float volume) { return Device() ? device->SetMusicVolume(volume) : 0; }
