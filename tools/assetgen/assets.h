// The asset generator's list of makers: each draws one group of sheets or
// synthesises one group of sounds. main.cpp calls them and writes the files.
#pragma once

#include <string>
#include <vector>

#include "font.h"
#include "game/assets.h"  // the manifest: every file, its name and frame grid
#include "raster.h"

namespace ag {

// One picture file of the data folder. The manifest entry names the file and
// the frame grid the program cuts it into; the maker packs its frames to fit.
struct Sheet {
  const assets::Asset* asset;  // manifest entry (the first one for a file loaded twice)
  Image img;                   // the whole file
};

// One sound file: mono or stereo samples in -1..1.
struct Sound {
  const assets::Asset* asset;  // manifest entry: the file
  std::vector<float> samples;  // interleaved by channel
  int rate = 44100;            // frames per second
  int channels = 1;            // 1 or 2
};

// Shared palette of the storybook brook-and-garden style.
namespace pal {
inline const Col kInk = Hex(0x2a1b2f);       // outline of everything
inline const Col kPaper = Hex(0xfff6dc);     // card fronts, parchment
inline const Col kLeaf = Hex(0x5fb84a);      // grass and leaves
inline const Col kLeafDark = Hex(0x3a8a3c);
inline const Col kBrook = Hex(0x4aa6dc);     // water
inline const Col kSun = Hex(0xffd23f);       // warm yellow
inline const Col kBerry = Hex(0xe8434f);     // red accent
inline const Col kWood = Hex(0xa4683a);      // boards and bark
inline const Col kWoodDark = Hex(0x6d4128);
inline const Col kWhite = Hex(0xffffff);
}  // namespace pal

void MakeFontSheets(const Face& face, std::vector<Sheet>& out);  // bandwidth, kiri_font
void MakeSprites(const Face& face, std::vector<Sheet>& out);     // gfx, gfx2
void MakeScenes(const Face& face, std::vector<Sheet>& out);      // menu, logo, emblem, badges, scoreboard
void MakeInterface(const Face& face, std::vector<Sheet>& out);   // icons, circle, options, particles

void MakeEffects(std::vector<Sound>& out);                       // the ten effects
// Synthesises the in-game tune (interleaved stereo, 44100 Hz) as one seamless loop.
Sound MakeTune();
// Encodes stereo samples as Ogg Vorbis with a fixed stream serial number.
bool WriteOgg(const std::string& path, const Sound& s);
bool WriteWav(const std::string& path, const Sound& s);

// Draws one creature face (0..16) centred in a 128 x 128 image.
Image DrawFace(int face);

// Grid helper: packs frames left to right, top to bottom into a sheet.
Image PackFrames(const std::vector<Image>& frames, int columns, int fw, int fh);

}  // namespace ag
