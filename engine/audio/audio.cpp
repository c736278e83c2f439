// The audio module (see audio.h).
#include "engine/audio/audio.h"

#include "engine/host/datapath.h"

namespace {
gxtkAudio* device = nullptr;  // set once by the application delegate
}  // namespace

void SetAudioDevice(gxtkAudio* audioDevice) { device = audioDevice; }
gxtkAudio* GetAudioDevice() { return device; }

std::shared_ptr<Sound> LoadSound(const String& path) {
  if (!device) return nullptr;
  std::shared_ptr<gxtkSample> sample = device->LoadSample(FixDataPath(path));
  if (!sample) return nullptr;
  return std::make_shared<Sound>(std::move(sample));
}

int PlaySound(const std::shared_ptr<Sound>& sound, int channel, int flags) {
  if (!device || !sound || !sound->sample) return 0;
  device->PlaySample(sound->sample, channel, flags);
  return 0;
}

int StopChannel(int channel) { return device ? device->StopChannel(channel) : 0; }
int PauseChannel(int channel) { return device ? device->PauseChannel(channel) : 0; }
int ResumeChannel(int channel) { return device ? device->ResumeChannel(channel) : 0; }
int ChannelState(int channel) { return device ? device->ChannelState(channel) : 0; }
int SetChannelVolume(int channel, float volume) { return device ? device->SetVolume(channel, volume) : 0; }
int SetChannelPan(int channel, float pan) { return device ? device->SetPan(channel, pan) : 0; }
int SetChannelRate(int channel, float rate) { return device ? device->SetRate(channel, rate) : 0; }

int PlayMusic(const String& path, int flags) { return device ? device->PlayMusic(FixDataPath(path), flags) : -1; }
int StopMusic() { return device ? device->StopMusic() : 0; }
int PauseMusic() { return device ? device->PauseMusic() : 0; }
int ResumeMusic() { return device ? device->ResumeMusic() : 0; }
int MusicState() { return device ? device->MusicState() : 0; }
int SetMusicVolume(float volume) { return device ? device->SetMusicVolume(volume) : 0; }
