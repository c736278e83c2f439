// libFuzzer target: the WAV reader on arbitrary bytes. Whatever it returns
// must be whole frames of bytes the input really held.
#include <cstdint>
#include <cstdio>  // fmemopen

#include "engine/audio/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  std::optional<AudioData> sound = LoadWAV(file);
  std::fclose(file);
  if (sound) {
    const size_t bytes = static_cast<size_t>(sound->length) * sound->channels * sound->bytesPerSample;
    if (sound->channels <= 0 || sound->bytesPerSample <= 0 || sound->length < 0) __builtin_trap();
    if (sound->samples.size() != bytes || bytes > size) __builtin_trap();
  }
  return 0;
}
