// Walks the source tree and checks every project include against the layer
// rules below: a file may include headers of its own layer and of the layers
// it builds on, never of a layer above it or of a sibling beside it. Each
// layer is one folder (the longest matching prefix wins) and one library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>  // getpid, for a scratch folder of our own

namespace fs = std::filesystem;

namespace {

struct Layer {
  const char* folder;                 // relative to the source root
  const char* name;                   // its library
  std::vector<std::string> includes;  // libraries it may include besides itself
};

// From the bottom up. engine_glfw is the desktop backend: only the program
// entry (game/) reaches it; the framework never does.
const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      {"engine/host", "engine_host", {}},
      {"engine/input", "engine_input", {"engine_host"}},
      {"engine/graphics", "engine_graphics", {"engine_host"}},
      {"engine/audio", "engine_audio", {"engine_host"}},
      {"engine/net", "engine_net", {"engine_host"}},
      {"engine/host/app", "engine_app",
       {"engine_host", "engine_input", "engine_graphics", "engine_audio"}},
      {"engine/host/glfw", "engine_glfw",
       {"engine_host", "engine_input", "engine_graphics", "engine_audio", "engine_app"}},
      {"zema", "zema",
       {"engine_host", "engine_input", "engine_graphics", "engine_audio", "engine_net",
        "engine_app"}},
      {"game", "game",
       {"engine_host", "engine_input", "engine_graphics", "engine_audio", "engine_net",
        "engine_app", "engine_glfw", "zema"}},
  };
  return layers;
}

// The layer a path (relative to the root, with '/') belongs to, or nullptr.
const Layer* LayerOf(const std::string& path) {
  const Layer* best = nullptr;
  size_t best_len = 0;
  for (const Layer& layer : Layers()) {
    std::string prefix = std::string(layer.folder) + "/";
    if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > best_len) {
      best = &layer;
      best_len = prefix.size();
    }
  }
  return best;
}

// Empty when `from` may include `to`; otherwise the reason.
std::string CheckInclude(const std::string& from, const std::string& to) {
  const Layer* a = LayerOf(from);
  const Layer* b = LayerOf(to);
  if (!a || !b || a == b) return "";
  if (std::find(a->includes.begin(), a->includes.end(), b->name) != a->includes.end()) return "";
  return from + " (" + a->name + ") includes " + to + " (" + b->name + ")";
}

// The project header an #include names, resolved the way the compiler does:
// beside the including file first, then from the source root. Empty for
// system and generated headers.
std::string Resolve(const fs::path& root, const std::string& from, const std::string& name) {
  fs::path beside = (root / from).parent_path() / name;
  if (fs::exists(beside)) return fs::relative(beside, root).lexically_normal().generic_string();
  if (fs::exists(root / name)) return fs::path(name).lexically_normal().generic_string();
  return "";
}

std::vector<std::string> Violations(const fs::path& root) {
  static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const char* top : {"engine", "zema", "game"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string from = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include_line)) continue;
        const std::string to = Resolve(root, from, m[1].str());
        if (to.empty()) continue;
        if (std::string why = CheckInclude(from, to); !why.empty()) found.push_back(why);
      }
    }
  }
  return found;
}

TEST(Layers, RulesSortFilesIntoTheirLayers) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"engine/host/bbgame.cpp", "engine/host/text.h", true},
      {"engine/host/bbgame.cpp", "engine/host/app/app.h", false},  // up into the app layer
      {"engine/host/app/app.cpp", "engine/graphics/graphics.h", true},
      {"engine/host/app/app.cpp", "engine/host/glfw/glfw_game.h", false},
      {"engine/graphics/graphics.cpp", "engine/audio/audio.h", false},  // a sibling
      {"engine/net/http.cpp", "engine/host/text.h", true},
      {"zema/draw.cpp", "engine/host/app/app.h", true},
      {"zema/draw.cpp", "engine/host/glfw/glfw_game.h", false},  // the backend
      {"zema/draw.cpp", "game/my_game.h", false},
      {"game/main.cpp", "engine/host/glfw/glfw_game.h", true},
      {"engine/input/keymap.cpp", "zema/controls.h", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckInclude(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST(Layers, NoFileIncludesAHeaderAboveItsLayer) {
  const fs::path root = QUELBROOK_SOURCE_DIR;
  ASSERT_TRUE(fs::exists(root / "engine/host/bbgame.h")) << "source tree not found at " << root;
  std::vector<std::string> found = Violations(root);
  std::string all;
  for (const std::string& v : found) all += "\n  " + v;
  EXPECT_TRUE(found.empty()) << "includes against the layers:" << all;
}

TEST(Layers, APlantedIncludeIsCaught) {
  // A scratch tree with one include from the host up into the framework.
  const fs::path root = fs::temp_directory_path() / ("layer_test_" + std::to_string(::getpid()));
  fs::create_directories(root / "engine/host");
  fs::create_directories(root / "zema");
  fs::create_directories(root / "game");
  std::ofstream(root / "zema/globals.h") << "#pragma once\n";
  std::ofstream(root / "engine/host/bbgame.cpp") << "#include <vector>\n#include \"zema/globals.h\"\n";
  std::vector<std::string> found = Violations(root);
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("engine_host"), std::string::npos);
}

}  // namespace
