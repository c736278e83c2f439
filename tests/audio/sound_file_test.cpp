// Sound file loading: the WAV reader on hand-made files (good, odd, lying,
// truncated), the Ogg decoder on files encoded here, and the choice of
// reader by extension.
#include <malloc.h>  // mallinfo2: the heap in use around the damaged-file loop

#include <algorithm>  // search for the setup header
#include <cstdio>
#include <cstdlib>  // malloc, free for the allocation probe
#include <new>

#include <gtest/gtest.h>

#include "engine/audio/sound_file.h"
#include "engine/host/bbgame.h"
#include "tests/audio/sound_fixtures.h"

// --- Allocation probe --------------------------------------------------------
// Records the largest single allocation while armed, to show that a size
// read from a file never turns into an allocation the file cannot back.
namespace {
bool gProbeArmed = false;
size_t gLargestAllocation = 0;
}  // namespace

void* operator new(size_t size) {
  if (gProbeArmed && size > gLargestAllocation) gLargestAllocation = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using audiotest::Bytes;
using audiotest::MakeChunk;
using audiotest::MakeWav;
using audiotest::Ramp;
using audiotest::WavSpec;

// Runs LoadWAV on the bytes through a real temporary file, recording the
// largest allocation made meanwhile.
std::optional<AudioData> LoadWavBytes(const std::vector<uint8_t>& bytes, size_t* largest = nullptr) {
  std::FILE* file = std::tmpfile();
  if (!file) return std::nullopt;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  gLargestAllocation = 0;
  gProbeArmed = true;
  std::optional<AudioData> data = LoadWAV(file);
  gProbeArmed = false;
  std::fclose(file);
  if (largest) *largest = gLargestAllocation;
  return data;
}

WavSpec Spec(uint16_t channels, uint16_t bits, std::vector<uint8_t> samples) {
  WavSpec spec;
  spec.channels = channels;
  spec.bitsPerSample = bits;
  spec.samples = std::move(samples);
  return spec;
}

struct WavCase {
  const char* name;
  std::vector<uint8_t> file;
  int length;  // -1: refused
  int channels = 0;
  int bytesPerSample = 0;
};

std::vector<WavCase> WavCases() {
  std::vector<WavCase> cases;
  cases.push_back({"8-bit mono", MakeWav(Spec(1, 8, Ramp(101))), 101, 1, 1});
  cases.push_back({"8-bit stereo", MakeWav(Spec(2, 8, Ramp(100))), 50, 2, 1});
  cases.push_back({"16-bit mono", MakeWav(Spec(1, 16, Ramp(200))), 100, 1, 2});
  cases.push_back({"16-bit stereo, 40000 data bytes", MakeWav(Spec(2, 16, Ramp(40000))), 10000, 2, 2});
  cases.push_back({"odd data size drops the partial frame", MakeWav(Spec(1, 16, Ramp(7))), 3, 1, 2});
  cases.push_back({"24-bit is passed on", MakeWav(Spec(1, 24, Ramp(30))), 10, 1, 3});
  {
    WavSpec spec = Spec(1, 16, Ramp(64));
    spec.formatSize = 18;
    cases.push_back({"18-byte format chunk", MakeWav(spec), 32, 1, 2});
  }
  {
    WavSpec spec = Spec(2, 16, Ramp(40));
    spec.beforeData = MakeChunk("LIST", Ramp(5));
    auto fact = MakeChunk("fact", Ramp(4));
    spec.beforeData.insert(spec.beforeData.end(), fact.begin(), fact.end());
    cases.push_back({"odd LIST chunk with its pad byte, then fact", MakeWav(spec), 10, 2, 2});
  }
  {
    WavSpec spec = Spec(1, 32, Ramp(16));
    spec.formatCode = 3;
    cases.push_back({"format 3 (float) refused", MakeWav(spec), -1});
    spec.formatCode = 0xFFFE;
    cases.push_back({"extensible format refused", MakeWav(spec), -1});
  }
  cases.push_back({"no channels refused", MakeWav(Spec(0, 16, Ramp(8))), -1});
  cases.push_back({"4-bit samples refused", MakeWav(Spec(1, 4, Ramp(8))), -1});
  {
    WavSpec spec = Spec(1, 16, Ramp(100));
    spec.dataSizeField = 0x7FFFFFF0;
    cases.push_back({"data size far beyond the file", MakeWav(spec), -1});
    spec.dataSizeField = 0xFFFFFFFF;
    cases.push_back({"data size 0xFFFFFFFF", MakeWav(spec), -1});
    spec.dataSizeField = 101;
    cases.push_back({"data one byte short", MakeWav(spec), -1});
  }
  {
    WavSpec spec = Spec(1, 16, Ramp(100));
    spec.formatSizeField = 0xFFFFFFF0;
    cases.push_back({"format chunk size far beyond the file", MakeWav(spec), -1});
  }
  {
    WavSpec spec = Spec(1, 16, Ramp(100));
    spec.beforeData = Bytes().Tag("JUNK").U32(0xFFFFFFF8).data;  // -8 read as signed: back to its own tag
    cases.push_back({"chunk size that would step backwards", MakeWav(spec), -1});
  }
  {
    std::vector<uint8_t> noData = Bytes().Tag("RIFF").U32(40).Tag("WAVE").Tag("fmt ").U32(16)
                                      .U16(1).U16(1).U32(8000).U32(16000).U16(2).U16(16)
                                      .Raw(MakeChunk("LIST", Ramp(6))).data;
    cases.push_back({"no data chunk", noData, -1});
  }
  {
    std::vector<uint8_t> file = MakeWav(Spec(1, 16, Ramp(20)));
    std::vector<uint8_t> bad = file;
    bad[0] = 'X';
    cases.push_back({"not RIFF", bad, -1});
    bad = file;
    bad[8] = 'X';
    cases.push_back({"not WAVE", bad, -1});
    bad = file;
    bad[12] = 'L';
    cases.push_back({"first chunk not fmt", bad, -1});
  }
  cases.push_back({"empty file", {}, -1});
  cases.push_back({"garbage", Ramp(300), -1});
  return cases;
}

TEST(LoadWAV, Cases) {
  for (const WavCase& c : WavCases()) {
    SCOPED_TRACE(c.name);
    size_t largest = 0;
    std::optional<AudioData> data = LoadWavBytes(c.file, &largest);
    EXPECT_LT(largest, size_t{1} << 20) << "an allocation no file byte backs";
    if (c.length < 0) {
      EXPECT_FALSE(data.has_value());
      continue;
    }
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->length, c.length);
    EXPECT_EQ(data->channels, c.channels);
    EXPECT_EQ(data->bytesPerSample, c.bytesPerSample);
    EXPECT_EQ(data->sampleRate, 22050);
    const size_t bytes = static_cast<size_t>(c.length) * c.channels * c.bytesPerSample;
    ASSERT_EQ(data->samples.size(), bytes);
    // The block is the data chunk's bytes, from the start.
    EXPECT_EQ(data->samples, std::vector<uint8_t>(Ramp(bytes)));
  }
}

TEST(LoadWAV, EveryTruncationGivesNone) {
  WavSpec spec = Spec(2, 16, Ramp(48));
  spec.formatSize = 18;
  spec.beforeData = MakeChunk("LIST", Ramp(5));
  const std::vector<uint8_t> file = MakeWav(spec);
  ASSERT_TRUE(LoadWavBytes(file).has_value());
  for (size_t cut = 0; cut < file.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(LoadWavBytes(std::vector<uint8_t>(file.begin(), file.begin() + cut)).has_value());
  }
}

TEST(LoadWAV, ReadsFromTheCurrentPositionAndLeavesTheFileOpen) {
  std::vector<uint8_t> bytes = {'j', 'u', 'n', 'k'};
  std::vector<uint8_t> wav = MakeWav(Spec(1, 8, Ramp(10)));
  bytes.insert(bytes.end(), wav.begin(), wav.end());
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fseek(file, 4, SEEK_SET);
  std::optional<AudioData> data = LoadWAV(file);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->length, 10);
  EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);  // still open
  std::fclose(file);
}

// --- Ogg Vorbis ------------------------------------------------------------------

int PeakOfChannel(const AudioData& data, int channel) {
  int peak = 0;
  for (int i = 0; i < data.length; ++i) {
    size_t at = (static_cast<size_t>(i) * data.channels + channel) * 2;
    auto s = static_cast<int16_t>(data.samples[at] | data.samples[at + 1] << 8);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

TEST(LoadOGG, DecodesWholeStreamsAtAnyQuality) {
  struct Case {
    int channels, rate;
    float quality;
  };
  const Case cases[] = {{1, 44100, 0.0f}, {2, 44100, -0.1f}, {2, 22050, 1.0f}, {2, 44100, 0.5f}};
  audiotest::TempFolder folder;
  const int kFrames = 30000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.rate << " Hz, quality " << c.quality);
    std::string path = folder.File("tone.ogg");
    ASSERT_TRUE(audiotest::WriteOggTone(path, c.channels, c.rate, kFrames, c.quality));
    std::optional<AudioData> data = LoadSoundFile(path);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->channels, c.channels);
    EXPECT_EQ(data->bytesPerSample, 2);
    EXPECT_EQ(data->sampleRate, c.rate);
    EXPECT_EQ(data->length, kFrames);
    ASSERT_EQ(data->samples.size(), static_cast<size_t>(kFrames) * c.channels * 2);
    // A 0.5 full-scale tone stays near 0.5 through the lossy codec.
    for (int ch = 0; ch < c.channels; ++ch) {
      EXPECT_NEAR(PeakOfChannel(*data, ch) / 32767.0, 0.5, 0.06) << "channel " << ch;
    }
  }
}

// The decoder works in a fixed arena; the largest setup of the usual
// encodings (5.1 at the top quality, about 760 KiB) fits in it.
TEST(LoadOGG, TheLargestUsualSetupFitsTheDecoderArena) {
  audiotest::TempFolder folder;
  const std::string path = folder.File("surround.ogg");
  ASSERT_TRUE(audiotest::WriteOggTone(path, 6, 48000, 20000, 1.0f));
  std::optional<AudioData> data = LoadSoundFile(path);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->channels, 6);
  EXPECT_EQ(data->length, 20000);
}

TEST(LoadOGG, DamagedStreams) {
  audiotest::TempFolder folder;
  const std::string good = folder.File("good.ogg");
  const int kFrames = 3 * 44100;
  ASSERT_TRUE(audiotest::WriteOggTone(good, 2, 44100, kFrames, 0.3f));
  const std::vector<uint8_t> bytes = audiotest::ReadFile(good);
  ASSERT_GT(bytes.size(), 10000u);

  // Garbage and streams cut inside the headers give none.
  EXPECT_FALSE(LoadSoundFile(folder.Write("garbage.ogg", Ramp(5000))).has_value());
  EXPECT_FALSE(LoadSoundFile(folder.Write("empty.ogg", {})).has_value());
  for (size_t cut : {size_t{4}, size_t{30}, size_t{200}, size_t{1000}}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + cut);
    EXPECT_FALSE(LoadSoundFile(folder.Write("head.ogg", head)).has_value());
  }
  // A WAV named .ogg is not an Ogg stream.
  EXPECT_FALSE(LoadSoundFile(folder.Write("wav.ogg", MakeWav(Spec(1, 16, Ramp(64))))).has_value());

  // Cut in the middle of the audio: the frames before the cut, nothing more.
  std::vector<uint8_t> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
  std::optional<AudioData> part = LoadSoundFile(folder.Write("half.ogg", half));
  if (part) {
    EXPECT_LT(part->length, kFrames);
    EXPECT_EQ(part->samples.size(), static_cast<size_t>(part->length) * 2 * 2);
  }
  // Bytes flipped all through the audio decode to something or to nothing,
  // but never past the frames the stream holds.
  std::vector<uint8_t> noisy = bytes;
  for (size_t i = bytes.size() / 2; i < noisy.size(); i += 97) noisy[i] ^= 0x5A;
  std::optional<AudioData> damaged = LoadSoundFile(folder.Write("noisy.ogg", noisy));
  if (damaged) {
    EXPECT_LE(damaged->length, kFrames);
    EXPECT_EQ(damaged->samples.size(), static_cast<size_t>(damaged->length) * 2 * 2);
  }
}

// The comment header's lengths are checked before the decoder believes
// them; a long comment spread over two pages is still fine.
TEST(LoadOGG, CommentHeaderLengthsMustFitThePacket) {
  audiotest::TempFolder folder;
  const std::string path = folder.File("tone.ogg");
  ASSERT_TRUE(audiotest::WriteOggTone(path, 1, 22050, 4000, 0.2f, "Quelbrook"));
  const std::vector<uint8_t> good = audiotest::ReadFile(path);
  // Page 1 is 58 bytes (27 + 1 lacing + 30); page 2's packet begins after
  // its 27-byte header and lacing table with type 3 and "vorbis".
  const size_t packet = 58 + 27 + good[58 + 26];
  ASSERT_EQ(good[packet], 3);
  const size_t vendorAt = packet + 7;
  const uint32_t vendor = good[vendorAt] | good[vendorAt + 1] << 8;
  const size_t countAt = vendorAt + 4 + vendor;
  const size_t firstCommentAt = countAt + 4;
  ASSERT_EQ(good[countAt], 1);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"vendor length past the packet", vendorAt, 0x7FFFFFF0},
      {"vendor length -1", vendorAt, 0xFFFFFFFF},
      {"comment count past the packet", countAt, 0x10000000},
      {"comment count 2^31 - 1", countAt, 0x7FFFFFFF},
      {"comment length past the packet", firstCommentAt, 0x00FFFFFF},
      {"comment length -1", firstCommentAt, 0xFFFFFFFF},
  };
  EXPECT_TRUE(LoadSoundFile(path).has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(LoadSoundFile(folder.Write("bad.ogg", bad)).has_value());
  }

  const std::string longTitle(100000, 'q');  // over 255 x 255 bytes: the packet goes on to page 3
  ASSERT_TRUE(audiotest::WriteOggTone(path, 1, 22050, 4000, 0.2f, longTitle));
  std::optional<AudioData> data = LoadSoundFile(path);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->length, 4000);
}

// Bytes handed to LoadOGG through an in-memory file.
std::optional<AudioData> LoadOggBytes(const std::vector<uint8_t>& bytes) {
  std::FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  if (!file) return std::nullopt;
  std::optional<AudioData> data = LoadOGG(file);
  std::fclose(file);
  return data;
}

// Heap bytes in use. The address-sanitizer build keeps its own heap, which
// this does not see; there the leak checker at exit fails the test instead.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A setup header damaged inside a sparse codebook (found by fuzzing) is
// refused, and refusing it leaves nothing behind: loaded many times among
// other streams damaged in their setup header, the heap in use does not
// grow, and a good stream loaded after each round still decodes whole.
TEST(LoadOGG, DamagedSetupHeadersLeaveNothingBehind) {
  const std::vector<uint8_t> codebook =
      audiotest::ReadFile(QUELBROOK_SOURCE_DIR "/tests/audio/data/damaged-codebook.ogg");
  ASSERT_FALSE(codebook.empty());
  EXPECT_FALSE(LoadOggBytes(codebook).has_value());

  audiotest::TempFolder folder;
  const std::string path = folder.File("tone.ogg");
  const int kFrames = 4000;
  ASSERT_TRUE(audiotest::WriteOggTone(path, 2, 22050, kFrames, 0.4f));
  const std::vector<uint8_t> good = audiotest::ReadFile(path);
  ASSERT_TRUE(LoadOggBytes(good).has_value());

  // The setup header is the third packet (type 5, then "vorbis") and runs
  // for a few kilobytes. Streams cut inside it and streams with one of its
  // bytes flipped here and there.
  const std::string kSetupMark("\x05vorbis", 7);
  const auto mark = std::search(good.begin(), good.end(), kSetupMark.begin(), kSetupMark.end());
  ASSERT_NE(mark, good.end());
  const size_t setup = static_cast<size_t>(mark - good.begin());
  ASSERT_LT(setup + 600, good.size());
  std::vector<std::vector<uint8_t>> damaged = {codebook};
  for (size_t cut = setup + 100; cut < setup + 600; cut += 100)
    damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  for (size_t at = setup + 40; at < setup + 600; at += 61) {
    damaged.push_back(good);
    damaged.back()[at] ^= 0xA5;
  }

  // Every round loads each damaged stream, then the good one.
  auto round = [&] {
    for (const std::vector<uint8_t>& bytes : damaged) LoadOggBytes(bytes);
    std::optional<AudioData> data = LoadOggBytes(good);
    return data && data->length == kFrames;
  };
  EXPECT_TRUE(round());  // the first round also settles the C library's own buffers
  const size_t before = HeapInUse();
  int goodFailures = 0;
#if defined(__SANITIZE_ADDRESS__)
  const int kRounds = 20;  // the leak checker sees any leak of one round; the heap figure is blind here
#else
  const int kRounds = 1000;
#endif
  for (int i = 0; i < kRounds; ++i) goodFailures += round() ? 0 : 1;
  const size_t after = HeapInUse();
  EXPECT_EQ(goodFailures, 0);
  EXPECT_LT(after, before + 16 * 1024) << "the heap grew by " << after - before << " bytes";
}

// --- Choosing the reader -------------------------------------------------------------

TEST(LoadAudioData, ChoosesTheReaderByExtensionInAnyCase) {
  BBGame host;  // the host whose OpenFile the loader uses
  audiotest::TempFolder folder;
  const std::vector<uint8_t> wav = MakeWav(Spec(2, 16, Ramp(400)));
  ASSERT_TRUE(audiotest::WriteOggTone(folder.File("tune.Ogg"), 1, 22050, 5000, 0.2f));
  struct Case {
    std::string name;  // written with the WAV bytes unless it is the tune
    bool loads;
    int length;
  };
  const Case cases[] = {
      {"a.wav", true, 100},   {"b.WAV", true, 100},   {"c.WaV", true, 100}, {"tune.Ogg", true, 5000},
      {"d.mp3", false, 0},    {"e.wav.txt", false, 0}, {"wav", false, 0},   {"f.ogg", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name != "tune.Ogg") folder.Write(c.name, wav);
    std::optional<AudioData> data = LoadAudioData(FromUtf8(folder.File(c.name)));
    ASSERT_EQ(data.has_value(), c.loads);
    if (data) {
      EXPECT_EQ(data->length, c.length);
    }
  }
  EXPECT_FALSE(LoadAudioData(FromUtf8(folder.File("missing.wav"))).has_value());
  EXPECT_FALSE(LoadAudioData(u"vornix:nowhere/a.wav").has_value());
  EXPECT_FALSE(LoadSoundFile(folder.File("missing.ogg")).has_value());
}

}  // namespace
