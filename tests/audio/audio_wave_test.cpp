// What comes out of the speakers: OpenAL Soft's wave writer records the mix
// to a 16-bit WAV file, which is read back with the program's own WAV
// reader and measured: level at volume 1 and 0.5, pitch at rate 1, the
// length of the sound, and a pan to the right. The writer plays in real
// time, so this takes about two seconds.
//
// Set QUELBROOK_WAVE_OUT to a file path to keep the recording (to listen to
// it, or to check its level with sox).
#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/sound_file.h"
#include "engine/host/bbgame.h"
#include "tests/audio/openal_config.h"
#include "tests/audio/sound_fixtures.h"

namespace {

constexpr int kRate = 44100;          // the writer's output rate
constexpr double kAmplitude = 0.8;    // of the test tone, full scale 1
constexpr double kToneSeconds = 0.5;  // of the test tone
constexpr double kHz = 440;

struct Burst {
  size_t begin = 0, end = 0;  // frames
  double peak[2] = {0, 0};    // per output channel, full scale 1, away from the edges
  double hz = 0;              // from the rising zero crossings of the louder channel
};

double SampleAt(const AudioData& data, size_t frame, int channel) {
  size_t at = (frame * data.channels + channel) * 2;
  return static_cast<int16_t>(data.samples[at] | data.samples[at + 1] << 8) / 32768.0;
}

// Splits the recording into sounds separated by at least 20 ms of silence.
std::vector<Burst> FindBursts(const AudioData& data) {
  const double kFloor = 0.01;
  const size_t kGap = kRate / 50;
  std::vector<Burst> bursts;
  size_t quiet = kGap;
  for (size_t i = 0; i < static_cast<size_t>(data.length); ++i) {
    bool loud = std::abs(SampleAt(data, i, 0)) > kFloor || std::abs(SampleAt(data, i, 1)) > kFloor;
    if (!loud) {
      ++quiet;
      continue;
    }
    if (quiet >= kGap) bursts.push_back(Burst{i, i});
    quiet = 0;
    bursts.back().end = i + 1;
  }
  // Levels are read away from the edges: volume and pan are set just after
  // the play starts, and the mixer may have begun one update before that.
  const size_t kEdge = kRate / 20;
  for (Burst& b : bursts) {
    for (size_t i = b.begin + kEdge; i + kEdge < b.end; ++i)
      for (int c = 0; c < 2; ++c) b.peak[c] = std::max(b.peak[c], std::abs(SampleAt(data, i, c)));
    const int loud = b.peak[1] > b.peak[0] ? 1 : 0;
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = b.begin + 1; i < b.end; ++i) {
      if (SampleAt(data, i - 1, loud) < 0 && SampleAt(data, i, loud) >= 0) {
        if (crossings++ == 0) first = i;
        last = i;
      }
    }
    if (crossings > 1) b.hz = (crossings - 1) * static_cast<double>(kRate) / static_cast<double>(last - first);
  }
  return bursts;
}

bool WaitStopped(int channel) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ChannelState(channel) != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // silence between the sounds
  return true;
}

TEST(WaveWriter, PlayedSoundsComeOutAtTheirLevelPitchAndSide) {
  audiotest::TempFolder folder;
  const char* keep = std::getenv("QUELBROOK_WAVE_OUT");
  const std::string recording = keep && *keep ? keep : folder.File("recording.wav");
  audiotest::UseOpenAlConfig("wave", "sample-type = int16\n[wave]\nfile = " + recording);

  BBGame host;
  auto audio = std::make_unique<gxtkAudio>();
  ASSERT_NE(audio->context, nullptr) << "the wave writer should open";
  SetAudioDevice(audio.get());

  audiotest::WavSpec spec;
  spec.sampleRate = kRate;
  spec.samples = audiotest::Sine16(1, static_cast<int>(kToneSeconds * kRate), kHz, kAmplitude, kRate);
  std::shared_ptr<Sound> tone = LoadSound(FromUtf8(folder.Write("tone.wav", audiotest::MakeWav(spec))));
  ASSERT_NE(tone, nullptr);

  // As the framework plays an effect: play, then rate, volume and pan.
  struct Play {
    float volume, pan;
  };
  const Play plays[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.5708f}};
  for (const Play& p : plays) {
    PlaySound(tone, 0, 0);
    SetChannelRate(0, 1.0f);
    SetChannelVolume(0, p.volume);
    SetChannelPan(0, p.pan);
    ASSERT_TRUE(WaitStopped(0));
  }
  SetAudioDevice(nullptr);
  tone.reset();
  audio.reset();  // closing the device completes the file

  // The writer marks its PCM as the extensible format (code 0xFFFE with the
  // PCM subtype); the reader takes plain PCM only, so the code is set to 1
  // and the reader skips the rest of the 40-byte format chunk.
  std::vector<uint8_t> bytes = audiotest::ReadFile(recording);
  ASSERT_GT(bytes.size(), 60u) << recording;
  ASSERT_EQ(bytes[20] | bytes[21] << 8, 0xFFFE);
  ASSERT_EQ(bytes[44] | bytes[45] << 8, 1) << "PCM subtype";
  bytes[20] = 1;
  bytes[21] = 0;
  std::optional<AudioData> out = LoadSoundFile(folder.Write("pcm.wav", bytes));
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->channels, 2);
  ASSERT_EQ(out->bytesPerSample, 2);
  ASSERT_EQ(out->sampleRate, kRate);
  std::vector<Burst> bursts = FindBursts(*out);
  ASSERT_EQ(bursts.size(), 3u);
  for (const Burst& b : bursts) {
    SCOPED_TRACE(testing::Message() << "burst at frame " << b.begin << ": peaks " << b.peak[0] << ", " << b.peak[1]
                                    << ", " << b.hz << " Hz, " << b.end - b.begin << " frames");
    EXPECT_NEAR(static_cast<double>(b.end - b.begin) / kRate, kToneSeconds, 0.01) << "rate 1 keeps the length";
    EXPECT_NEAR(b.hz, kHz, 2.0) << "rate 1 keeps the pitch";
  }
  const Burst &full = bursts[0], &half = bursts[1], &right = bursts[2];
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    // A centred mono source reaches each side of the stereo mix at about
    // 0.595 of its level in OpenAL Soft's panning (measured with sox).
    EXPECT_NEAR(full.peak[c], kAmplitude * 1.0 * 0.595, 0.02);
    EXPECT_NEAR(half.peak[c], kAmplitude * 0.5 * 0.595, 0.01);
    EXPECT_NEAR(half.peak[c] / full.peak[c], 0.5, 0.01);
  }
  EXPECT_GT(right.peak[1], 3 * right.peak[0]) << "pan pi/2 is to the right";
}

}  // namespace
