// Sound files for the audio tests (see sound_fixtures.h).
#include "tests/audio/sound_fixtures.h"

#include <ogg/ogg.h>           // pages of the Ogg container
#include <vorbis/vorbisenc.h>  // the Vorbis encoder

#include <algorithm>
#include <cmath>  // sin for the tones
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include <gtest/gtest.h>  // TempDir

namespace audiotest {

// Copies exactly four characters with no terminator, so a tag such as "fmt " keeps its trailing
// space.
Bytes& Bytes::Tag(const char* fourChars) {
  data.insert(data.end(), fourChars, fourChars + 4);
  return *this;
}

// Writes the low two bytes, low byte first, and drops any higher bits: 0x12345 gives 0x45, 0x23.
Bytes& Bytes::U16(uint32_t value) {
  data.push_back(static_cast<uint8_t>(value));
  data.push_back(static_cast<uint8_t>(value >> 8));
  return *this;
}

// Little-endian, low byte first: 0x7FFFFFF0 gives F0 FF FF 7F.
Bytes& Bytes::U32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(value >> shift));
  return *this;
}

Bytes& Bytes::Raw(const std::vector<uint8_t>& bytes) {
  data.insert(data.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes& Bytes::Fill(size_t count, uint8_t value) {
  data.insert(data.end(), count, value);
  return *this;
}

// The size field counts only the body and not the pad byte. A 5-byte body gives size 5 and 8 + 5 +
// 1 = 14 bytes, so the next chunk starts on an even offset.
std::vector<uint8_t> MakeChunk(const char* tag, const std::vector<uint8_t>& body) {
  Bytes b;
  b.Tag(tag).U32(static_cast<uint32_t>(body.size())).Raw(body);
  if (body.size() % 2 == 1) b.Fill(1, 0);
  return b.data;
}

std::vector<uint8_t> MakeWav(const WavSpec& spec) {
  Bytes body;
  // Integer division means 4-bit samples give a block align of 0 and 24-bit mono gives 3.
  const uint32_t blockAlign = spec.channels * (spec.bitsPerSample / 8u);
  body.Tag("WAVE").Tag("fmt ");
  // The override changes only the written size. The format bytes that follow are still formatSize
  // long, so a test can make the field lie about the file.
  body.U32(spec.formatSizeField >= 0 ? static_cast<uint32_t>(spec.formatSizeField) : spec.formatSize);
  body.U16(spec.formatCode).U16(spec.channels).U32(spec.sampleRate).U32(spec.sampleRate * blockAlign);
  body.U16(blockAlign).U16(spec.bitsPerSample);
  // Any bytes past the 16 basic ones are zeros. For example, 18 adds a two-byte extension size of
  // 0.
  if (spec.formatSize > 16) body.Fill(spec.formatSize - 16, 0);
  body.Raw(spec.beforeData);
  // As with the format size, the samples are always written in full. A field of 101 over 100 bytes
  // claims one byte the file lacks.
  body.Tag("data").U32(spec.dataSizeField >= 0 ? static_cast<uint32_t>(spec.dataSizeField)
                                               : static_cast<uint32_t>(spec.samples.size()));
  body.Raw(spec.samples);
  Bytes file;
  // The RIFF size is the body length from "WAVE" onwards and excludes the 8-byte RIFF tag and
  // size.
  file.Tag("RIFF").U32(static_cast<uint32_t>(body.data.size())).Raw(body.data);
  return file.data;
}

std::vector<uint8_t> Sine16(int channels, int frames, double hz, double amplitude, int sampleRate) {
  Bytes b;
  for (int i = 0; i < frames; ++i) {
    double v = amplitude * std::sin(2 * std::numbers::pi * hz * i / sampleRate);
    // The value is rounded to the nearest integer, and every channel gets the same two bytes, so
    // each frame is channels * 2 bytes.
    auto s = static_cast<int16_t>(std::lround(v * 32767));
    for (int c = 0; c < channels; ++c) b.U16(static_cast<uint16_t>(s));
  }
  return b.data;
}

std::vector<uint8_t> Ramp(size_t count) {
  std::vector<uint8_t> bytes(count);
  // The values wrap every 256 bytes, so index 256 holds 0 again.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

bool WriteOggTone(const std::string& path, int channels, int sampleRate, int frames, float quality,
                  const std::string& title) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  // If VBR setup fails, ok stays false and only the comment and info are cleared. The file is
  // still closed, holding no bytes.
  bool ok = vorbis_encode_init_vbr(&info, channels, sampleRate, quality) == 0;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  if (!title.empty()) vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  ogg_page page;
  ogg_packet packet;
  if (ok) {
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, 4217);  // fixed serial: the same bytes every run
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing here puts the three header packets on pages of their own, ahead of any audio page.
    while (ogg_stream_flush(&stream, &page)) {
      std::fwrite(page.header, 1, page.header_len, out);
      std::fwrite(page.body, 1, page.body_len, out);
    }
    // Pulls every block the analyser has ready and passes it through the bitrate manager. Each
    // packet goes into the stream. pageout writes only full pages and holds the rest back.
    auto drain = [&] {
      while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
          ogg_stream_packetin(&stream, &packet);
          while (ogg_stream_pageout(&stream, &page)) {
            std::fwrite(page.header, 1, page.header_len, out);
            std::fwrite(page.body, 1, page.body_len, out);
          }
        }
      }
    };
    const int kStep = 1024;
    for (int at = 0; at < frames; at += kStep) {
      // The last step takes the remainder: 30000 frames make 29 steps of 1024 and one of 304.
      int n = std::min(kStep, frames - at);
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) {
        // Time runs from at + i, so the tone stays continuous across steps. Every channel carries
        // the same value.
        float v = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * (at + i) / sampleRate));
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
      vorbis_analysis_wrote(&dsp, n);
      drain();
    }
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    drain();
    // Writes whatever pageout held back after the end of the stream.
    while (ogg_stream_flush(&stream, &page)) {
      std::fwrite(page.header, 1, page.header_len, out);
      std::fwrite(page.body, 1, page.body_len, out);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // The fclose result is checked, so a failed final write returns false even when encoding
  // succeeded.
  return std::fclose(out) == 0 && ok;
}

TempFolder::TempFolder() {
  std::string pattern = ::testing::TempDir() + "quelbrook-audio-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp rewrites the XXXXXX in place and needs a writable, null-terminated buffer, hence the
  // copy. On failure path_ stays empty.
  if (mkdtemp(name.data())) path_ = name.data();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error code absorbs removal failures, so the destructor never throws.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::string path = File(name);
  // Opening truncates any existing file. Write errors go unreported, and the path is returned
  // regardless.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives an empty vector, because the failed stream's iterator equals the end one
  // at once.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace audiotest
