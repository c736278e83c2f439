// The sprite scenes of bench_graphics drawn by SFML: one sf::Sprite per
// texture, given each sprite's position, rotation, scale and colour and drawn
// with premultiplied blending into an sf::RenderWindow of the same size.
// Prints per scene the median CPU time of submission per frame (clear, the
// sprites, glFlush; display() is excluded). MeasuredSfmlFrame is what
// bench/run.sh hands to callgrind.
//
//   bench_sfml [--frames F] [--scene NAME]
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <cstdio>

#include "bench/sprite_scene.h"

namespace {

struct SfmlWay {
  sf::RenderWindow* window = nullptr;
  sf::Texture textures[scene::kTextures];
  sf::Sprite sprites[scene::kTextures];
  sf::RenderStates states{sf::BlendMode(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha)};
};

__attribute__((noinline)) void SubmitSfmlFrame(SfmlWay& way, const std::vector<scene::Sprite>& sprites) {
  way.window->clear(sf::Color::Black);
  for (const scene::Sprite& s : sprites) {
    sf::Sprite& sprite = way.sprites[s.texture];
    sprite.setPosition(s.x, s.y);
    sprite.setRotation(-s.rotation);
    sprite.setScale(s.scaleX, s.scaleY);
    sprite.setColor(sf::Color(static_cast<sf::Uint8>(s.r * s.alpha), static_cast<sf::Uint8>(s.g * s.alpha),
                              static_cast<sf::Uint8>(s.b * s.alpha), static_cast<sf::Uint8>(s.alpha * 255.0f)));
    way.window->draw(sprite, way.states);
  }
  glFlush();
}

__attribute__((noinline)) void MeasuredSfmlFrame(SfmlWay& way, const std::vector<scene::Sprite>& sprites) {
  SubmitSfmlFrame(way, sprites);
  asm volatile("");
}

}  // namespace

int main(int argc, char** argv) {
  const scene::Options options = scene::ParseOptions(argc, argv);
  sf::RenderWindow window(sf::VideoMode(scene::kWidth, scene::kHeight), "bench_sfml", sf::Style::Titlebar);
  if (!window.isOpen()) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  window.setVerticalSyncEnabled(false);
  SfmlWay way;
  way.window = &window;
  for (int t = 0; t < scene::kTextures; ++t) {
    std::vector<uint8_t> px = scene::TexturePixels(t);
    if (!way.textures[t].create(scene::kTextureSize, scene::kTextureSize)) return 1;
    way.textures[t].update(px.data());
    way.textures[t].setSmooth(false);
    way.sprites[t].setTexture(way.textures[t]);
    way.sprites[t].setOrigin(scene::kTextureSize * 0.5f, scene::kTextureSize * 0.5f);
  }

  std::printf("%-11s %7s  %-7s %12s\n", "scene", "sprites", "way", "cpu ms/frame");
  for (scene::Scene& sc : scene::AllScenes()) {
    if (!options.sceneName.empty() && options.sceneName != sc.name) continue;
    sc.list = scene::MakeSprites(sc.sprites, sc.oneTexture);
    for (int f = 0; f < scene::kWarmUpFrames; ++f) {
      SubmitSfmlFrame(way, sc.list);
      window.display();
    }
    std::vector<double> ms;
    for (int f = 0; f < options.frames; ++f) {
      double t0 = scene::ThreadCpuMillis();
      MeasuredSfmlFrame(way, sc.list);
      ms.push_back(scene::ThreadCpuMillis() - t0);
      window.display();
      sf::Event event;
      while (window.pollEvent(event)) {
      }
    }
    std::printf("%-11s %7d  %-7s %12.3f\n", sc.name, sc.sprites, "sfml", scene::Median(ms));
    std::fflush(stdout);
  }
  return 0;
}
