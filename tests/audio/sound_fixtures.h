// Sound files written by the audio tests themselves: WAV files built chunk
// by chunk (so that a test can bend any field), Ogg Vorbis files encoded
// with libvorbisenc, and a private temporary folder to put them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// Little-endian byte writer for hand-made RIFF files.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& Tag(const char* fourChars);
  Bytes& U16(uint32_t value);
  Bytes& U32(uint32_t value);
  Bytes& Raw(const std::vector<uint8_t>& bytes);
  Bytes& Fill(size_t count, uint8_t value);
};

// The fields of a WAV file; the defaults make a valid 16-bit mono file.
struct WavSpec {
  uint16_t formatCode = 1;
  uint16_t channels = 1;
  uint32_t sampleRate = 22050;
  uint16_t bitsPerSample = 16;
  uint32_t formatSize = 16;              // 18 adds the extension size field (0)
  int64_t formatSizeField = -1;          // the "fmt " size as written; -1: formatSize
  std::vector<uint8_t> beforeData;       // whole chunks placed between "fmt " and "data"
  std::vector<uint8_t> samples;          // the "data" chunk's bytes
  int64_t dataSizeField = -1;            // the "data" size as written; -1: the true size
};
std::vector<uint8_t> MakeWav(const WavSpec& spec);

// A chunk with its size and, for an odd size, the pad byte.
std::vector<uint8_t> MakeChunk(const char* tag, const std::vector<uint8_t>& body);

// Interleaved 16-bit samples of a sine tone, little-endian.
std::vector<uint8_t> Sine16(int channels, int frames, double hz, double amplitude, int sampleRate);
// Bytes 0, 1, 2, ... for content checks.
std::vector<uint8_t> Ramp(size_t count);

// Encodes frames of a sine tone (amplitude 0.5, 440 Hz) as an Ogg Vorbis
// file at the given quality (-0.1 .. 1.0), with the title as a comment when
// it is not empty. False if encoding failed.
bool WriteOggTone(const std::string& path, int channels, int sampleRate, int frames, float quality,
                  const std::string& title = {});

// A folder under the test temporary directory, removed with its files.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes to the named file and returns its path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
};

std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace audiotest
