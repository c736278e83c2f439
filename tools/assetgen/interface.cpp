// Interface pictures: icons.png (buttons, heart, emblems, back arrow, the
// options cog in three layers), circle.png (rings and a disc), options.png
// (option icons and the wallpaper tile) and the five particle sheets, all
// light so that the program can tint them. Called by main.cpp.
#include <cmath>

#include "assets.h"
#include "scenes.h"

namespace ag {
namespace {

constexpr float kW = 5.0f;  // outline width of the 128-pixel icons

// The button is a disc of radius 54, centred in the 128-pixel frame and shaded by Lit. A white
// ellipse at 35 % alpha is laid over its upper left. The symbol callback draws last, so the symbol
// is not dimmed by that highlight.
Image RoundButton(Col base, const std::function<void(Image&)>& symbol) {
  Image img(128, 128);
  V2 c{64, 64};
  DrawInked(img, Circle(c, 54), Lit(base, c, 54, 0.35f), kW, pal::kInk);
  Draw(img, Ellipse({50, 36}, 26, 12, -25), pal::kWhite, 0.35f);
  symbol(img);
  return img;
}

// The head is a triangle from x - 30s to x - 4s. The shaft is centred at x + 10s with half width
// 20s, so it spans x - 10s to x + 30s. It overlaps the head between -10s and -4s, which leaves no
// seam in the union. The scale s is 1 on icons and 0.85 on the option icons.
Shape ArrowLeft(V2 c, float s) {
  return Add(Polygon({c + V2{-30 * s, 0}, c + V2{-4 * s, -26 * s}, c + V2{-4 * s, 26 * s}}),
             RoundRect(c + V2{10 * s, 0}, 20 * s, 9 * s, 4 * s));
}

// Each tooth uses four polygon points, in the order outer, outer, inner, inner. The outer pair
// forms a flat tooth top one step wide, and the inner pair forms the gap. Angles run clockwise
// from straight up (sin for x, -cos for y, with y pointing down) and start half a step in. With 8
// teeth there are 32 points, 11.25° apart, and the first is at 5.625°. A positive hole is cut out
// as a centred circle.
Shape Cog(V2 c, float rIn, float rOut, int teeth, float hole) {
  std::vector<V2> pts;
  for (int i = 0; i < teeth * 4; ++i) {
    float a = (i + 0.5f) * 2 * kPi / (teeth * 4);
    float r = (i % 4 == 0 || i % 4 == 1) ? rOut : rIn;
    pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  Shape g = Polygon(pts);
  return hole > 0 ? Cut(g, Circle(c, hole)) : g;
}

// There are 16 frames of 128 pixels in 4 columns, giving a 512 x 512 sheet. Every frame is filled,
// either by assignment or by drawing in place.
Image Icons(const Image& emblem) {
  // All frames start blank, so frames 6, 8, 10 and 12 to 14 can be drawn into directly.
  std::vector<Image> f(16, Image(128, 128));
  Col blue = Hex(0x4aa6dc), red = Hex(0xe8434f), green = Hex(0x5fb84a), orange = Hex(0xff9a2e);
  f[0] = RoundButton(blue, [](Image& img) {
    DrawInked(img, RoundRect({48, 64}, 9, 26, 4), pal::kWhite, 4, pal::kInk);
    DrawInked(img, RoundRect({80, 64}, 9, 26, 4), pal::kWhite, 4, pal::kInk);
  });
  f[1] = RoundButton(red, [](Image& img) {
    Shape x = Add(RoundRect({64, 64}, 8, 32, 4, 45), RoundRect({64, 64}, 8, 32, 4, -45));
    DrawInked(img, x, pal::kWhite, 4, pal::kInk);
  });
  f[2] = RoundButton(Hex(0x9b59e0), [](Image& img) {
    DrawInked(img, Arc({64, 64}, 26, 10, 40, 320), pal::kWhite, 4, pal::kInk);
    DrawInked(img, Polygon({{42, 38}, {62, 30}, {56, 54}}), pal::kWhite, 4, pal::kInk);
  });
  f[3] = RoundButton(green, [](Image& img) {
    DrawInked(img, Polygon({{50, 36}, {88, 64}, {50, 92}}), pal::kWhite, 4, pal::kInk);
  });
  f[4] = RoundButton(blue, [](Image& img) {
    DrawInked(img, Add(RoundRect({46, 64}, 10, 12, 2), Polygon({{44, 64}, {68, 40}, {68, 88}})), pal::kWhite, 4, pal::kInk);
    DrawInked(img, Arc({66, 64}, 16, 6, 50, 130), pal::kWhite, 3, pal::kInk);
    DrawInked(img, Arc({66, 64}, 28, 6, 50, 130), pal::kWhite, 3, pal::kInk);
  });
  f[5] = RoundButton(orange, [](Image& img) {
    Shape n = Add(Add(Ellipse({48, 84}, 11, 8, -20), Ellipse({80, 76}, 11, 8, -20)),
                  Add(RoundRect({57, 62}, 3, 22, 1.5f), RoundRect({89, 54}, 3, 22, 1.5f)));
    n = Add(n, Polygon({{55, 38}, {92, 30}, {92, 42}, {55, 50}}));
    DrawInked(img, n, pal::kWhite, 4, pal::kInk);
  });
  // Selection frame: a bright ring with sparkles, drawn around a button.
  {
    Image& img = f[6];
    DrawInked(img, Ring({64, 64}, 56, 8), LinearGrad({0, 0}, {0, 128}, Hex(0xfffbd0), Hex(0xffd23f)), 3, pal::kInk);
    for (int i = 0; i < 4; ++i) DrawInked(img, Star(V2{64, 64} + Rot({0, -56}, 45.0f + 90 * i), 9, 3, 4), pal::kWhite, 2.5f, pal::kInk);
  }
  f[7] = RoundButton(Hex(0xffd23f), [](Image& img) { DrawInked(img, Star({64, 66}, 32, 14, 5), pal::kWhite, 4, pal::kInk); });
  // Heart (lives): fills the frame so it reads when drawn tiny.
  {
    Image& img = f[8];
    Shape h = Heart({64, 66}, 88);
    // The outline is thicker than the buttons' so that the heart stays legible when scaled down.
    DrawInked(img, h, Lit(red, {64, 60}, 60, 0.35f), 10, pal::kInk);
    Draw(img, Ellipse({42, 42}, 14, 9, -35), pal::kWhite, 0.7f);
  }
  f[9] = ResizeBox(emblem, 128, 128);
  // The game's corner icon: the frog peeking over a card.
  {
    Image& img = f[10];
    DrawInked(img, RoundRect({64, 64}, 58, 58, 22), LinearGrad({0, 8}, {0, 120}, Hex(0x8fdcf7), Hex(0x5fb84a)), kW, pal::kInk);
    Shape card = RoundRect({64, 86}, 40, 30, 8, -8);
    DrawInked(img, card, LinearGrad({0, 56}, {0, 116}, Hex(0x3a9ad0), Hex(0x2a6fa8)), 4, pal::kInk);
    DrawInked(img, Inter(Circle({56, 58}, 10), Circle({72, 58}, 10)), pal::kLeaf, 2, pal::kInk);
    // Only the top 56 of the 84 rows are kept. Pasted at y 14, the face ends at y 70, which
    // overlaps the card's top edge at y 56.
    Image frog = ResizeBox(DrawFace(0), 84, 84);
    Paste(img, Crop(frog, 0, 0, 84, 56), 22, 14);
  }
  f[11] = RoundButton(orange, [](Image& img) { DrawInked(img, ArrowLeft({66, 64}, 1.0f), pal::kWhite, 4, pal::kInk); });
  // Options cog in three concentric layers, turned against each other by the program.
  DrawInked(f[12], Cog({64, 64}, 30, 40, 8, 22), Lit(Hex(0xe6e0f0), {64, 64}, 40), 4, pal::kInk);
  DrawInked(f[13], Cog({64, 64}, 48, 60, 12, 42), Lit(pal::kWhite, {64, 64}, 60), 4, pal::kInk);
  DrawInked(f[14], Cog({64, 64}, 12, 18, 6, 6), Lit(Hex(0xffd23f), {64, 64}, 18), 3, pal::kInk);
  f[15] = RoundButton(Hex(0x2ec4b6), [](Image& img) {
    Shape cup = Add(Inter(Circle({64, 52}, 22), RoundRect({64, 60}, 24, 16, 0)), RoundRect({64, 90}, 16, 5, 2));
    cup = Add(cup, RoundRect({64, 78}, 5, 10, 2));
    DrawInked(img, cup, pal::kWhite, 4, pal::kInk);
  });
  return PackFrames(f, 4, 128, 128);
}

// There are four 256-pixel frames in 2 columns, giving a 512 x 512 sheet, all in white.
Image Circles() {
  std::vector<Image> f(4, Image(256, 256));
  V2 c{128, 128};
  Col w = pal::kWhite;
  // 0: a ring with notches (spun and squashed like a coin in the credits).
  Draw(f[0], Cut(Ring(c, 108, 14), Add(RoundRect({128, 20}, 6, 12, 2), RoundRect({128, 236}, 6, 12, 2))), w);
  Draw(f[0], Ring(c, 88, 3), w, 0.7f);
  // 1: a dashed ring.
  for (int i = 0; i < 24; ++i) Draw(f[1], Arc(c, 112, 14, i * 15.0f, i * 15.0f + 9), w);
  // 2: a ring of dots inside a thin ring.
  for (int i = 0; i < 32; ++i) Draw(f[2], Circle(c + Rot({0, -104}, i * 11.25f), i % 4 ? 5.0f : 8.0f), w);
  Draw(f[2], Ring(c, 86, 3), w);
  // 3: a soft disc.
  Draw(f[3], Circle(c, 124), RadialGrad(c, 124, Hex(0xffffff, 1.0f), Hex(0xffffff, 0.0f)));
  return PackFrames(f, 2, 256, 256);
}

// There are 49 frames of 68 pixels in 7 columns, giving 476 x 476. Only frames 0 to 5, 47 and 48
// are drawn here, and the rest stay blank. Frames 4 and 5 are the same dial, differing only in the
// letter drawn on it.
Image OptionIcons() {
  std::vector<Image> f(49, Image(68, 68));
  Col w = pal::kWhite, ink = pal::kInk;
  const float ow = 3.0f;
  V2 c{34, 34};
  DrawInked(f[0], ArrowLeft(c, 0.85f), w, ow, ink);
  DrawInked(f[1], Add(RoundRect({20, 34}, 7, 9, 2), Polygon({{18, 34}, {34, 18}, {34, 50}})), w, ow, ink);
  DrawInked(f[1], Arc({34, 34}, 10, 4, 50, 130), w, 2.5f, ink);
  DrawInked(f[1], Arc({34, 34}, 19, 4, 45, 135), w, 2.5f, ink);
  {
    Shape n = Add(Add(Ellipse({20, 48}, 8, 6, -20), Ellipse({44, 42}, 8, 6, -20)),
                  Add(RoundRect({26.5f, 32}, 2.2f, 16, 1), RoundRect({50.5f, 26}, 2.2f, 16, 1)));
    n = Add(n, Polygon({{24.5f, 14}, {52.5f, 8}, {52.5f, 17}, {24.5f, 23}}));
    DrawInked(f[2], n, w, ow, ink);
  }
  DrawInked(f[3], RoundRect({34, 30}, 24, 17, 3), w, ow, ink);
  Draw(f[3], RoundRect({34, 30}, 18, 11, 1.5f), Hex(0x4aa6dc));
  DrawInked(f[3], Add(RoundRect({34, 52}, 3, 5, 1), RoundRect({34, 57}, 11, 2.5f, 1.2f)), w, ow, ink);
  for (int k = 0; k < 2; ++k) {
    Image& img = f[4 + k];
    DrawInked(img, Circle({34, 38}, 20), w, ow, ink);
    Draw(img, Circle({34, 38}, 12), Hex(0xd8d0e8));
    DrawInked(img, Polygon({{34, 4}, {42, 14}, {26, 14}}), w, 2.5f, ink);
    DrawInked(img, Polygon({{34, 66}, {42, 58}, {26, 58}}), w, 2.5f, ink);
    if (k == 0) {  // an L
      Draw(img, Add(RoundRect({29, 38}, 2.2f, 8, 1), RoundRect({33, 44.5f}, 6, 2, 1)), ink);
    } else {  // an R
      Draw(img, Add(RoundRect({30, 38}, 2.2f, 8, 1), Ring({34, 34.5f}, 3.5f, 3.2f)), ink);
      Draw(img, Capsule({33, 38}, {38, 45}, 1.4f, 1.4f), ink);
    }
  }
  {
    Image& img = f[47];
    DrawInked(img, Inter(Circle({34, 40}, 26), RoundRect({34, 30}, 30, 20, 0)), w, ow, ink);
    for (int i = 0; i < 5; ++i) Draw(img, Capsule(V2{34, 40} + Rot({0, -22}, -70.0f + 35 * i), V2{34, 40} + Rot({0, -17}, -70.0f + 35 * i), 1.4f, 1.4f), ink);
    Draw(img, Capsule({34, 40}, V2{34, 40} + Rot({0, -19}, 40), 2, 1.2f), Hex(0xe8434f));
    Draw(img, Circle({34, 40}, 3.5f), ink);
  }
  // Wallpaper tile: motifs kept inside the middle 60 x 60 so that tiles laid
  // every 64 pixels never overlap, repeating a leaf-and-dot pattern.
  {
    Image& img = f[48];
    Shape leaf = Inter(Circle({22, 24}, 10), Circle({32, 24}, 10));
    // The lens of two circles is centred at (27, 24), halfway between 22 and 32. Evaluating the
    // lens distance at each point turned 40° about that centre gives a rotated copy of the lens.
    // The rectangle passed alongside is given by hand because the lambda alone has none.
    Shape leafR = {[leaf](V2 p) { return leaf.d(V2{27, 24} + Rot(p - V2{27, 24}, 40)); }, {10, 10, 44, 38}};
    Draw(img, leafR, w);
    Draw(img, Circle({48, 48}, 4), w);
    Draw(img, Circle({16, 50}, 2.5f), w);
    Draw(img, Circle({50, 18}, 2.5f), w);
    Draw(img, Star({36, 50}, 5, 2, 4), w);
  }
  return PackFrames(f, 7, 68, 68);
}

// Particle sheets: 16 frames of 32 x 32, white and light grey.
Paint Soft() { return LinearGrad({8, 8}, {26, 28}, Hex(0xffffff), Hex(0xdedede)); }

// There are 16 filled shapes in 32-pixel frames, 4 columns, giving 128 x 128. The light gradient
// fill keeps a little shading after tinting.
Image ShapeFull() {
  std::vector<Image> f(16, Image(32, 32));
  V2 c{16, 16};
  Draw(f[0], Circle(c, 11), Soft());
  Draw(f[1], Star(c, 14, 6, 5), Soft());
  Draw(f[2], Heart({16, 17}, 26), Soft());
  Draw(f[3], RoundRect(c, 9, 9, 2, 45), Soft());
  Draw(f[4], RoundRect(c, 10, 10, 3), Soft());
  Draw(f[5], Polygon({{16, 3}, {29, 26}, {3, 26}}), Soft());
  Draw(f[6], Inter(Circle({11, 16}, 11), Circle({21, 16}, 11)), Soft());
  Draw(f[7], SmoothAdd(Circle({16, 20}, 8), Polygon({{10, 17}, {16, 3}, {22, 17}}), 3), Soft());
  for (int i = 0; i < 5; ++i) Draw(f[8], Circle(c + Rot({0, -7}, 72.0f * i), 5.5f), Soft());
  Draw(f[9], Star(c, 15, 4, 4), Soft());
  Draw(f[10], Cut(Circle(c, 12), Circle({22, 12}, 10)), Soft());
  Draw(f[11], Ellipse(c, 6, 13, 30), Soft());
  Draw(f[12], Star(c, 13, 11.3f, 6, 30), Soft());
  Draw(f[13], Add(RoundRect(c, 4, 12, 2), RoundRect(c, 12, 4, 2)), Soft());
  Draw(f[14], Ellipse(c, 13, 7, -20), Soft());
  Draw(f[15], Star(c, 14, 8, 8), Soft());
  return PackFrames(f, 4, 32, 32);
}

Image ShapeOutline() {
  std::vector<Image> f(16, Image(32, 32));
  V2 c{16, 16};
  Col w = pal::kWhite;
  // Subtracting the shape offset by -t from the shape itself leaves a band of width t along its
  // edge.
  auto edge = [](const Shape& s, float t) { return Cut(s, Offset(s, -t)); };
  Draw(f[0], Ring(c, 11, 3), w);
  Draw(f[1], edge(Star(c, 14, 6, 5), 2.5f), w);
  Draw(f[2], edge(Heart({16, 17}, 26), 2.5f), w);
  Draw(f[3], edge(RoundRect(c, 9, 9, 2, 45), 2.5f), w);
  Draw(f[4], edge(RoundRect(c, 10, 10, 3), 2.5f), w);
  Draw(f[5], edge(Polygon({{16, 3}, {29, 26}, {3, 26}}), 2.5f), w);
  Draw(f[6], Add(RoundRect(c, 2, 12, 1), RoundRect(c, 12, 2, 1)), w);
  Draw(f[7], Add(RoundRect(c, 2, 12, 1, 45), RoundRect(c, 2, 12, 1, -45)), w);
  Draw(f[8], Add(Ring(c, 12, 2), Ring(c, 6, 2)), w);
  std::vector<V2> sp;
  // The 41 points turn 0.45 rad per step, 18 rad in all, which is about 2.9 turns. The radius
  // grows from 1.5 to 13.5.
  for (int i = 0; i <= 40; ++i) {
    float a = i * 0.45f, r = 1.5f + i * 0.3f;
    sp.push_back({16 + r * std::sin(a), 16 - r * std::cos(a)});
  }
  Draw(f[9], PolyLine(sp, 1.3f), w);
  for (int i = 0; i < 8; ++i) Draw(f[10], Capsule(c + Rot({0, -6}, 45.0f * i), c + Rot({0, -13}, 45.0f * i), 1.4f, 1.0f), w);
  Draw(f[11], edge(Inter(Circle({11, 16}, 11), Circle({21, 16}, 11)), 2.2f), w);
  Draw(f[12], Arc(c, 11, 3, 0, 270), w);
  Draw(f[13], edge(Star(c, 13, 11.3f, 6, 30), 2.5f), w);
  Draw(f[14], Bezier({3, 22}, {16, 2}, {29, 22}, 2, 2), w);
  Draw(f[15], edge(Ellipse(c, 13, 7, -20), 2.2f), w);
  return PackFrames(f, 4, 32, 32);
}

// Each frame seeds its own generator with 3000 + i, so every run gives the same frames. Frames
// have 3 to 6 translucent circles, following i % 4, and are blurred afterwards.
Image Smoke() {
  std::vector<Image> f;
  for (int i = 0; i < 16; ++i) {
    Image img(32, 32);
    Rng rng(uint64_t(3000 + i));
    int n = 3 + i % 4;
    for (int k = 0; k < n; ++k) {
      V2 c{rng.R(11, 21), rng.R(11, 21)};
      Draw(img, Circle(c, rng.R(4.5f, 7.5f)), Hex(0xffffff, 0.55f));
    }
    Blur(img, 2);
    f.push_back(img);
  }
  return PackFrames(f, 4, 32, 32);
}

Image Cluster() {
  std::vector<Image> f;
  for (int i = 0; i < 16; ++i) {
    Image img(32, 32);
    Rng rng(uint64_t(4000 + i));
    // Frames have 3 to 7 blobs, following i % 5. Only blobs of radius above 3 get the small
    // highlight.
    int n = 3 + i % 5;
    for (int k = 0; k < n; ++k) {
      V2 c{rng.R(7, 25), rng.R(7, 25)};
      float r = rng.R(1.8f, 4.2f);
      Draw(img, Circle(c, r), Soft());
      if (r > 3) Draw(img, Circle(c + V2{-r * 0.3f, -r * 0.3f}, r * 0.3f), Hex(0xffffff));
    }
    f.push_back(img);
  }
  return PackFrames(f, 4, 32, 32);
}

// The four star kinds cycle with i % 4. The rotation grows with i, and every star sits on a faint
// radial glow. Frames 8 to 15 add a white centre dot.
Image Stars() {
  std::vector<Image> f(16, Image(32, 32));
  V2 c{16, 16};
  for (int i = 0; i < 16; ++i) {
    Image& img = f[size_t(i)];
    Draw(img, Circle(c, 13), RadialGrad(c, 13, Hex(0xffffff, 0.35f), Hex(0xffffff, 0)));
    switch (i % 4) {
      case 0: Draw(img, Star(c, 14, 6, 5, float(i) * 7), Soft()); break;
      case 1: Draw(img, Star(c, 14, 3.5f, 4, float(i) * 5), Soft()); break;
      case 2: Draw(img, Star(c, 13, 6.5f, 6, float(i) * 3), Soft()); break;
      default: Draw(img, Star(c, 14, 5, 8, float(i) * 4), Soft()); break;
    }
    if (i >= 8) Draw(img, Circle(c, 2.5f), Hex(0xffffff));
  }
  return PackFrames(f, 4, 32, 32);
}

}  // namespace

void MakeInterface(const Face& face, std::vector<Sheet>& out) {
  Image emblem = Emblem(face);
  // Icons takes its resized copy of the emblem here, before the next line moves the emblem into
  // its own sheet. Swapping these two lines would hand Icons a moved-from image.
  out.push_back({&assets::Picture("icons"), Icons(emblem)});
  out.push_back({&assets::Picture("ZEMALogo"), std::move(emblem)});
  out.push_back({&assets::Picture("circle"), Circles()});
  out.push_back({&assets::Picture("options"), OptionIcons()});
  out.push_back({&assets::Picture("part-shapefull"), ShapeFull()});
  out.push_back({&assets::Picture("parts_shape"), ShapeOutline()});
  out.push_back({&assets::Picture("parts_smoke"), Smoke()});
  out.push_back({&assets::Picture("parts_cluster"), Cluster()});
  out.push_back({&assets::Picture("parts_stars"), Stars()});
}

}  // namespace ag
