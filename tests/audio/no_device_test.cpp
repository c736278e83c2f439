// With no sound device at all (the usual case on a machine without a sound
// card), the program says so once at start-up and runs on silently. Here the
// wave writer with no file stands in for the missing card: it never opens.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "tests/audio/openal_config.h"
#include "tests/audio/sound_fixtures.h"
#include "tests/support/headless_game.h"

namespace {

TEST(NoSoundDevice, StartUpSaysSoOnceAndEverythingRunsSilently) {
  audiotest::UseOpenAlConfig("wave", "");
  audiotest::TempFolder folder;
  audiotest::WavSpec spec;
  spec.samples = audiotest::Sine16(1, 2000, 440, 0.5, 22050);
  const String wav = FromUtf8(folder.Write("tone.wav", audiotest::MakeWav(spec)));
  const String tune = FromUtf8(folder.File("tune.ogg"));
  ASSERT_TRUE(audiotest::WriteOggTone(folder.File("tune.ogg"), 2, 22050, 4000, 0.1f));

  HeadlessGame host;
  host.Create<App>();
  testing::internal::CaptureStdout();
  host.Start();
  host.RenderGame();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "OpenAL starts at the first use of sound";
  testing::internal::CaptureStdout();
  gxtkAudio* audio = GetAudioDevice();  // the first use: the delegate makes the audio device
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "OpenAl error: alcOpenDevice failed\n");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->device, nullptr);
  EXPECT_EQ(audio->context, nullptr);

  testing::internal::CaptureStdout();
  // The file still loads (into no buffer); playing it finds no source.
  std::shared_ptr<Sound> sound = LoadSound(wav);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->sample->buffer, 0u);
  EXPECT_EQ(LoadSound(FromUtf8(folder.File("missing.wav"))), nullptr);
  for (int channel = 0; channel < gxtkAudio::kChannelCount; ++channel) {
    PlaySound(sound, channel, channel % 2);
    SetChannelVolume(channel, 0.5f);
    SetChannelPan(channel, -1.0f);
    SetChannelRate(channel, 1.2f);
    PauseChannel(channel);
    ResumeChannel(channel);
    EXPECT_EQ(ChannelState(channel), 0);
    StopChannel(channel);
  }
  EXPECT_EQ(audio->PlaySample(sound->sample, 3, 0), -1);
  EXPECT_EQ(PlayMusic(tune, 1), 0) << "the tune loads; nothing can play it";
  EXPECT_EQ(MusicState(), 0);
  SetMusicVolume(0.9f);
  PauseMusic();
  ResumeMusic();
  EXPECT_EQ(PlayMusic(FromUtf8(folder.File("missing.ogg")), 1), -1);
  StopMusic();
  // Focus loss and return go through Suspend and Resume.
  host.focused = false;
  host.Pass(0.02);
  host.focused = true;
  host.Pass(0.02);
  sound->sample->Discard();
  sound.reset();
  EXPECT_EQ(LoadSound(wav)->sample->buffer, 0u);
  EXPECT_TRUE(gxtkAudio::discarded.empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the start-up line is the only one";
}

}  // namespace
