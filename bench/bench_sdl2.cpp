// The sprite scenes of bench_graphics drawn by SDL2's renderer on its OpenGL
// backend (the same Mesa driver), batching on: SDL_RenderCopyExF per sprite
// with the sprite's colour and alpha as the texture's colour and alpha
// modulation and premultiplied blending. Prints per scene the median CPU time
// of submission per frame (clear, sprites, SDL_RenderFlush; the present is
// excluded). MeasuredSdlFrame is what bench/run.sh hands to callgrind.
//
//   bench_sdl2 [--frames F] [--scene NAME]
#include <SDL2/SDL.h>

#include <cstdio>

#include "bench/sprite_scene.h"

namespace {

struct SdlWay {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* textures[scene::kTextures] = {};
};

__attribute__((noinline)) void SubmitSdlFrame(SdlWay& way, const std::vector<scene::Sprite>& sprites) {
  SDL_SetRenderDrawColor(way.renderer, 0, 0, 0, 255);
  SDL_RenderClear(way.renderer);
  const float size = scene::kTextureSize;
  for (const scene::Sprite& s : sprites) {
    SDL_Texture* texture = way.textures[s.texture];
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(s.r * s.alpha), static_cast<Uint8>(s.g * s.alpha),
                           static_cast<Uint8>(s.b * s.alpha));
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(s.alpha * 255.0f));
    // The destination rectangle is centred on (x, y), and the pivot is its middle, so each sprite
    // scales and turns about its centre.
    const float w = size * s.scaleX, h = size * s.scaleY;
    const SDL_FRect dst{s.x - w * 0.5f, s.y - h * 0.5f, w, h};
    const SDL_FPoint centre{w * 0.5f, h * 0.5f};
    // SDL turns positive angles clockwise on screen, while the scenes' rotation turns the other
    // way, as in bench_graphics' hand batch, so it is negated.
    SDL_RenderCopyExF(way.renderer, texture, nullptr, &dst, -s.rotation, &centre, SDL_FLIP_NONE);
  }
  // Flushing inside the timed span makes the measure include handing the batch to GL, not just
  // queueing it; the present stays outside.
  SDL_RenderFlush(way.renderer);
}

// The noinline attribute and the empty asm keep this a separate function, so callgrind counts only
// the measured frames and not the warm-up.
__attribute__((noinline)) void MeasuredSdlFrame(SdlWay& way, const std::vector<scene::Sprite>& sprites) {
  SubmitSdlFrame(way, sprites);
  asm volatile("");
}

}  // namespace

int main(int argc, char** argv) {
  const scene::Options options = scene::ParseOptions(argc, argv);
  // These hints must be set before SDL_CreateRenderer reads them.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bench_sdl2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, scene::kWidth,
                                        scene::kHeight, SDL_WINDOW_OPENGL);
  SdlWay way;
  way.renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info{};
  // A renderer on another backend would still draw, so its name is checked to keep the comparison
  // on OpenGL.
  if (!way.renderer || SDL_GetRendererInfo(way.renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) {
    std::fprintf(stderr, "no OpenGL renderer: %s\n", SDL_GetError());
    return 1;
  }
  // Both colour and alpha use ONE, ONE_MINUS_SRC_ALPHA, the same as glBlendFunc in bench_graphics.
  const SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  for (int t = 0; t < scene::kTextures; ++t) {
    std::vector<uint8_t> px = scene::TexturePixels(t);
    // RGBA32 means bytes R, G, B, A in memory, matching TexturePixels, so the pitch is four bytes
    // per texel.
    way.textures[t] = SDL_CreateTexture(way.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        scene::kTextureSize, scene::kTextureSize);
    SDL_UpdateTexture(way.textures[t], nullptr, px.data(), scene::kTextureSize * 4);
    SDL_SetTextureBlendMode(way.textures[t], premultiplied);
    SDL_SetTextureScaleMode(way.textures[t], SDL_ScaleModeNearest);
  }

  std::printf("%-11s %7s  %-7s %12s\n", "scene", "sprites", "way", "cpu ms/frame");
  for (scene::Scene& sc : scene::AllScenes()) {
    if (!options.sceneName.empty() && options.sceneName != sc.name) continue;
    sc.list = scene::MakeSprites(sc.sprites, sc.oneTexture);
    // Warm-up frames are kept out of the medians.
    for (int f = 0; f < scene::kWarmUpFrames; ++f) {
      SubmitSdlFrame(way, sc.list);
      SDL_RenderPresent(way.renderer);
    }
    std::vector<double> ms;
    for (int f = 0; f < options.frames; ++f) {
      double t0 = scene::ThreadCpuMillis();
      MeasuredSdlFrame(way, sc.list);
      ms.push_back(scene::ThreadCpuMillis() - t0);
      SDL_RenderPresent(way.renderer);
      // Pumping events keeps the window responsive during long runs.
      SDL_PumpEvents();
    }
    std::printf("%-11s %7d  %-7s %12.3f\n", sc.name, sc.sprites, "sdl2", scene::Median(ms));
    std::fflush(stdout);
  }
  for (SDL_Texture* t : way.textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(way.renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
