// The asset generator is deterministic: running it again into a fresh folder
// reproduces every generated file of the data folder byte for byte, and it
// makes exactly the files of the game's asset manifest.
#include <unistd.h>    // getpid for a private temporary folder

#include <cstdlib>     // system to run the generator
#include <filesystem>  // temporary folder, walking the data folder
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_config.h"  // QUELBROOK_GAME_NUMBER
#include "game/assets.h"   // the files the generator must make

namespace fs = std::filesystem;

namespace {

std::vector<char> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataRepro, GeneratorReproducesTheDataFolderByteForByte) {
  fs::path out = fs::temp_directory_path() / ("quelbrook-data-" + std::to_string(::getpid()));
  fs::remove_all(out);
  std::string cmd = std::string("\"") + QUELBROOK_ASSETGEN + "\" --font \"" + QUELBROOK_FONT_FILE +
                    "\" --game " + std::to_string(QUELBROOK_GAME_NUMBER) + " --out \"" + out.string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::set<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), out);
    SCOPED_TRACE(rel.string());
    fs::path built = fs::path(QUELBROOK_DATA_DIR) / rel;
    ASSERT_TRUE(fs::exists(built)) << "the build did not make this file";
    EXPECT_TRUE(ReadAll(e.path()) == ReadAll(built)) << "differs from the build's copy";
    made.insert(rel.generic_string());
  }
  std::vector<std::string> listed = assets::DataFiles(QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(made, std::set<std::string>(listed.begin(), listed.end()));
  fs::remove_all(out);
}

}  // namespace
