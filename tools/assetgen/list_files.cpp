// Prints the files of the data folder for a game number, one a line: the
// outputs the build expects of the asset generator, read from the game's
// asset manifest. Compiled and run by data/CMakeLists.txt while configuring:
//   list_files N
#include <cstdio>
#include <cstdlib>

#include "game/assets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_files GAME_NUMBER\n");
    return 2;
  }
  for (const std::string& file : assets::DataFiles(std::atoi(argv[1]))) std::printf("%s\n", file.c_str());
  return 0;
}
