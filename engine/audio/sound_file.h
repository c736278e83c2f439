// Sound file loading: turns a WAV (uncompressed PCM) or Ogg Vorbis file into
// raw interleaved samples for the audio device. Called by the audio device
// when a sample is loaded, and by tools and tests that want to look at the
// samples of a sound file. Main thread (or any one thread: no shared state).
#pragma once

#include <cstdint>
#include <cstdio>  // FILE for the loaders on an open file
#include <optional>
#include <string>
#include <vector>

#include "engine/host/text.h"

// A decoded sound. The block holds length × channels × bytesPerSample bytes.
struct AudioData {
  std::vector<uint8_t> samples;  // interleaved by channel; 8-bit unsigned or 16-bit signed little-endian
  int length = 0;                // sample frames (samples per channel)
  int channels = 0;              // channel count as the file gives it (1 or 2 in practice)
  int bytesPerSample = 0;        // 1 or 2 (other sizes are passed on as read)
  int sampleRate = 0;            // frames per second
};

// RIFF/WAVE reader for PCM data (format code 1). Reads from the file's
// current position; never closes the file. None for anything else.
std::optional<AudioData> LoadWAV(std::FILE* file);

// Decodes a whole Ogg Vorbis stream from the file's current position into
// 16-bit samples; never closes the file. None when the stream cannot be
// opened, which includes a setup header that needs more memory than the
// decoder's fixed arena (2 MiB; see sound_file.cpp for the figures).
std::optional<AudioData> LoadOGG(std::FILE* file);

// The host's loader: opens the path (already through FixDataPath) with
// BBGame::_game->OpenFile and picks the reader by the extension ".wav" or
// ".ogg", in any case. None for a missing file, another extension or a file
// the reader refuses.
std::optional<AudioData> LoadAudioData(const String& path);

// The same choice by extension on a plain file-system path, opened with
// fopen: no host needed (tools and tests of the asset files).
std::optional<AudioData> LoadSoundFile(const std::string& filePath);
