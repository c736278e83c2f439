// The asset generator: draws every picture, synthesises every sound and
// encodes the tune of the game's data folder, deterministically (own seeded
// random generator, fixed Ogg serial number), and can draw a contact sheet of
// all pictures for review. Which files there are, and the frame grid of each
// picture, come from the game's asset manifest (game/assets.h); the generator
// refuses to finish when a picture does not hold its grid or a listed file
// was not made. Run by the build (data/CMakeLists.txt):
//   assetgen --font FILE --game N --out DIR [--contact-sheet FILE]
#include <cstdio>
#include <cstdlib>
#include <filesystem>  // create_directories for the output folders
#include <mutex>       // the list of written files is shared by the groups
#include <set>
#include <string>
#include <thread>      // the picture groups and the tune are made side by side
#include <vector>

#include "assets.h"
#include "contact.h"

namespace {

namespace fs = std::filesystem;

void Usage() {
  std::fprintf(stderr, "usage: assetgen --font FILE --game N --out DIR [--contact-sheet FILE]\n");
}

// Whether a picture holds the frame grid of every manifest entry that loads
// its file: the graphics module walks frames left to right, top to bottom; a
// single frame is the whole file; the default font is one row of its cells.
bool HoldsItsGrids(const ag::Sheet& s, int game) {
  const std::string file = assets::FilePath(*s.asset, game);
  bool ok = true;
  for (const assets::Asset& a : assets::kAssets) {
    if (!assets::IsPicture(a) || assets::FilePath(a, game) != file) continue;
    const int w = s.img.w, h = s.img.h;
    bool fits = a.kind == assets::Kind::kDefaultFont ? (w == a.frameW * a.frames && h == a.frameH)
                : a.frames == 1                      ? (w == a.frameW && h == a.frameH)
                                                     : (w >= a.frameW && (w / a.frameW) * (h / a.frameH) >= a.frames);
    if (!fits) {
      std::fprintf(stderr, "assetgen: %s is %d x %d, which does not hold %d frames of %d x %d (slot %d)\n", file.c_str(), w, h,
                   a.frames, a.frameW, a.frameH, a.slot);
      ok = false;
    }
  }
  return ok;
}

// The files written so far, to compare with the manifest at the end.
class Written {
 public:
  // Records a file; false when some other maker already wrote it.
  bool Add(const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.insert(file).second;
  }
  const std::set<std::string>& Files() const { return files_; }

 private:
  std::mutex mutex_;
  std::set<std::string> files_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string font, out, sheetPath;
  int game = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    if (a == "--font") font = argv[++i];
    else if (a == "--out") out = argv[++i];
    else if (a == "--game") game = std::atoi(argv[++i]);
    else if (a == "--contact-sheet") sheetPath = argv[++i];
    else {
      Usage();
      return 2;
    }
  }
  if (font.empty() || out.empty() || game < 1 || game > 9999) {
    Usage();
    return 2;
  }
  ag::Face face;
  if (!face.Load(font)) {
    std::fprintf(stderr, "assetgen: cannot read the font %s\n", font.c_str());
    return 1;
  }
  std::error_code ec;
  for (const std::string& file : assets::DataFiles(game)) fs::create_directories((fs::path(out) / file).parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create the folders in %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  Written written;
  // Claims the file of a manifest entry and gives its full path, or an empty
  // path when another maker has claimed it already.
  auto claim = [&](const assets::Asset& a) {
    std::string file = assets::FilePath(a, game);
    if (!written.Add(file)) {
      std::fprintf(stderr, "assetgen: %s is made twice\n", file.c_str());
      return std::string();
    }
    return (fs::path(out) / file).string();
  };
  auto writeSheets = [&](const std::vector<ag::Sheet>& sheets) {
    bool good = true;
    for (const auto& s : sheets) {
      std::string path = claim(*s.asset);
      if (path.empty() || !HoldsItsGrids(s, game)) {
        good = false;
        continue;
      }
      if (!ag::WritePng(path, s.img)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        good = false;
      }
    }
    return good;
  };
  auto writeSound = [&](const ag::Sound& s, bool (*write)(const std::string&, const ag::Sound&)) {
    std::string path = claim(*s.asset);
    if (path.empty()) return false;
    if (!write(path, s)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      return false;
    }
    return true;
  };

  // Three independent groups share the two cores: the tune, the sprites and
  // scenes, and everything else. Each makes and writes only its own files.
  bool tuneOk = true, spritesOk = true, othersOk = true;
  std::thread tuneThread([&] { tuneOk = writeSound(ag::MakeTune(), ag::WriteOgg); });
  std::vector<ag::Sheet> spriteSheets, otherSheets;
  std::thread spriteThread([&] {
    ag::MakeSprites(face, spriteSheets);
    ag::MakeScenes(face, spriteSheets);
    spritesOk = writeSheets(spriteSheets);
  });
  std::vector<ag::Sound> sounds;
  ag::MakeFontSheets(face, otherSheets);
  ag::MakeInterface(face, otherSheets);
  ag::MakeEffects(sounds);
  othersOk = writeSheets(otherSheets);
  for (const auto& s : sounds) othersOk &= writeSound(s, ag::WriteWav);
  spriteThread.join();
  tuneThread.join();
  bool ok = tuneOk && spritesOk && othersOk;

  for (const std::string& file : assets::DataFiles(game)) {
    if (!written.Files().count(file)) {
      std::fprintf(stderr, "assetgen: the manifest lists %s, but nothing makes it\n", file.c_str());
      ok = false;
    }
  }

  if (!sheetPath.empty()) {
    std::vector<ag::Sheet> sheets = std::move(spriteSheets);
    for (auto& s : otherSheets) sheets.push_back(std::move(s));
    if (!ag::WriteContactSheet(sheetPath, game, sheets)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", sheetPath.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
