// The audio device and the audio module on OpenAL Soft's null backend,
// capped at 4 sources so that running out is easy: channel states, source
// stealing, suspend and resume, the source properties, buffers of samples
// that were dropped, music. The null backend plays in real time, so a short
// one-shot really ends.
#include <AL/al.h>

#include <unistd.h>  // getpid

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/host/bbgame.h"
#include "tests/audio/openal_config.h"
#include "tests/audio/sound_fixtures.h"

namespace {

using audiotest::MakeWav;
using audiotest::Ramp;
using audiotest::Sine16;
using audiotest::WavSpec;

constexpr int kRate = 22050;

ALint SourceInt(ALuint source, ALenum param) {
  ALint value = -1;
  alGetSourcei(source, param, &value);
  return value;
}

ALint BufferInt(ALuint buffer, ALenum param) {
  ALint value = -1;
  alGetBufferi(buffer, param, &value);
  return value;
}

// Waits (up to 3 s of real time) until OpenAL reports the source stopped.
bool WaitStopped(ALuint source) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (SourceInt(source, AL_SOURCE_STATE) != AL_STOPPED) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

WavSpec Wav(uint16_t channels, uint16_t bits, std::vector<uint8_t> samples) {
  WavSpec spec;
  spec.channels = channels;
  spec.bitsPerSample = bits;
  spec.sampleRate = kRate;
  spec.samples = std::move(samples);
  return spec;
}

class AudioDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { audiotest::UseOpenAlConfig("null", "sources = 4"); }

  void SetUp() override {
    audio = std::make_unique<gxtkAudio>();
    ASSERT_NE(audio->context, nullptr) << "the null backend should open";
    SetAudioDevice(audio.get());
    shortPath = folder.Write("short.wav", MakeWav(Wav(1, 16, Sine16(1, kRate / 50, 440, 0.5, kRate))));  // 20 ms
    longPath = folder.Write("long.wav", MakeWav(Wav(1, 16, Sine16(1, kRate, 440, 0.5, kRate))));         // 1 s
  }

  void TearDown() override {
    SetAudioDevice(nullptr);
    audio.reset();
  }

  std::shared_ptr<gxtkSample> Load(const std::string& path) { return audio->LoadSample(FromUtf8(path)); }
  ALuint Source(int channel) const { return audio->channels[channel].source; }
  ALint State(int channel) const { return SourceInt(Source(channel), AL_SOURCE_STATE); }
  static bool Listed(ALuint buffer) {
    return std::find(gxtkAudio::discarded.begin(), gxtkAudio::discarded.end(), buffer) != gxtkAudio::discarded.end();
  }

  BBGame host;  // OpenFile for the loader
  audiotest::TempFolder folder;
  std::unique_ptr<gxtkAudio> audio;
  std::string shortPath, longPath;
};

TEST_F(AudioDeviceTest, StartsQuietlyWithNoDistanceModelAndAMusicSource) {
  audio.reset();
  testing::internal::CaptureStdout();
  audio = std::make_unique<gxtkAudio>();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(gxtkAudio::audio, audio.get());
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_NONE);
  EXPECT_NE(Source(gxtkAudio::kMusicChannel), 0u);
  for (int i = 0; i < gxtkAudio::kChannelCount; ++i) {
    EXPECT_EQ(audio->ChannelState(i), 0);
    if (i < gxtkAudio::kMusicChannel) {
      EXPECT_EQ(Source(i), 0u) << "sources are made when first needed";
    }
  }
}

TEST_F(AudioDeviceTest, OneShotThatEndedReportsStoppedAndCannotBePaused) {
  auto sample = Load(longPath);
  ASSERT_NE(sample, nullptr);
  ASSERT_EQ(audio->PlaySample(sample, 3, 0), 0);
  ASSERT_EQ(audio->PlaySample(sample, 4, 0), 0);
  EXPECT_EQ(audio->ChannelState(3), 1);
  ASSERT_TRUE(WaitStopped(Source(3)));
  ASSERT_TRUE(WaitStopped(Source(4)));
  EXPECT_EQ(audio->channels[3].state, 1) << "nobody has looked yet";
  EXPECT_EQ(audio->ChannelState(3), 0);
  // Pausing a sound that already ended leaves the channel stopped.
  EXPECT_EQ(audio->channels[4].state, 1);
  audio->PauseChannel(4);
  EXPECT_EQ(audio->ChannelState(4), 0);
  EXPECT_EQ(State(4), AL_STOPPED);
  audio->ResumeChannel(4);
  EXPECT_EQ(State(4), AL_STOPPED) << "resume does not restart a stopped channel";
}

TEST_F(AudioDeviceTest, PauseResumeStopFollowTheStateRules) {
  auto sample = Load(longPath);
  ASSERT_EQ(audio->PlaySample(sample, 0, 1), 0);
  struct Step {
    const char* what;
    int (gxtkAudio::*op)(int);
    int state;
    ALint alState;
  };
  const Step steps[] = {
      {"pause", &gxtkAudio::PauseChannel, 2, AL_PAUSED},   {"pause again", &gxtkAudio::PauseChannel, 2, AL_PAUSED},
      {"resume", &gxtkAudio::ResumeChannel, 1, AL_PLAYING}, {"resume again", &gxtkAudio::ResumeChannel, 1, AL_PLAYING},
      {"pause", &gxtkAudio::PauseChannel, 2, AL_PAUSED},   {"stop while paused", &gxtkAudio::StopChannel, 0, AL_STOPPED},
      {"resume", &gxtkAudio::ResumeChannel, 0, AL_STOPPED}, {"pause", &gxtkAudio::PauseChannel, 0, AL_STOPPED},
      {"stop", &gxtkAudio::StopChannel, 0, AL_STOPPED},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ((audio.get()->*step.op)(0), 0);
    EXPECT_EQ(audio->ChannelState(0), step.state);
    EXPECT_EQ(State(0), step.alState);
  }
}

TEST_F(AudioDeviceTest, PlayingOnABusyChannelRestartsItWithTheNewSample) {
  auto first = Load(shortPath);
  auto second = Load(longPath);
  ASSERT_EQ(audio->PlaySample(first, 5, 1), 0);
  EXPECT_EQ(SourceInt(Source(5), AL_LOOPING), AL_TRUE);
  ASSERT_EQ(audio->PlaySample(second, 5, 0), 0);
  EXPECT_EQ(SourceInt(Source(5), AL_BUFFER), static_cast<ALint>(second->buffer));
  EXPECT_EQ(SourceInt(Source(5), AL_LOOPING), AL_FALSE);
  EXPECT_EQ(audio->channels[5].sample, second);
  EXPECT_EQ(audio->channels[5].flags, 0);
  EXPECT_EQ(audio->ChannelState(5), 1);
}

TEST_F(AudioDeviceTest, SuspendAndResumeLeaveGamePausedAndEndedChannelsAlone) {
  auto loop = Load(longPath);
  auto shot = Load(shortPath);
  audio->PlaySample(loop, 1, 1);  // playing
  audio->PlaySample(loop, 2, 1);
  audio->PauseChannel(2);  // paused by the game
  audio->PlaySample(shot, 0, 0);
  ASSERT_TRUE(WaitStopped(Source(0)));  // ended on its own, not looked at yet

  audio->Suspend();
  EXPECT_EQ(State(1), AL_PAUSED);
  EXPECT_EQ(State(2), AL_PAUSED);
  EXPECT_EQ(State(0), AL_STOPPED);
  EXPECT_EQ(audio->ChannelState(1), 1) << "the stored state stays playing";
  EXPECT_EQ(audio->ChannelState(2), 2);

  audio->Resume();
  EXPECT_EQ(State(1), AL_PLAYING);
  EXPECT_EQ(State(2), AL_PAUSED) << "the game's pause outlives the focus change";
  EXPECT_EQ(State(0), AL_STOPPED) << "an ended one-shot is not started again";
  EXPECT_EQ(audio->ChannelState(2), 2);
  EXPECT_EQ(audio->ChannelState(0), 0);
}

// Four sources: the music channel holds one from the start, so three effect
// channels get their own and the fourth must take an idle channel's.
TEST_F(AudioDeviceTest, OutOfSourcesTakesOnlyFromIdleEffectChannels) {
  auto loop = Load(longPath);
  auto shot = Load(shortPath);
  const ALuint music = Source(gxtkAudio::kMusicChannel);
  ASSERT_EQ(audio->PlaySample(loop, 0, 1), 0);
  ASSERT_EQ(audio->PlaySample(loop, 1, 1), 0);
  ASSERT_EQ(audio->PlaySample(loop, 2, 1), 0);
  EXPECT_NE(Source(0), Source(1));

  // Everything is playing (the idle music channel is never robbed).
  EXPECT_EQ(audio->PlaySample(shot, 3, 0), -1);
  EXPECT_EQ(audio->ChannelState(3), 0);
  EXPECT_EQ(Source(3), 0u);
  EXPECT_EQ(Source(gxtkAudio::kMusicChannel), music);

  // A channel the game paused is not idle either.
  audio->PauseChannel(1);
  EXPECT_EQ(audio->PlaySample(shot, 3, 0), -1);
  EXPECT_EQ(audio->ChannelState(1), 2);

  // A stopped channel gives its source up, with the gain set on it.
  audio->SetVolume(2, 0.25f);
  const ALuint taken = Source(2);
  audio->StopChannel(2);
  ASSERT_EQ(audio->PlaySample(shot, 3, 0), 0);
  EXPECT_EQ(Source(3), taken);
  EXPECT_EQ(Source(2), 0u);
  ALfloat gain = 0;
  alGetSourcef(taken, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.25f);

  // A one-shot that ended by itself counts as idle, and is marked stopped.
  ASSERT_TRUE(WaitStopped(Source(3)));
  EXPECT_EQ(audio->channels[3].state, 1);
  audio->SetRate(2, 1.5f);  // needs a source: takes channel 3's
  EXPECT_EQ(Source(2), taken);
  EXPECT_EQ(Source(3), 0u);
  EXPECT_EQ(audio->channels[3].state, 0);

  // Nothing left to take: properties of a channel without a source do nothing.
  audio->PlaySample(loop, 2, 1);
  audio->SetVolume(3, 0.5f);
  audio->SetPan(3, 1.0f);
  EXPECT_EQ(Source(3), 0u);
  EXPECT_EQ(audio->ChannelState(3), 0);
}

TEST_F(AudioDeviceTest, VolumePanAndRateSetTheSourceProperties) {
  struct PanCase {
    float pan;
    float x, z;
  };
  const PanCase pans[] = {{0.0f, 0.0f, -1.0f}, {1.5708f, 1.0f, 0.0f}, {-1.5708f, -1.0f, 0.0f}, {0.5f, 0.4794f, -0.8776f}};
  for (const PanCase& c : pans) {
    SCOPED_TRACE(c.pan);
    audio->SetPan(6, c.pan);
    ALfloat x = 9, y = 9, z = 9;
    alGetSource3f(Source(6), AL_POSITION, &x, &y, &z);
    EXPECT_NEAR(x, c.x, 1e-4);
    EXPECT_EQ(y, 0.0f);
    EXPECT_NEAR(z, c.z, 1e-4);
  }
  audio->SetVolume(6, 0.495f);
  audio->SetRate(6, 0.7f);
  ALfloat gain = 0, pitch = 0;
  alGetSourcef(Source(6), AL_GAIN, &gain);
  alGetSourcef(Source(6), AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(gain, 0.495f);
  EXPECT_FLOAT_EQ(pitch, 0.7f);
  audio->SetMusicVolume(0.3f);
  alGetSourcef(Source(gxtkAudio::kMusicChannel), AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.3f);
}

TEST_F(AudioDeviceTest, LoadedSamplesBecomeBuffersOfTheFilesFormat) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    ALint bits, channels, size;  // size -1: no sample
  };
  WavSpec wide = Wav(1, 24, Ramp(300));
  const Case cases[] = {
      {"m8.wav", MakeWav(Wav(1, 8, Ramp(100))), 8, 1, 100},
      {"s8.wav", MakeWav(Wav(2, 8, Ramp(100))), 8, 2, 100},
      {"m16.wav", MakeWav(Wav(1, 16, Ramp(100))), 16, 1, 100},
      {"s16.wav", MakeWav(Wav(2, 16, Ramp(400))), 16, 2, 400},
      {"w24.wav", MakeWav(wide), 0, 0, 0},  // loads, but OpenAL refuses the format: empty buffer
      {"garbage.wav", Ramp(64), 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sample = Load(folder.Write(c.name, c.file));
    if (c.size < 0) {
      EXPECT_EQ(sample, nullptr);
      continue;
    }
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->buffer, 0u);
    EXPECT_EQ(BufferInt(sample->buffer, AL_SIZE), c.size);
    if (c.size > 0) {
      EXPECT_EQ(BufferInt(sample->buffer, AL_BITS), c.bits);
      EXPECT_EQ(BufferInt(sample->buffer, AL_CHANNELS), c.channels);
      EXPECT_EQ(BufferInt(sample->buffer, AL_FREQUENCY), kRate);
    }
  }
  EXPECT_EQ(Load(folder.File("missing.wav")), nullptr);
}

// OpenAL hands out the name of a deleted buffer again, so deletion is seen
// through alIsBuffer only where no load came in between; a play with no
// sample on a spare channel runs the flush without making a buffer.
TEST_F(AudioDeviceTest, DiscardedBuffersAreDeletedOnceNoSourceHoldsThem) {
  auto flush = [&] { audio->PlaySample(nullptr, 9, 0); };
  // A sample discarded while it plays keeps its buffer until the sound has
  // ended and a later load or play comes along.
  auto shot = Load(longPath);
  const ALuint playing = shot->buffer;
  audio->PlaySample(shot, 0, 0);
  shot->Discard();
  EXPECT_EQ(shot->buffer, 0u);
  EXPECT_TRUE(Listed(playing));
  flush();
  EXPECT_TRUE(alIsBuffer(playing));
  EXPECT_TRUE(Listed(playing));
  ASSERT_TRUE(WaitStopped(Source(0)));
  EXPECT_TRUE(alIsBuffer(playing));
  auto other = Load(longPath);  // a load flushes too
  EXPECT_FALSE(Listed(playing));
  EXPECT_EQ(audio->channels[0].state, 0) << "the flush noticed the end";
  EXPECT_EQ(SourceInt(Source(0), AL_BUFFER), 0);

  // A sample nobody holds any more: deleted at the next play.
  const ALuint dropped = other->buffer;
  other.reset();
  EXPECT_TRUE(Listed(dropped));
  EXPECT_TRUE(alIsBuffer(dropped));
  flush();
  EXPECT_FALSE(alIsBuffer(dropped));

  // Held by a channel the game stopped: kept, and deleted once that channel
  // has played something else.
  auto loop = Load(longPath);
  audio->PlaySample(loop, 1, 1);
  const ALuint held = loop->buffer;
  audio->StopChannel(1);
  loop->Discard();
  flush();
  EXPECT_TRUE(alIsBuffer(held));
  EXPECT_TRUE(Listed(held));
  audio->PlaySample(nullptr, 1, 0);
  flush();
  EXPECT_FALSE(alIsBuffer(held));
  EXPECT_TRUE(gxtkAudio::discarded.empty());
}

TEST_F(AudioDeviceTest, MusicPlaysWholeFilesOnChannel32) {
  const std::string tune = folder.File("tune.ogg");
  ASSERT_TRUE(audiotest::WriteOggTone(tune, 2, 44100, 22050, 0.2f));
  ASSERT_EQ(audio->PlayMusic(FromUtf8(tune), 1), 0);
  const ALuint music = Source(gxtkAudio::kMusicChannel);
  EXPECT_EQ(audio->MusicState(), 1);
  EXPECT_EQ(SourceInt(music, AL_LOOPING), AL_TRUE);
  const ALuint first = audio->channels[gxtkAudio::kMusicChannel].sample->buffer;
  EXPECT_EQ(BufferInt(first, AL_SIZE), 22050 * 2 * 2) << "decoded whole into one buffer";
  EXPECT_EQ(BufferInt(first, AL_CHANNELS), 2);

  audio->PauseMusic();
  EXPECT_EQ(audio->MusicState(), 2);
  EXPECT_EQ(SourceInt(music, AL_SOURCE_STATE), AL_PAUSED);
  audio->ResumeMusic();
  EXPECT_EQ(audio->MusicState(), 1);

  // A new tune replaces the old one; the old buffer goes at a later flush.
  ASSERT_EQ(audio->PlayMusic(FromUtf8(longPath), 0), 0);
  EXPECT_EQ(Source(gxtkAudio::kMusicChannel), music);
  EXPECT_EQ(SourceInt(music, AL_LOOPING), AL_FALSE);
  audio->PlaySample(nullptr, 8, 0);  // a flush that makes no buffer
  EXPECT_FALSE(alIsBuffer(first));

  // A tune that does not load stops the music.
  EXPECT_EQ(audio->PlayMusic(FromUtf8(folder.File("missing.ogg")), 1), -1);
  EXPECT_EQ(audio->MusicState(), 0);
  EXPECT_EQ(SourceInt(music, AL_SOURCE_STATE), AL_STOPPED);
  audio->StopMusic();
  EXPECT_EQ(audio->MusicState(), 0);
}

// --- The audio module ------------------------------------------------------------

TEST_F(AudioDeviceTest, ModuleForwardsToTheDeviceAndIgnoresMissingSounds) {
  std::shared_ptr<Sound> loop = LoadSound(FromUtf8(longPath));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(LoadSound(FromUtf8(folder.File("missing.wav"))), nullptr);

  PlaySound(loop, 7, 1);
  EXPECT_EQ(ChannelState(7), 1);
  const ALint buffer = SourceInt(Source(7), AL_BUFFER);
  // None, or a sound without a sample, leaves the channel alone.
  PlaySound(nullptr, 7, 0);
  PlaySound(std::make_shared<Sound>(nullptr), 7, 0);
  EXPECT_EQ(ChannelState(7), 1);
  EXPECT_EQ(SourceInt(Source(7), AL_BUFFER), buffer);

  PauseChannel(7);
  EXPECT_EQ(ChannelState(7), 2);
  ResumeChannel(7);
  EXPECT_EQ(ChannelState(7), 1);
  SetChannelVolume(7, 0.5f);
  SetChannelRate(7, 2.0f);
  SetChannelPan(7, 1.5708f);
  ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
  alGetSourcef(Source(7), AL_GAIN, &gain);
  alGetSourcef(Source(7), AL_PITCH, &pitch);
  alGetSource3f(Source(7), AL_POSITION, &x, &y, &z);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_FLOAT_EQ(pitch, 2.0f);
  EXPECT_NEAR(x, 1.0f, 1e-4);
  StopChannel(7);
  EXPECT_EQ(ChannelState(7), 0);

  EXPECT_EQ(PlayMusic(FromUtf8(longPath), 1), 0);
  EXPECT_EQ(MusicState(), 1);
  PauseMusic();
  EXPECT_EQ(MusicState(), 2);
  ResumeMusic();
  SetMusicVolume(0.2f);
  alGetSourcef(Source(gxtkAudio::kMusicChannel), AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.2f);
  EXPECT_EQ(PlayMusic(FromUtf8(folder.File("missing.ogg")), 1), -1);
  EXPECT_EQ(MusicState(), 0);
  StopMusic();

  // Channel numbers outside 0..32 are ignored.
  EXPECT_EQ(audio->PlaySample(loop->sample, 33, 0), -1);
  EXPECT_EQ(audio->PlaySample(loop->sample, -1, 0), -1);
  EXPECT_EQ(ChannelState(40), 0);
}

TEST_F(AudioDeviceTest, ModuleLoadsPlainNamesFromTheDataFolder) {
  const std::filesystem::path data = std::filesystem::path(ToUtf8(host.AppPath())) / "data";
  std::filesystem::create_directories(data);
  const std::string name = "quelbrook-audio-test-" + std::to_string(getpid()) + ".WAV";
  const std::filesystem::path file = data / name;
  const std::vector<uint8_t> bytes = MakeWav(Wav(1, 8, Ramp(50)));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::shared_ptr<Sound> sound = LoadSound(FromUtf8(name));
  std::shared_ptr<Sound> scheme = LoadSound(u"vornix://data/" + FromUtf8(name));
  std::filesystem::remove(file);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(scheme, nullptr);
  EXPECT_EQ(BufferInt(sound->sample->buffer, AL_SIZE), 50);
}

TEST_F(AudioDeviceTest, ModuleWithoutADeviceDoesNothing) {
  SetAudioDevice(nullptr);
  EXPECT_EQ(LoadSound(FromUtf8(longPath)), nullptr);
  EXPECT_EQ(PlaySound(std::make_shared<Sound>(Load(longPath)), 0, 0), 0);
  EXPECT_EQ(audio->ChannelState(0), 0);
  EXPECT_EQ(PlayMusic(FromUtf8(longPath), 1), -1);
  EXPECT_EQ(ChannelState(0), 0);
  EXPECT_EQ(MusicState(), 0);
  StopChannel(0);
  SetChannelVolume(0, 1);
  StopMusic();
}

}  // namespace
