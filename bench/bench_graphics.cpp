// Sprite submission benchmark: draws N rotated, scaled, coloured sprites per
// frame through the graphics module (SetColor, SetAlpha, DrawImage2) and, in
// the same run, through a minimal hand-written GL 1.x batch with the same
// vertex layout, the same textures and the same GL state (the lower bound for
// this design). Prints per scene and way: the median CPU time of submission per
// frame and the GL draw calls per frame. A measured frame's submission is the
// function MeasuredModuleFrame or MeasuredHandFrame, which bench/run.sh hands
// to callgrind to count instructions per sprite. Needs an X display.
//
//   bench_graphics [--frames F] [--only module|hand] [--scene NAME]
//     scenes: mixed1000, mixed5000 (three textures in runs of 100), single5000 (one texture)
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>  // clock_gettime: CPU time of the submitting thread
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/sprite_scene.h"
#include "engine/graphics/graphics.h"
#include "engine/host/glfw/glfw_game.h"

namespace {

using scene::kHeight, scene::kTextures, scene::kTextureSize, scene::kWarmUpFrames, scene::kWidth;
using scene::MakeSprites, scene::Median, scene::Scene, scene::Sprite, scene::TexturePixels, scene::ThreadCpuMillis;

// ---------------------------------------------------------------------------
// Through the graphics module

struct ModuleWay {
  gxtkGraphics* device = nullptr;
  std::shared_ptr<Image> images[kTextures];
};

__attribute__((noinline)) void SubmitModuleFrame(ModuleWay& way, const std::vector<Sprite>& sprites) {
  way.device->BeginRender();
  BeginRender();
  Cls(0, 0, 0);
  Image* images[kTextures] = {way.images[0].get(), way.images[1].get(), way.images[2].get()};
  for (const Sprite& s : sprites) {
    SetColor(s.r, s.g, s.b);
    SetAlpha(s.alpha);
    DrawImage2(images[s.texture], s.x, s.y, s.rotation, s.scaleX, s.scaleY, 0);
  }
  EndRender();
  way.device->EndRender();
}

// ---------------------------------------------------------------------------
// The hand-written batch: the same vertex layout, index table, textures and GL state

struct HandVertex {
  float x, y, u, v;
  uint32_t color;
};

struct HandWay {
  GLuint textures[kTextures] = {};
  HandVertex vertices[1024];
  uint16_t indices[256 * 6];
  int count = 0;
  GLuint bound = 0;
  long long drawCalls = 0;
};

void HandFlush(HandWay& way) {
  if (way.count == 0) return;
  glBindTexture(GL_TEXTURE_2D, way.bound);
  glDrawElements(GL_TRIANGLES, way.count / 4 * 6, GL_UNSIGNED_SHORT, way.indices);
  ++way.drawCalls;
  way.count = 0;
}

__attribute__((noinline)) void SubmitHandFrame(HandWay& way, const std::vector<Sprite>& sprites) {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(HandVertex), &way.vertices[0].x);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, sizeof(HandVertex), &way.vertices[0].u);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(HandVertex), &way.vertices[0].color);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);

  const float half = kTextureSize * 0.5f;
  for (const Sprite& s : sprites) {
    GLuint texture = way.textures[s.texture];
    if (texture != way.bound || way.count + 4 > 1024) {
      HandFlush(way);
      way.bound = texture;
    }
    uint32_t color = static_cast<uint32_t>(s.r * s.alpha) | static_cast<uint32_t>(s.g * s.alpha) << 8 |
                     static_cast<uint32_t>(s.b * s.alpha) << 16 | static_cast<uint32_t>(s.alpha * 255.0f) << 24;
    float theta = s.rotation * 0.017453292f;
    float cosT = std::cos(theta), sinT = std::sin(theta);
    float a = cosT * s.scaleX, b = -sinT * s.scaleX, c = sinT * s.scaleY, d = cosT * s.scaleY;
    float tx = s.x - half * a - half * c, ty = s.y - half * b - half * d;
    HandVertex* v = way.vertices + way.count;
    const float corner[4][2] = {{0, 0}, {kTextureSize, 0}, {kTextureSize, kTextureSize}, {0, kTextureSize}};
    for (int k = 0; k < 4; ++k) {
      float lx = corner[k][0], ly = corner[k][1];
      v[k].x = a * lx + c * ly + tx;
      v[k].y = b * lx + d * ly + ty;
      v[k].u = lx == 0 ? 0.0f : 1.0f;
      v[k].v = ly == 0 ? 0.0f : 1.0f;
      v[k].color = color;
    }
    way.count += 4;
  }
  HandFlush(way);
  glDisable(GL_TEXTURE_2D);
}

void SetUpHand(HandWay& way) {
  for (int k = 0; k < 256; ++k) {
    const uint16_t base = static_cast<uint16_t>(k * 4);
    const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                              static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
    std::memcpy(way.indices + k * 6, quad, sizeof quad);
  }
  glGenTextures(kTextures, way.textures);
  for (int t = 0; t < kTextures; ++t) {
    std::vector<uint8_t> px = TexturePixels(t);
    glBindTexture(GL_TEXTURE_2D, way.textures[t]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x812F);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, 0x812F);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
}

void SetUpModule(ModuleWay& way) {
  way.device = GetGraphicsDevice();
  for (int t = 0; t < kTextures; ++t) {
    std::shared_ptr<gxtkSurface> surface = way.device->CreateSurface(kTextureSize, kTextureSize);
    std::vector<uint8_t> px = TexturePixels(t);
    std::vector<int> argb(static_cast<size_t>(kTextureSize * kTextureSize));
    for (size_t i = 0; i < argb.size(); ++i) {  // un-premultiplied ARGB: WritePixels2 premultiplies
      uint32_t a = px[i * 4 + 3];
      auto up = [&](int k) { return a ? std::min<uint32_t>(255, px[i * 4 + k] * 255u / a) : 0u; };
      argb[i] = static_cast<int>(a << 24 | up(0) << 16 | up(1) << 8 | up(2));
    }
    way.device->WritePixels2(surface.get(), argb, 0, 0, kTextureSize, kTextureSize, 0, kTextureSize);
    way.images[t] = std::make_shared<Image>();
    way.images[t]->Init(surface, 1, CentreHandleFlag);
  }
}

// The measured frames go through these two, so that callgrind counts them and
// not the warm-up frames (the first frames compile llvmpipe's shaders).
__attribute__((noinline)) void MeasuredModuleFrame(ModuleWay& way, const std::vector<Sprite>& sprites) {
  SubmitModuleFrame(way, sprites);
  asm volatile("");
}
__attribute__((noinline)) void MeasuredHandFrame(HandWay& way, const std::vector<Sprite>& sprites) {
  SubmitHandFrame(way, sprites);
  asm volatile("");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 200;
  std::string only, sceneName;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    if (!std::strcmp(argv[i], "--scene")) sceneName = argv[i + 1];
  }
  if (!glfwInit()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  auto* host = new BBGlfwGame();
  host->SetDeviceWindow(kWidth, kHeight, BBGlfwGame::kDecorated);
  host->SetSwapInterval(0);
  GLFWwindow* window = host->Window();
  auto* device = new gxtkGraphics();
  SetGraphicsDevice(device);

  std::vector<Scene> scenes = scene::AllScenes();
  ModuleWay module;
  SetUpModule(module);
  auto hand = std::make_unique<HandWay>();
  SetUpHand(*hand);

  std::printf("%-11s %7s  %-7s %12s %12s\n", "scene", "sprites", "way", "cpu ms/frame", "calls/frame");
  for (Scene& scene : scenes) {
    if (!sceneName.empty() && sceneName != scene.name) continue;
    scene.list = MakeSprites(scene.sprites, scene.oneTexture);
    for (int f = 0; f < kWarmUpFrames; ++f) {
      if (only != "hand") SubmitModuleFrame(module, scene.list);
      if (only != "module") SubmitHandFrame(*hand, scene.list);
      glfwSwapBuffers(window);
    }
    std::vector<double> moduleMs, handMs;
    long long moduleCalls = 0, handCalls = 0;
    // Frames alternate between the two ways so both see the same machine load.
    for (int f = 0; f < frames; ++f) {
      if (only != "hand") {
        long long before = device->DrawCalls();
        double t0 = ThreadCpuMillis();
        MeasuredModuleFrame(module, scene.list);
        moduleMs.push_back(ThreadCpuMillis() - t0);
        moduleCalls += device->DrawCalls() - before;
        glfwSwapBuffers(window);
      }
      if (only != "module") {
        long long before = hand->drawCalls;
        double t0 = ThreadCpuMillis();
        MeasuredHandFrame(*hand, scene.list);
        handMs.push_back(ThreadCpuMillis() - t0);
        handCalls += hand->drawCalls - before;
        glfwSwapBuffers(window);
      }
    }
    if (!moduleMs.empty()) {
      std::printf("%-11s %7d  %-7s %12.3f %12.1f\n", scene.name, scene.sprites, "module", Median(moduleMs),
                  static_cast<double>(moduleCalls) / frames);
    }
    if (!handMs.empty()) {
      std::printf("%-11s %7d  %-7s %12.3f %12.1f\n", scene.name, scene.sprites, "hand", Median(handMs),
                  static_cast<double>(handCalls) / frames);
    }
    std::fflush(stdout);
  }
  SetGraphicsDevice(nullptr);
  delete device;
  glfwTerminate();
  return 0;
}
