// The game's asset manifest: every file of the data folder, the slot it is
// loaded into, the frame grid it is cut into and the loading stage that loads
// it. The one list of them: the loading screen (game/my_game.cpp) runs its
// stages from it, the asset generator (tools/assetgen) draws and writes
// exactly these files and takes their frame grids from here, the build
// learns the generator's outputs from it (data/CMakeLists.txt) and the data
// tests check the files and the loaded slots against it.
//
// Constant data with no engine dependencies, so the build tools can include
// it. File paths are relative to the data folder; "the game folder" is the
// game number in decimal.
#pragma once

#include <iterator>  // size
#include <string>
#include <string_view>
#include <vector>

#include "zema/tables.h"  // image slot names

namespace assets {

enum class Kind : int {
  kImage,        // LoadImg(slot, name, frame w, frame h, frames)
  kFont,         // LoadFont(slot, name): the text font, 128 frames of 64 x 64
  kEffect,       // LoadSFX(slot): the file is named by the slot number
  kTune,         // PlayTune(name): Ogg Vorbis in the game folder's sfx folder
  kDefaultFont,  // the graphics module's own font, at the root of the data folder
};

struct Asset {
  Kind kind;
  const char* name;  // images, fonts, tunes: the file name without extension; effects: what it sounds like
  int slot;          // image or sound slot (an effect's file number is its slot); 0 when it has none
  int frameW;        // frame width in pixels (pictures only)
  int frameH;        // frame height in pixels
  int frames;        // frame count
  int stage;         // the loading stage (ZEMA_Loader) that loads it; 0: not loaded by the loading screen
};

// Sound slots the game plays (the effect files are named by these numbers).
namespace sfx {
inline constexpr int kMismatch = 1;
inline constexpr int kTurn = 2;
inline constexpr int kMatch = 3;
inline constexpr int kBump = 4;
inline constexpr int kFire = 5;
inline constexpr int kHit = 6;
inline constexpr int kSparkle = 95;
inline constexpr int kJingle = 96;   // the logo jingle, also the end-of-game banner's
inline constexpr int kMenuMove = 98;
inline constexpr int kMenuChoose = 99;
}  // namespace sfx

inline constexpr int kFirstCommonImageSlot = zema::slot::kFirstCommon;  // image slots from 70 load from common/
inline constexpr int kFirstCommonEffect = 70;   // effect numbers from 70 load from common/
inline constexpr int kLastEffect = 99;          // effect numbers above have no file
inline constexpr int kFontFrame = 64;           // a font frame is 64 x 64
inline constexpr int kFontFrames = 128;         // character codes 32..159: glyphs, then control icons

namespace slot = zema::slot;

// In loading order. Entries of one stage load in the order listed.
inline constexpr Asset kAssets[] = {
    // kind           name              slot                   frame w  h    frames  stage
    {Kind::kFont,     "bandwidth",      slot::kFont,           64,   64,   128,    1},
    {Kind::kEffect,   "jingle",         sfx::kJingle,          0,    0,    0,      1},
    {Kind::kImage,    "ZEMALogo",       slot::kLoadingTiles,   32,   32,   1024,   2},
    {Kind::kEffect,   "jingle",         sfx::kJingle,          0,    0,    0,      2},
    {Kind::kImage,    "ZEMALogo",       slot::kLoadingLogo,    1024, 1024, 1,      30},
    {Kind::kEffect,   "menu move",      sfx::kMenuMove,        0,    0,    0,      30},
    {Kind::kImage,    "part-shapefull", slot::kPartShapeFull,  32,   32,   16,     31},
    {Kind::kEffect,   "menu choice",    sfx::kMenuChoose,      0,    0,    0,      31},
    {Kind::kImage,    "parts_shape",    slot::kPartShape,      32,   32,   16,     32},
    {Kind::kEffect,   "sparkle",        sfx::kSparkle,         0,    0,    0,      32},
    {Kind::kImage,    "parts_smoke",    slot::kPartSmoke,      32,   32,   16,     33},
    {Kind::kImage,    "parts_cluster",  slot::kPartCluster,    32,   32,   16,     34},
    {Kind::kImage,    "parts_stars",    slot::kPartStars,      32,   32,   16,     35},
    {Kind::kImage,    "BadgesA",        slot::kBadges,         64,   64,   64,     36},
    {Kind::kImage,    "icons",          slot::kIcons,          128,  128,  16,     37},
    {Kind::kImage,    "circle",         slot::kCircle,         256,  256,  4,      38},
    {Kind::kImage,    "logo",           slot::kLogo,           1024, 512,  1,      39},
    {Kind::kImage,    "menu",           slot::kMenu,           1024, 1024, 4,      40},
    {Kind::kImage,    "options",        slot::kOptions,        68,   68,   49,     41},
    {Kind::kImage,    "scoreboard",     slot::kScoreboard,     256,  256,  1,      42},
    {Kind::kImage,    "gfx",            slot::kSprites,        128,  128,  16,     43},
    {Kind::kImage,    "gfx2",           slot::kSprites2,       128,  128,  16,     44},
    {Kind::kEffect,   "mismatch",       sfx::kMismatch,        0,    0,    0,      45},
    {Kind::kEffect,   "turn",           sfx::kTurn,            0,    0,    0,      46},
    {Kind::kEffect,   "match",          sfx::kMatch,           0,    0,    0,      47},
    {Kind::kEffect,   "bump",           sfx::kBump,            0,    0,    0,      48},
    {Kind::kEffect,   "fire",           sfx::kFire,            0,    0,    0,      49},
    {Kind::kEffect,   "hit",            sfx::kHit,             0,    0,    0,      50},
    // Not loaded by the loading screen.
    {Kind::kTune,     "garden",         0,                     0,    0,    0,      0},
    {Kind::kDefaultFont, "kiri_font",   0,                     16,   24,   96,     0},
};
inline constexpr int kAssetCount = static_cast<int>(std::size(kAssets));

constexpr bool IsPicture(const Asset& a) {
  return a.kind == Kind::kImage || a.kind == Kind::kFont || a.kind == Kind::kDefaultFont;
}

// The file of an asset, relative to the data folder, for game number game.
inline std::string FilePath(const Asset& a, int game) {
  const std::string g = std::to_string(game);
  switch (a.kind) {
    case Kind::kImage:
    case Kind::kFont:
      return (a.slot >= kFirstCommonImageSlot ? std::string("common") : g) + "/" + a.name + ".png";
    case Kind::kEffect: {
      std::string n = std::to_string(a.slot);
      if (a.slot >= kFirstCommonEffect) return "common/0" + n + ".wav";
      return g + "/sfx/" + std::string(3 - n.size(), '0') + n + ".wav";
    }
    case Kind::kTune: return g + "/sfx/" + a.name + ".ogg";
    case Kind::kDefaultFont: return std::string(a.name) + ".png";
  }
  return {};
}

// Every file the manifest names, each once, in manifest order: what the
// generator writes and the build expects.
inline std::vector<std::string> DataFiles(int game) {
  std::vector<std::string> files;
  for (const Asset& a : kAssets) {
    std::string f = FilePath(a, game);
    bool seen = false;
    for (const std::string& g : files) seen |= g == f;
    if (!seen) files.push_back(std::move(f));
  }
  return files;
}

// Lookups for the generator, evaluated while compiling: naming an asset the
// manifest does not list is a compile error.
consteval const Asset& Picture(std::string_view name) {
  for (const Asset& a : kAssets)
    if (IsPicture(a) && name == a.name) return a;
  throw "no picture of that name in the manifest";
}
consteval const Asset& Effect(int number) {
  for (const Asset& a : kAssets)
    if (a.kind == Kind::kEffect && a.slot == number) return a;
  throw "no effect of that number in the manifest";
}
consteval const Asset& Tune(std::string_view name) {
  for (const Asset& a : kAssets)
    if (a.kind == Kind::kTune && name == a.name) return a;
  throw "no tune of that name in the manifest";
}

namespace check {
// Entries are listed in loading order, the ones the loading screen does not
// load last.
constexpr bool InLoadingOrder() {
  for (int i = 1; i < kAssetCount; ++i) {
    int before = kAssets[i - 1].stage, now = kAssets[i].stage;
    if (now == 0 ? false : (before == 0 || now < before)) return false;
  }
  return true;
}
// Every entry can be loaded as its kind says: slots in range, pictures with a
// frame grid, fonts with the font grid, effects with a file number.
constexpr bool WellFormed() {
  for (const Asset& a : kAssets) {
    switch (a.kind) {
      case Kind::kImage:
        if (a.slot < 1 || a.slot >= slot::kDrawable || a.stage < 1) return false;
        if (a.frameW < 1 || a.frameH < 1 || a.frames < 1) return false;
        break;
      case Kind::kFont:
        if (a.slot < 1 || a.slot >= slot::kDrawable || a.stage < 1) return false;
        if (a.frameW != kFontFrame || a.frameH != kFontFrame || a.frames != kFontFrames) return false;
        break;
      case Kind::kEffect:
        if (a.slot < 1 || a.slot > kLastEffect || a.stage < 1) return false;
        break;
      case Kind::kTune:
      case Kind::kDefaultFont:
        if (a.slot != 0 || a.stage != 0) return false;
        break;
    }
  }
  return true;
}
static_assert(InLoadingOrder(), "list the assets in loading order, the unstaged ones last");
static_assert(WellFormed(), "an asset cannot be loaded as listed");
}  // namespace check

}  // namespace assets
