// The audio device: opens OpenAL, owns 33 channels (0..31 sound effects,
// 32 music), turns sound files into OpenAL buffers held by samples and plays
// samples on channels with volume, pan and rate. Created once by the
// application delegate at start-up; the audio module (audio.h) is its only
// other caller. Main thread only.
#pragma once

#include <AL/al.h>   // ALuint source and buffer names
#include <AL/alc.h>  // ALCdevice, ALCcontext

#include <memory>  // shared_ptr: samples live as long as a sound or a channel holds them
#include <vector>

#include "engine/host/text.h"

// One loaded sound in an OpenAL buffer. Dropping or discarding it hands the
// buffer to gxtkAudio::discarded, which deletes it once no source holds it.
class gxtkSample {
 public:
  gxtkSample() = default;
  virtual ~gxtkSample();
  gxtkSample(const gxtkSample&) = delete;
  gxtkSample& operator=(const gxtkSample&) = delete;

  // Puts the buffer on the discarded list and forgets it.
  virtual void Discard();

  ALuint buffer = 0;      // OpenAL buffer name; 0 when none
  int deviceSerial = 0;  // gxtkAudio::serial of the device that made the buffer
};

// A channel: a plain record inside the device.
struct gxtkChannel {
  // The channel's source, obtained on first need: a new one, or, when
  // OpenAL has none left, the source of the first idle effect channel.
  // 0 when none could be had.
  ALuint AL_Source();

  ALuint source = 0;                    // 0 = none yet, or taken by another channel
  std::shared_ptr<gxtkSample> sample;   // last sample started here; kept alive by the channel
  int flags = 0;                        // flags of the last PlaySample (non-zero = loop)
  int state = 0;                        // 0 stopped, 1 playing, 2 paused
};

class gxtkAudio {
 public:
  static constexpr int kChannelCount = 33;  // channels 0..32
  static constexpr int kEffectChannels = 32;  // 0..31: the only channels whose sources can be taken
  static constexpr int kMusicChannel = 32;

  static gxtkAudio* audio;  // the one device; set by the constructor
  // Buffer names of discarded or destroyed samples, not deleted yet. Never
  // destroyed: samples held by other modules' globals die at exit, in no set
  // order, and still hand their buffers to it.
  static std::vector<ALuint>& discarded;
  // Counts devices made in this process; a sample remembers the serial of
  // its device so that a buffer name never reaches another device's list.
  static int serial;

  // Opens OpenAL (the default device, then "Generic Hardware", then "Generic
  // Software"), prints a line for each start-up failure and runs on without
  // sound if it fails.
  gxtkAudio();
  // The program never destroys its device; tests do, to finish a capture.
  virtual ~gxtkAudio();
  gxtkAudio(const gxtkAudio&) = delete;
  gxtkAudio& operator=(const gxtkAudio&) = delete;

  // Focus loss: pause and resume what is playing; channels the game paused
  // stay paused.
  virtual void Suspend();
  virtual void Resume();
  virtual std::shared_ptr<gxtkSample> LoadSample(const String& path);
  virtual bool LoadSample__UNSAFE__(gxtkSample& sample, const String& path);
  // 0, or -1 when the channel could get no source.
  virtual int PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags);
  virtual int StopChannel(int channel);
  virtual int PauseChannel(int channel);
  virtual int ResumeChannel(int channel);
  virtual int ChannelState(int channel);  // 0 stopped, 1 playing, 2 paused
  virtual int SetVolume(int channel, float volume);
  virtual int SetPan(int channel, float pan);  // radians: (sin pan, 0, -cos pan)
  virtual int SetRate(int channel, float rate);
  // 0, or -1 when the file does not load.
  virtual int PlayMusic(const String& path, int flags);
  virtual int StopMusic();
  virtual int PauseMusic();
  virtual int ResumeMusic();
  virtual int MusicState();
  virtual int SetMusicVolume(float volume);

  ALCdevice* device = nullptr;           // from alcOpenDevice; none when no device opened
  ALCcontext* context = nullptr;         // from alcCreateContext; none when that failed
  gxtkChannel channels[kChannelCount];   // 0..31 effects, 32 music

 private:
  // Deletes the discarded buffers that no source holds any more.
  void FlushDiscarded();
};
