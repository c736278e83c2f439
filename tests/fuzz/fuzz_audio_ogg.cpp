// libFuzzer target: the Ogg Vorbis loader (stb_vorbis underneath) on
// arbitrary bytes. A result must hold exactly its frames of 16-bit samples,
// and no input may leave memory behind (the leak checker runs unsuppressed).
#include <cstdint>
#include <cstdio>  // fmemopen

#include "engine/audio/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  std::optional<AudioData> sound = LoadOGG(file);
  std::fclose(file);
  if (sound) {
    if (sound->channels <= 0 || sound->bytesPerSample != 2 || sound->length < 0) __builtin_trap();
    if (sound->samples.size() != static_cast<size_t>(sound->length) * sound->channels * 2) __builtin_trap();
  }
  return 0;
}
