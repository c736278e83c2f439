// The audio device (see audio_device.h).
#include "engine/audio/audio_device.h"

#include <climits>  // INT_MAX: alBufferData takes the byte count as an int
#include <cmath>    // sin, cos for SetPan

#include "engine/audio/sound_file.h"
#include "engine/host/runtime.h"

gxtkAudio* gxtkAudio::audio = nullptr;
std::vector<ALuint>& gxtkAudio::discarded = *new std::vector<ALuint>();
int gxtkAudio::serial = 0;

namespace {

// Names outside 0..32 never come from the game; they are ignored rather than
// let through to the channel table.
bool ValidChannel(int channel) { return channel >= 0 && channel < gxtkAudio::kChannelCount; }

// A source that cannot be asked counts as stopped: it plays nothing.
ALint SourceState(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

ALenum FormatOf(int channels, int bytesPerSample) {
  if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
  if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
  if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
  if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
  return 0;  // OpenAL refuses it and the buffer stays empty
}

}  // namespace

// ---------------------------------------------------------------------------
// Samples

gxtkSample::~gxtkSample() { Discard(); }

void gxtkSample::Discard() {
  if (buffer != 0 && deviceSerial == gxtkAudio::serial) gxtkAudio::discarded.push_back(buffer);
  buffer = 0;
}

// ---------------------------------------------------------------------------
// The channel's source

ALuint gxtkChannel::AL_Source() {
  if (source != 0) return source;
  alGetError();
  ALuint fresh = 0;
  alGenSources(1, &fresh);
  if (alGetError() == AL_NO_ERROR && fresh != 0) {
    source = fresh;
    return source;
  }
  source = 0;
  gxtkAudio* audio = gxtkAudio::audio;
  if (!audio) return 0;
  // Out of sources: take one from an idle effect channel. Playing and
  // paused channels are never robbed; the source keeps the gain, position
  // and pitch last set on it.
  for (int i = 0; i < gxtkAudio::kEffectChannels; ++i) {
    gxtkChannel& other = audio->channels[i];
    if (other.source == 0) continue;
    if (other.state == 1 && SourceState(other.source) == AL_STOPPED) other.state = 0;
    if (other.state != 0) continue;
    source = other.source;
    other.source = 0;
    return source;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

gxtkAudio::gxtkAudio() {
  audio = this;
  ++serial;
  device = alcOpenDevice(nullptr);
  if (!device) device = alcOpenDevice("Generic Hardware");
  if (!device) device = alcOpenDevice("Generic Software");
  if (!device) {
    bbPrint("OpenAl error: alcOpenDevice failed");
  } else {
    context = alcCreateContext(device, nullptr);
    if (!context) {
      bbPrint("OpenAl error: alcCreateContext failed");
    } else if (!alcMakeContextCurrent(context)) {
      bbPrint("OpenAl error: alcMakeContextCurrent failed");
    }
  }
  // Positions only give a direction: no attenuation by distance.
  alDistanceModel(AL_NONE);
  // Music owns a source from the start.
  channels[kMusicChannel].AL_Source();
}

gxtkAudio::~gxtkAudio() {
  for (gxtkChannel& channel : channels) {
    if (channel.source != 0) {
      alSourceStop(channel.source);
      alSourcei(channel.source, AL_BUFFER, 0);
      alDeleteSources(1, &channel.source);
    }
    channel = gxtkChannel();
  }
  for (ALuint buffer : discarded) alDeleteBuffers(1, &buffer);
  discarded.clear();
  ++serial;  // samples still alive now belong to no device
  if (context) {
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
  if (audio == this) audio = nullptr;
}

// ---------------------------------------------------------------------------
// Samples and buffers

void gxtkAudio::FlushDiscarded() {
  if (discarded.empty()) return;
  // A stopped source still holds its buffer; let go of it first.
  for (gxtkChannel& channel : channels) {
    if (channel.state != 0 && channel.source != 0 && SourceState(channel.source) == AL_STOPPED) {
      alSourcei(channel.source, AL_BUFFER, 0);
      channel.state = 0;
    }
  }
  // Buffers still queued on a source fail to delete and wait for a later try.
  size_t kept = 0;
  for (ALuint buffer : discarded) {
    alGetError();
    alDeleteBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) discarded[kept++] = buffer;
  }
  discarded.resize(kept);
}

std::shared_ptr<gxtkSample> gxtkAudio::LoadSample(const String& path) {
  FlushDiscarded();
  auto sample = std::make_shared<gxtkSample>();
  if (!LoadSample__UNSAFE__(*sample, path)) return nullptr;
  return sample;
}

bool gxtkAudio::LoadSample__UNSAFE__(gxtkSample& sample, const String& path) {
  std::optional<AudioData> data = LoadAudioData(path);
  if (!data) return false;
  sample.Discard();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const size_t bytes = data->samples.size();
  // A block OpenAL cannot take leaves the buffer empty, as a refused format does.
  if (bytes <= static_cast<size_t>(INT_MAX))
    alBufferData(buffer, FormatOf(data->channels, data->bytesPerSample), data->samples.data(),
                 static_cast<ALsizei>(bytes), data->sampleRate);
  sample.buffer = buffer;
  sample.deviceSerial = serial;
  return true;
}

// ---------------------------------------------------------------------------
// Channels

int gxtkAudio::PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags) {
  if (!ValidChannel(channel)) return -1;
  FlushDiscarded();
  gxtkChannel& chan = channels[channel];
  if (chan.AL_Source() == 0) return -1;
  alSourceStop(chan.source);
  alSourcei(chan.source, AL_BUFFER, sample ? static_cast<ALint>(sample->buffer) : 0);
  alSourcei(chan.source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
  alSourcePlay(chan.source);
  chan.sample = sample;
  chan.flags = flags;
  chan.state = 1;
  return 0;
}

int gxtkAudio::StopChannel(int channel) {
  if (!ValidChannel(channel)) return 0;
  gxtkChannel& chan = channels[channel];
  if (chan.state != 0) {
    alSourceStop(chan.source);
    chan.state = 0;
  }
  return 0;
}

int gxtkAudio::PauseChannel(int channel) {
  if (!ValidChannel(channel)) return 0;
  gxtkChannel& chan = channels[channel];
  if (chan.state != 1) return 0;
  if (SourceState(chan.source) == AL_STOPPED) {
    chan.state = 0;  // it ended by itself: nothing to pause
  } else {
    alSourcePause(chan.source);
    chan.state = 2;
  }
  return 0;
}

int gxtkAudio::ResumeChannel(int channel) {
  if (!ValidChannel(channel)) return 0;
  gxtkChannel& chan = channels[channel];
  if (chan.state == 2) {
    alSourcePlay(chan.source);
    chan.state = 1;
  }
  return 0;
}

int gxtkAudio::ChannelState(int channel) {
  if (!ValidChannel(channel)) return 0;
  gxtkChannel& chan = channels[channel];
  if (chan.state == 1 && SourceState(chan.source) == AL_STOPPED) chan.state = 0;
  return chan.state;
}

int gxtkAudio::SetVolume(int channel, float volume) {
  if (!ValidChannel(channel)) return 0;
  if (ALuint source = channels[channel].AL_Source()) alSourcef(source, AL_GAIN, volume);
  return 0;
}

int gxtkAudio::SetPan(int channel, float pan) {
  if (!ValidChannel(channel)) return 0;
  if (ALuint source = channels[channel].AL_Source())
    alSource3f(source, AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
  return 0;
}

int gxtkAudio::SetRate(int channel, float rate) {
  if (!ValidChannel(channel)) return 0;
  if (ALuint source = channels[channel].AL_Source()) alSourcef(source, AL_PITCH, rate);
  return 0;
}

void gxtkAudio::Suspend() {
  for (gxtkChannel& chan : channels)
    if (chan.state == 1 && SourceState(chan.source) == AL_PLAYING) alSourcePause(chan.source);
}

void gxtkAudio::Resume() {
  for (gxtkChannel& chan : channels)
    if (chan.state == 1 && SourceState(chan.source) == AL_PAUSED) alSourcePlay(chan.source);
}

// ---------------------------------------------------------------------------
// Music: an ordinary sample on channel 32, decoded whole.

int gxtkAudio::PlayMusic(const String& path, int flags) {
  StopMusic();
  std::shared_ptr<gxtkSample> sample = LoadSample(path);
  if (!sample) return -1;
  // The previous tune's sample is dropped here; its buffer goes to the
  // discarded list and is deleted at a later load or play.
  PlaySample(sample, kMusicChannel, flags);
  return 0;
}

int gxtkAudio::StopMusic() { return StopChannel(kMusicChannel); }
int gxtkAudio::PauseMusic() { return PauseChannel(kMusicChannel); }
int gxtkAudio::ResumeMusic() { return ResumeChannel(kMusicChannel); }
int gxtkAudio::MusicState() { return ChannelState(kMusicChannel); }
int gxtkAudio::SetMusicVolume(float volume) { return SetVolume(kMusicChannel, volume); }
