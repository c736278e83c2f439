// The asset generator: draws every picture, synthesises every sound and
// encodes the tune of the game's data folder, deterministically (own seeded
// random generator, fixed Ogg serial number), and can draw a contact sheet of
// all pictures for review. Run by the build (data/CMakeLists.txt):
//   assetgen --font FILE --game N --out DIR [--contact-sheet FILE]
#include <cstdio>
#include <cstdlib>
#include <filesystem>  // create_directories for the output folders
#include <string>
#include <thread>      // the picture groups and the tune are made side by side
#include <vector>

#include "assets.h"
#include "contact.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: assetgen --font FILE --game N --out DIR [--contact-sheet FILE]\n");
}

// "game/..." names the game's own folder, which is the game number.
std::string Resolve(const std::string& rel, const std::string& game) {
  if (rel.rfind("game/", 0) == 0) return game + rel.substr(4);
  return rel;
}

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
  const std::string g = std::to_string(game);
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(out) / "common", ec);
  fs::create_directories(fs::path(out) / g / "sfx", ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  // Three independent groups share the two cores: the tune, the sprites and
  // scenes, and everything else. Each makes and writes only its own files.
  auto writeSheets = [&](const std::vector<ag::Sheet>& sheets) {
    bool good = true;
    for (const auto& s : sheets) {
      std::string path = (fs::path(out) / Resolve(s.path, g)).string();
      if (!ag::WritePng(path, s.img)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        good = false;
      }
    }
    return good;
  };
  bool tuneOk = true, spritesOk = true, othersOk = true;
  std::thread tuneThread([&] {
    std::string path = (fs::path(out) / g / "sfx" / "garden.ogg").string();
    tuneOk = ag::WriteOgg(path, ag::MakeTune());
    if (!tuneOk) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  });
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
  for (const auto& s : sounds) {
    std::string path = (fs::path(out) / Resolve(s.path, g)).string();
    if (!ag::WriteWav(path, s)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      othersOk = false;
    }
  }
  spriteThread.join();
  tuneThread.join();
  bool ok = tuneOk && spritesOk && othersOk;
  if (!sheetPath.empty()) {
    std::vector<ag::Sheet> sheets = std::move(spriteSheets);
    for (auto& s : otherSheets) sheets.push_back(std::move(s));
    if (!ag::WriteContactSheet(sheetPath, g, sheets)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", sheetPath.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
