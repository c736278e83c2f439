// The sprite scenes every renderer of the sprite benchmark draws: the same
// sprites (position, rotation, scale, colour, alpha, texture), the same three
// 32 x 32 premultiplied RGBA textures, the same 640 x 480 window, and the same
// way of timing and measuring a frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>  // clock_gettime: CPU time of the submitting thread
#include <random>
#include <string>
#include <vector>

namespace scene {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kTextureSize = 32;
constexpr int kTextures = 3;
constexpr int kRunLength = 100;  // consecutive sprites sharing a texture in the mixed scenes
constexpr int kWarmUpFrames = 3;

struct Sprite {
  float x, y;          // where the centre lands, window pixels
  float rotation;      // degrees, counter-clockwise on the screen
  float scaleX, scaleY;
  float r, g, b;       // 0..255
  float alpha;         // 0..1
  int texture;         // 0..2
};

struct Scene {
  const char* name;
  int sprites;
  bool oneTexture;
  std::vector<Sprite> list;
};

inline std::vector<Scene> AllScenes() {
  return {{"mixed1000", 1000, false, {}}, {"mixed5000", 5000, false, {}}, {"single5000", 5000, true, {}}};
}

inline std::vector<Sprite> MakeSprites(int count, bool oneTexture) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Sprite> list(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Sprite& s = list[static_cast<size_t>(i)];
    s.x = unit(random) * kWidth;
    s.y = unit(random) * kHeight;
    s.rotation = unit(random) * 360.0f;
    s.scaleX = 0.5f + unit(random);
    s.scaleY = 0.5f + unit(random);
    s.r = 64 + unit(random) * 191;
    s.g = 64 + unit(random) * 191;
    s.b = 64 + unit(random) * 191;
    s.alpha = unit(random) < 0.8f ? 1.0f : 0.5f;
    s.texture = oneTexture ? 0 : (i / kRunLength) % kTextures;
  }
  return list;
}

// RGBA pixels of texture t, premultiplied: a bordered disc, different per texture.
inline std::vector<uint8_t> TexturePixels(int t) {
  std::vector<uint8_t> px;
  const float c = (kTextureSize - 1) * 0.5f;
  for (int y = 0; y < kTextureSize; ++y) {
    for (int x = 0; x < kTextureSize; ++x) {
      float d = std::hypot(x - c, y - c) / c;
      uint8_t a = d <= 1.0f ? 255 : 0;
      uint8_t v = static_cast<uint8_t>(d < 0.8f ? 255 : 128);
      px.insert(px.end(), {static_cast<uint8_t>(t == 0 ? v : 40), static_cast<uint8_t>(t == 1 ? v : 40),
                           static_cast<uint8_t>(t == 2 ? v : 40), a});
    }
  }
  for (size_t i = 0; i < px.size(); i += 4) {
    for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>(px[i + k] * px[i + 3] / 255);
  }
  return px;
}

inline double ThreadCpuMillis() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Options {
  int frames = 200;
  std::string sceneName;  // empty: every scene
};

inline Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) o.frames = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--scene")) o.sceneName = argv[i + 1];
  }
  return o;
}

}  // namespace scene
