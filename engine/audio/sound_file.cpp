// Sound file loading (see sound_file.h).
#include "engine/audio/sound_file.h"

#include <sys/types.h>  // off_t for fseeko

#include <algorithm>  // min
#include <bit>        // endian: decoded 16-bit samples are stored in host order
#include <climits>    // INT_MAX: OpenAL takes a buffer's byte count as an int
#include <cstring>    // memcpy
#include <memory>     // unique_ptr: the decoder's arena

#include "engine/host/bbgame.h"

// The decoder itself lives in libstb; this include only declares it.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

static_assert(std::endian::native == std::endian::little,
              "decoded samples are copied as little-endian 16-bit values");

namespace {

// A "data" chunk is read in steps of this many bytes, so the block never
// grows ahead of the bytes the file really holds, whatever size it claims.
constexpr size_t kReadStep = 64 * 1024;
// Samples per channel of the largest Vorbis frame.
constexpr int kOggFrameSamples = 4096;
// The one block of memory stb_vorbis works in while it decodes a stream:
// the decoder itself, its setup (codebooks, floors, residues, the MDCT
// tables) and its scratch space all come out of it, and nothing else is
// allocated. A damaged stream can therefore never leave memory behind
// (the block goes when the load ends, whatever the decoder did), and the
// most a stream of any size can ask of the decoder is this block: a setup
// that needs more is refused as out of memory.
// Measured with the decoder's own figures (smallest block that opens and
// decodes): the game's tune, stereo at 44.1 kHz, needs 179 KiB; streams
// from libvorbis at every quality from -1 to 10 and 8 to 96 kHz need at
// most 222 KiB in mono or stereo and 761 KiB in 5.1. 2 MiB leaves nine
// times the need of any mono or stereo stream and over twice that of 5.1.
// The sound effects are WAV and never reach the decoder.
constexpr int kOggDecoderArenaBytes = 2 * 1024 * 1024;

// ---------------------------------------------------------------------------
// Little-endian reads; each is false when the file ends first.

bool ReadBytes(std::FILE* file, void* dst, size_t count) { return std::fread(dst, 1, count, file) == count; }

bool ReadU16(std::FILE* file, uint16_t* value) {
  uint8_t b[2];
  if (!ReadBytes(file, b, 2)) return false;
  *value = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool ReadU32(std::FILE* file, uint32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  return true;
}

// A chunk tag; empty when the file ends first.
std::string ReadTag(std::FILE* file) {
  char tag[4];
  if (!ReadBytes(file, tag, 4)) return std::string();
  return std::string(tag, 4);
}

// Moves forward; sizes are unsigned, so a chunk can never send the reader
// back over bytes it has read (no endless loop on a lying size).
bool Skip(std::FILE* file, uint64_t count) { return fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0; }

// Reads exactly count bytes, growing the block only as bytes arrive.
bool ReadBlock(std::FILE* file, uint32_t count, std::vector<uint8_t>* block) {
  block->clear();
  size_t done = 0;
  while (done < count) {
    size_t step = std::min<size_t>(count - done, kReadStep);
    block->resize(done + step);
    if (!ReadBytes(file, block->data() + done, step)) return false;
    done += step;
  }
  return true;
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
  if (text.size() < suffix.size()) return false;
  std::u16string_view tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char16_t c = tail[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Picks the reader by extension; the caller closes the file.
std::optional<AudioData> LoadByExtension(std::FILE* file, std::u16string_view path) {
  if (EndsWithNoCase(path, u".wav")) return LoadWAV(file);
  if (EndsWithNoCase(path, u".ogg")) return LoadOGG(file);
  return std::nullopt;
}

std::optional<AudioData> LoadAndClose(std::FILE* file, std::u16string_view path) {
  if (!file) return std::nullopt;
  std::optional<AudioData> data = LoadByExtension(file, path);
  std::fclose(file);
  return data;
}

// ---------------------------------------------------------------------------
// A look at the Ogg comment header before stb_vorbis reads it.
//
// stb_vorbis (1.22) believes the lengths in the comment header: the vendor
// text, the comment count and each comment's length. When one is larger
// than the packet it allocates by it, and when that fails it frees list
// entries it never set, so a damaged header crashes the decoder. The
// header is checked first, read the way the decoder reads it: page 1 holds
// only the identification packet, the comment packet starts on page 2 and
// goes on over pages marked as continued.

constexpr uint8_t kOggContinued = 0x01;  // page flag: the page goes on with the previous packet

struct OggPage {
  uint8_t flags = 0;             // header flags
  std::vector<uint8_t> lacing;   // segment sizes
};

bool ReadOggPage(std::FILE* file, OggPage* page) {
  uint8_t header[27];
  if (!ReadBytes(file, header, sizeof header)) return false;
  if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) return false;
  page->flags = header[5];
  page->lacing.resize(header[26]);
  return ReadBytes(file, page->lacing.data(), page->lacing.size());
}

// The comment packet as the decoder sees it (never more than the file holds).
bool ReadCommentPacket(std::FILE* file, std::vector<uint8_t>* packet) {
  OggPage page;
  if (!ReadOggPage(file, &page) || page.lacing.size() != 1) return false;  // the identification page
  if (!Skip(file, page.lacing[0])) return false;
  for (bool first = true;; first = false) {
    // A page that does not go on with the packet ends it for the decoder.
    if (!ReadOggPage(file, &page)) return !first;
    if (!first && !(page.flags & kOggContinued)) return true;
    // The decoder would take stale segment sizes from a page without any.
    if (page.lacing.empty()) return false;
    for (uint8_t length : page.lacing) {
      const size_t at = packet->size();
      packet->resize(at + length);
      const size_t got = std::fread(packet->data() + at, 1, length, file);
      packet->resize(at + got);
      if (got < length || length < 255) return true;
    }
  }
}

bool CommentHeaderFits(std::FILE* file) {
  std::vector<uint8_t> packet;
  if (!ReadCommentPacket(file, &packet)) return false;
  size_t at = 7;  // packet type 3 and "vorbis"
  if (packet.size() < at || packet[0] != 3 || std::memcmp(&packet[1], "vorbis", 6) != 0) return false;
  auto take = [&](size_t count) {
    if (packet.size() - at < count) return false;
    at += count;
    return true;
  };
  auto length = [&](uint32_t* value) {
    if (!take(4)) return false;
    const uint8_t* b = &packet[at - 4];
    *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
             static_cast<uint32_t>(b[3]) << 24;
    return true;
  };
  uint32_t vendor, comments;
  if (!length(&vendor) || !take(vendor)) return false;
  if (!length(&comments) || comments > (packet.size() - at) / 4) return false;
  for (uint32_t i = 0; i < comments; ++i) {
    uint32_t size;
    if (!length(&size) || !take(size)) return false;
  }
  return true;
}

}  // namespace

// Every failed header read below ends the load: the reads are sequential, so
// once one comes up short the file has ended and nothing after it can succeed.
std::optional<AudioData> LoadWAV(std::FILE* file) {
  if (ReadTag(file) != "RIFF") return std::nullopt;
  uint32_t riffSize;  // ignored: many writers leave it wrong
  if (!ReadU32(file, &riffSize)) return std::nullopt;
  if (ReadTag(file) != "WAVE") return std::nullopt;
  if (ReadTag(file) != "fmt ") return std::nullopt;

  uint32_t formatSize;
  uint16_t formatCode, channels, blockAlign, bitsPerSample;
  uint32_t sampleRate, byteRate;
  if (!ReadU32(file, &formatSize)) return std::nullopt;
  if (!ReadU16(file, &formatCode) || formatCode != 1) return std::nullopt;  // PCM only
  if (!ReadU16(file, &channels) || !ReadU32(file, &sampleRate) || !ReadU32(file, &byteRate) ||
      !ReadU16(file, &blockAlign) || !ReadU16(file, &bitsPerSample))
    return std::nullopt;
  const int bytesPerSample = bitsPerSample / 8;
  // No channels or samples under 8 bits: frames of 0 bytes cannot be counted.
  if (channels == 0 || bytesPerSample == 0) return std::nullopt;
  if (formatSize > 16 && !Skip(file, formatSize - 16)) return std::nullopt;  // extended header

  std::vector<uint8_t> block;
  for (;;) {
    std::string tag = ReadTag(file);
    if (std::feof(file)) return std::nullopt;
    uint32_t size;
    if (!ReadU32(file, &size)) return std::nullopt;
    if (tag != "data") {
      if (!Skip(file, uint64_t{size} + (size & 1))) return std::nullopt;  // with the RIFF pad byte
      continue;
    }
    // A short read leaves the file at its end, and the loop ends at the next tag.
    if (!ReadBlock(file, size, &block)) continue;
    AudioData data;
    const uint32_t frameBytes = uint32_t{channels} * static_cast<uint32_t>(bytesPerSample);
    data.length = static_cast<int>(size / frameBytes);
    data.channels = channels;
    data.bytesPerSample = bytesPerSample;
    data.sampleRate = static_cast<int>(sampleRate);
    block.resize(static_cast<size_t>(data.length) * frameBytes);  // drop a partial last frame
    data.samples = std::move(block);
    return data;
  }
}

std::optional<AudioData> LoadOGG(std::FILE* file) {
  const off_t start = ftello(file);
  if (start < 0) return std::nullopt;
  const bool headerFits = CommentHeaderFits(file);
  if (fseeko(file, start, SEEK_SET) != 0 || !headerFits) return std::nullopt;
  // Zeroed, so that a damaged stream decodes the same way every time.
  // Declared before the decoder, so it outlives every return below.
  const std::unique_ptr<char[]> arena = std::make_unique<char[]>(kOggDecoderArenaBytes);
  const stb_vorbis_alloc arenaSetup{arena.get(), kOggDecoderArenaBytes};
  int error = 0;
  stb_vorbis* decoder = stb_vorbis_open_file(file, 0, &error, &arenaSetup);  // 0: we close the file
  if (!decoder) return std::nullopt;
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  const int channels = info.channels;
  if (channels <= 0) {
    stb_vorbis_close(decoder);
    return std::nullopt;
  }

  const size_t frameShorts = static_cast<size_t>(channels) * kOggFrameSamples;  // room for one frame
  const size_t frameBytes = frameShorts * sizeof(int16_t);
  std::vector<int16_t> frame(frameShorts);
  AudioData data;
  data.samples.reserve(frameBytes);
  bool tooLong = false;
  for (;;) {
    int frames = stb_vorbis_get_frame_short_interleaved(decoder, channels, frame.data(), static_cast<int>(frameShorts));
    if (frames <= 0) break;
    const size_t bytes = static_cast<size_t>(frames) * channels * sizeof(int16_t);
    if (data.samples.size() + bytes > static_cast<size_t>(INT_MAX)) {
      tooLong = true;  // more than one OpenAL buffer can take
      break;
    }
    // The block doubles whenever less than one frame's room would remain.
    if (data.samples.capacity() - data.samples.size() < bytes + frameBytes)
      data.samples.reserve(std::min(data.samples.capacity() * 2, static_cast<size_t>(INT_MAX)));
    const size_t at = data.samples.size();
    data.samples.resize(at + bytes);
    std::memcpy(data.samples.data() + at, frame.data(), bytes);
    data.length += frames;
  }
  stb_vorbis_close(decoder);
  if (tooLong) return std::nullopt;
  data.channels = channels;
  data.bytesPerSample = 2;
  data.sampleRate = static_cast<int>(info.sample_rate);
  return data;
}

std::optional<AudioData> LoadAudioData(const String& path) {
  if (!BBGame::_game) return std::nullopt;
  return LoadAndClose(BBGame::_game->OpenFile(path, "rb"), path);
}

std::optional<AudioData> LoadSoundFile(const std::string& filePath) {
  return LoadAndClose(std::fopen(filePath.c_str(), "rb"), FromUtf8(filePath));
}
