// Sound effects and tunes through the real audio module (OpenAL Soft's null
// backend in the test run, or no device at all).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "build_config.h"
#include "engine/audio/audio.h"
#include "engine/host/random.h"
#include "tests/support/game_harness.h"
#include "zema/sound.h"
#include "zema/world.h"

using namespace zema;

namespace {

// A 16-bit mono WAV of two seconds: long enough to still be playing when a
// test on a busy machine looks at its channel.
void WriteWav(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  const uint32_t samples = 88200, dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + dataBytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(88200);
  u16(2);
  u16(16);
  out << "data";
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 100) * 300));
}

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("quelbrook-sfx-" + std::to_string(getpid()));
    std::string game = std::to_string(QUELBROOK_GAME_NUMBER);
    WriteWav(root_ / "data" / game / "sfx" / "001.wav");
    WriteWav(root_ / "data" / game / "sfx" / "012.wav");
    WriteWav(root_ / "data" / "common" / "098.wav");
    h_.host.SetAppFolder(FromUtf8(root_.string()));
    h_.host.Start();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  GameHarness h_{false};
  std::filesystem::path root_;
};

TEST(EffectPaths, FollowTheNumberingScheme) {
  GameHarness h;
  String g = IntToString(QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(EffectPath(3), g + u"/sfx/003.wav");
  EXPECT_EQ(EffectPath(12), g + u"/sfx/012.wav");
  EXPECT_EQ(EffectPath(69), g + u"/sfx/069.wav");
  EXPECT_EQ(EffectPath(96), u"common/096.wav");
  EXPECT_EQ(EffectPath(100), u"");
}

TEST_F(SoundTest, LoadSfxFillsSlotsFromTheirFiles) {
  LoadSFX(12);
  LoadSFX(98);
  LoadSFX(5, 1);
  LoadSFX(7);  // no such file: the slot stays empty
  EXPECT_TRUE(ZEMA_SFX[12]);
  EXPECT_TRUE(ZEMA_SFX[98]);
  EXPECT_TRUE(ZEMA_SFX[5]);
  EXPECT_FALSE(ZEMA_SFX[7]);
}

TEST_F(SoundTest, EveryRandomPitchConsumesOneRandomValue) {
  LoadSFX(98);
  int channel = ZEMA_LChan;
  uint32_t seed = Seed;
  PlaySFX(7);  // empty slot: silent, but the generator still advances
  Rnd();
  uint32_t afterTwo = Seed;
  Seed = seed;
  Rnd();
  Rnd();
  EXPECT_EQ(afterTwo, Seed);
  EXPECT_EQ(ZEMA_LChan, channel);
  seed = Seed;
  PlaySFX(98);  // above 90: rate 1, one value still drawn
  Seed = seed;
  Rnd();
  uint32_t expected = Seed;
  Seed = seed;
  PlaySFX(98);
  EXPECT_EQ(Seed, expected);
  seed = Seed;
  PlaySFX(98, 1.0f);  // a given pitch draws nothing
  EXPECT_EQ(Seed, seed);
}

TEST_F(SoundTest, EffectsRotateOverThirtyTwoChannels) {
  LoadSFX(1);
  ZEMA_Set[set::kEffectVolume] = 5;
  std::vector<int> channels;
  for (int i = 0; i < 33; ++i) {
    PlaySFX(1);
    channels.push_back(ZEMA_LChan);
  }
  EXPECT_EQ(channels.front(), 1);
  EXPECT_EQ(channels[30], 31);
  EXPECT_EQ(channels[31], 0);
  EXPECT_EQ(channels[32], 1);  // the 33rd reuses the channel of the first
  if (!GetAudioDevice() || !GetAudioDevice()->context)
    GTEST_SKIP() << "no OpenAL device (run with ALSOFT_DRIVERS=null): the rotation was checked, "
                    "whether the reused channel plays was not";
  EXPECT_EQ(ChannelState(1), 1);  // restarted, not left stopped
}

// An audio device that notes every channel volume it is given.
class VolumeRecorder : public gxtkAudio {
 public:
  int SetVolume(int channel, float volume) override {
    volumes.push_back({channel, volume});
    return gxtkAudio::SetVolume(channel, volume);
  }
  struct Set {
    int channel;
    float volume;
  };
  std::vector<Set> volumes;
};

// The gain of an effect's channel is its volume times a tenth of the
// effects volume setting.
TEST(PlaySfxGain, FollowsTheEffectsVolumeSetting) {
  GameHarness h{false};  // the recorder is the only device
  VolumeRecorder audio;
  SetAudioDevice(&audio);
  ZEMA_SFX[1] = std::make_shared<Sound>(std::make_shared<gxtkSample>());
  struct Case {
    int setting;
    float volume, gain;
  } cases[] = {{0, 1, 0}, {5, 1, 0.495f}, {10, 1, 0.99f}, {5, 0.5f, 0.25f}, {10, 0.2f, 0.2f}};
  for (const Case& c : cases) {
    audio.volumes.clear();
    ZEMA_Set[set::kEffectVolume] = c.setting;
    PlaySFX(1, 1, c.volume, 0);
    ASSERT_EQ(audio.volumes.size(), 1u) << "setting " << c.setting;
    EXPECT_EQ(audio.volumes[0].channel, ZEMA_LChan);
    EXPECT_NEAR(audio.volumes[0].volume, c.gain, 1e-6) << "setting " << c.setting << ", volume " << c.volume;
  }
  ZEMA_SFX[1].reset();
  SetAudioDevice(nullptr);
}

TEST_F(SoundTest, EffectVolumeIsForcedIntoRange) {
  ZEMA_Set[set::kEffectVolume] = 14;
  PlaySFX(7);
  EXPECT_EQ(ZEMA_Set[set::kEffectVolume], 10);
  ZEMA_Set[set::kMusicVolume] = 12;
  UpdateWorld();
  EXPECT_EQ(ZEMA_Set[set::kMusicVolume], 10);
  EXPECT_FLOAT_EQ(MusicVolume(), 0.999f);
  ZEMA_Set[set::kMusicVolume] = -3;
  EXPECT_EQ(MusicVolume(), 0);
  EXPECT_EQ(ZEMA_Set[set::kMusicVolume], 0);
}

TEST_F(SoundTest, TuneStates) {
  PauseTune();
  EXPECT_EQ(ZEMA_MusicPlaying, 0);
  PlayTune(u"-1", 1);  // nothing played yet: a missing "-1" tune is still marked playing
  EXPECT_EQ(ZEMA_LastTune, u"-1");
  PlayTune(u"garden", 1);
  EXPECT_EQ(ZEMA_LastTune, u"garden");
  EXPECT_EQ(ZEMA_MusicPlaying, 1);
  PauseTune();
  EXPECT_EQ(ZEMA_MusicPlaying, 2);
  ResumeTune();
  EXPECT_EQ(ZEMA_MusicPlaying, 1);
  PlayTune(u"-1", 1);
  EXPECT_EQ(ZEMA_LastTune, u"garden");
  StopTune();
  EXPECT_EQ(ZEMA_MusicPlaying, 0);
  ResumeTune();
  EXPECT_EQ(ZEMA_MusicPlaying, 0);
  PlayTune(u"", 1);
  EXPECT_EQ(ZEMA_MusicPlaying, 0);
}

TEST(SetSet, ReadsWritesAndIgnoresOutOfRange) {
  GameHarness h;
  ZEMA_Set[3] = 42;
  EXPECT_EQ(SetSet(3, set::kNoValue), 42);
  EXPECT_EQ(ZEMA_Set[3], 42);
  EXPECT_EQ(SetSet(3, 7), 7);
  EXPECT_EQ(ZEMA_Set[3], 7);
  EXPECT_EQ(SetSet(250, 9), 0);
  EXPECT_EQ(ZEMA_Set[250], 0);
  EXPECT_EQ(SetSet(-1, 9), 0);
}

}  // namespace
