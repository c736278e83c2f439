// Fixture images (see test_images.h).
#include "tests/graphics/test_images.h"

#include <stb_image_write.h>  // the writer is compiled into libstb
#include <unistd.h>           // getpid: one folder per test process

#include <cstdio>
#include <cstdlib>  // getenv, setenv
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testimg {

namespace {
// Removes the folder when the process that made it ends normally (death-test
// children end without static destructors or in another process).
// Death-test children are new processes of the same program: they find the
// folder in the environment and share it.
constexpr const char* kFolderVariable = "QUELBROOK_GRAPHICS_TEST_FOLDER";

struct FolderOwner {
  std::string path;
  bool owned = false;  // made by this process, removed when it ends
  FolderOwner() {
    if (const char* inherited = std::getenv(kFolderVariable)) {
      path = inherited;
    } else {
      path = (std::filesystem::temp_directory_path() / ("quelbrook-graphics-" + std::to_string(getpid()))).string();
      owned = true;
      setenv(kFolderVariable, path.c_str(), 1);
    }
    std::filesystem::create_directories(std::filesystem::path(path) / "data");
  }
  ~FolderOwner() {
    std::error_code ignored;
    if (owned) std::filesystem::remove_all(path, ignored);
  }
};
}  // namespace

const std::string& Folder() {
  static const FolderOwner folder;
  return folder.path;
}

std::string DataPath(const std::string& name) { return Folder() + "/data/" + name; }

std::string WritePng(const std::string& name, int width, int height, int comps, const std::vector<uint8_t>& pixels) {
  std::string path = DataPath(name);
  if (!stbi_write_png(path.c_str(), width, height, comps, pixels.data(), width * comps)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
  }
  return path;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = DataPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RemoveFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(DataPath(name), ignored);
}

}  // namespace testimg
