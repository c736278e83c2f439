// Scenes and panels: menu.png (the brook-side meadow backdrop that is also the
// playfield, the foreground from the bottom, the tree from the left), the
// title logo, the framework emblem (ZEMALogo.png), the badges and the score
// board panel. Called by main.cpp; the emblem is also reused by interface.cpp.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "scenes.h"

namespace ag {
namespace {

// Side of each square menu frame; Backdrop, Foreground, TreeSide and the blank fourth frame are
// all kF by kF, and the scatter ranges below use it as their upper bound.
constexpr int kF = 1024;  // menu frame size

// ---------------------------------------------------------------- frame 0: backdrop
float HillFar(float x) { return 250 - 34 * std::sin(x / 150.0f + 0.8f) - 18 * std::sin(x / 61.0f + 2.0f); }
// Ridge and brook heights as functions of x: HillFar stays within 250 ± 52 (198 to 302), HillNear
// within 296 ± 38 (258 to 334). Because these ranges overlap, wherever HillNear(x) ≤ HillFar(x)
// the far-hill band in Backdrop is empty and the sky meets the lawn directly.
float HillNear(float x) { return 296 - 26 * std::sin(x / 210.0f + 2.4f) - 12 * std::sin(x / 83.0f); }
// The brook's centre line stays within 792 ± 48 (744 to 840). Backdrop treats everything within 44
// px of it as water and the next few pixels as bank.
float BrookY(float x) { return 792 + 34 * std::sin(x / 170.0f + 0.6f) + 14 * std::sin(x / 67.0f + 1.3f); }

// Five petals at 72° steps, each centred 0.9·r from c with radius 0.62·r, then a centre disc of
// 0.5·r drawn last so it covers the petals' inner ends. opacity scales every part equally.
void Flower(Image& img, V2 c, float r, Col petal, float opacity) {
  for (int i = 0; i < 5; ++i) {
    V2 p = c + Rot({0, -r * 0.9f}, 72.0f * i);
    Draw(img, Circle(p, r * 0.62f), petal, opacity);
  }
  Draw(img, Circle(c, r * 0.5f), Hex(0xffc928), opacity);
}

// Three circles plus a flat rounded base, all scaled by s. The same union is drawn first grown by
// 3 px at 0.35 alpha as a soft halo, then the body on top with a vertical gradient spanning 40·s
// above and below c.
void Cloud(Image& img, V2 c, float s) {
  Shape cl = Add(Add(Circle(c + V2{-40 * s, 8 * s}, 30 * s), Circle(c + V2{0, -10 * s}, 42 * s)),
                 Add(Circle(c + V2{44 * s, 6 * s}, 32 * s), RoundRect(c + V2{0, 20 * s}, 70 * s, 18 * s, 18 * s)));
  Draw(img, Offset(cl, 3), Hex(0xffffff, 0.35f));
  Draw(img, cl, LinearGrad(c + V2{0, -40 * s}, c + V2{0, 40 * s}, Hex(0xffffff), Hex(0xe1f1fb)));
}

// The trunk is a rect centred 10·s above base with half-height 12·s, so it spans from 2·s below
// base to 22·s above it. The canopy circle (radius 18·s, centred 28·s up) hides the trunk's top.
void RoundTree(Image& img, V2 base, float s, Col leaf) {
  Draw(img, RoundRect(base + V2{0, -10 * s}, 4 * s, 12 * s, 2 * s), Hex(0x7a5a3a));
  Draw(img, Circle(base + V2{0, -28 * s}, 18 * s), Lit(leaf, base + V2{0, -28 * s}, 18 * s, 0.2f));
}

// Built back to front: per-pixel sky/hills/lawn, softened ridge lines, sun, clouds, ridge trees,
// tufts and flowers, brook, stones, lily pads. One Rng(71) feeds every random placement in turn,
// so adding or removing any draw shifts every later position.
Image Backdrop() {
  Image img(kF, kF);
  Col skyTop = Hex(0x6ec6f2), skyLow = Hex(0xd4f1ff);
  Col far = Hex(0x9ad39a);
  Col grassHi = Hex(0x8fd06a), grassLo = Hex(0x5cab48);
  for (int y = 0; y < kF; ++y)
    for (int x = 0; x < kF; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      Col c;
      // Each pixel centre is classified against the two ridge curves: above the far ridge is sky,
      // between the ridges is far hill, and everything else is lawn.
      if (fy < HillFar(fx)) {
        c = MixCol(skyTop, skyLow, Clamp01(fy / 270.0f));
      } else if (fy < HillNear(fx)) {
        c = MixCol(far, Shade(far, -0.08f), Clamp01((fy - HillFar(fx)) / 60.0f));
      } else {
        // The lawn darkens from grassHi at y = 290 to grassLo at y = 940 (290 + 650). Stripe
        // (±0.025) and noise (±0.06) only nudge the shade around that gradient.
        float t = Clamp01((fy - 290) / 650.0f);
        c = MixCol(grassHi, grassLo, t);
        // Broad mowed stripes and gentle mottling keep the lawn calm but alive.
        float stripe = std::sin((fx + fy * 0.6f) / 52.0f) > 0 ? 0.025f : -0.025f;
        float n = (Fbm(fx / 90.0f, fy / 90.0f, 17, 4) - 0.5f) * 0.12f;
        c = Shade(c, stripe + n);
      }
      float* p = img.At(x, y);
      // Alpha is written as 1 with colour unscaled, so every backdrop pixel is opaque; that keeps
      // premultiplied and straight values equal here.
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    }
  // Soft edges between the layers.
  for (int x = 0; x < kF; ++x) {
    float fx = x + 0.5f;
    // Two or three rows straddling each ridge line are blended at partial coverage to hide the
    // hard step left by the per-pixel test above.
    for (int y = int(HillFar(fx)) - 1; y <= int(HillFar(fx)) + 1; ++y) img.Blend(x, y, Hex(0x86c886), 0.5f);
    for (int y = int(HillNear(fx)) - 1; y <= int(HillNear(fx)) + 2; ++y) img.Blend(x, y, Hex(0x5fa852), 0.6f);
  }
  // Sun and clouds.
  Draw(img, Circle({850, 176}, 92), RadialGrad({850, 176}, 92, Hex(0xfff6b0, 0.6f), Hex(0xfff6b0, 0.0f)));
  // A wide transparent-edged glow circle sits under an inked sun disc. The sun's gradient centre
  // is offset 12 px left and 14 px up for a highlight.
  DrawInked(img, Circle({850, 176}, 46), RadialGrad({838, 162}, 56, Hex(0xfff8c8), Hex(0xffd23f)), 5, Hex(0xf0a030));
  Cloud(img, {170, 190}, 1.0f);
  Cloud(img, {470, 100}, 0.8f);
  Cloud(img, {640, 200}, 0.6f);
  // Little trees along the far and near ridges.
  Rng rng(71);
  for (int i = 0; i < 16; ++i) {
    // Sixteen far trees spaced 64 px apart with ±14 px jitter, each planted 6 px below HillFar so
    // its base sinks into the slope.
    float x = 30 + i * 64 + rng.R(-14, 14);
    RoundTree(img, {x, HillFar(x) + 6}, rng.R(0.7f, 1.0f), Hex(0x5fae62));
  }
  for (int i = 0; i < 9; ++i) {
    float x = 60 + i * 118 + rng.R(-20, 20);
    RoundTree(img, {x, HillNear(x) + 8}, rng.R(1.1f, 1.4f), Hex(0x4f9f4a));
  }
  // Grass tufts and flowers, sparse in the middle where the cards lie.
  Col petals[4] = {Hex(0xffffff), Hex(0xfff1a8), Hex(0xffb8d2), Hex(0xd8c6ff)};
  // 1400 candidate points over the lawn. The central 260 by 200 ellipse around (512, 512) keeps
  // only about 10% (80% elsewhere) and draws them fainter. Anything within 60 px of the brook
  // centre line (44 px water plus bank) is dropped.
  for (int i = 0; i < 1400; ++i) {
    V2 c{rng.R(0, kF), rng.R(320, kF)};
    float dx = (c.x - 512) / 260, dy = (c.y - 512) / 200;
    bool middle = dx * dx + dy * dy < 1.0f;
    float keep = middle ? 0.1f : 0.8f;
    // rng.F() is drawn before the brook test, so rejected candidates still advance the generator.
    if (rng.F() > keep) continue;
    if (std::fabs(c.y - BrookY(c.x)) < 60) continue;
    if (rng.F() < 0.55f) {
      Col g = Shade(grassLo, -0.25f);
      float h = rng.R(5, 9);
      Draw(img, Capsule(c, c + V2{-3, -h}, 1.2f, 0.5f), g, middle ? 0.35f : 0.6f);
      Draw(img, Capsule(c, c + V2{0, -h * 1.2f}, 1.2f, 0.5f), g, middle ? 0.35f : 0.6f);
      Draw(img, Capsule(c, c + V2{3, -h}, 1.2f, 0.5f), g, middle ? 0.35f : 0.6f);
    } else {
      Flower(img, c, rng.R(3.5f, 6), petals[rng.I(0, 3)], middle ? 0.45f : 0.95f);
    }
  }
  // The brook across the lower meadow.
  for (int y = 640; y < kF; ++y)
    for (int x = 0; x < kF; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      // d is the signed distance from the water's edge: negative inside the 44 px half-width,
      // positive outside. Rows start at 640 because the bank never rises above 744 − 44 − 10 =
      // 690.
      float d = std::fabs(fy - BrookY(fx)) - 44;
      if (d < 10) {
        // Clamp01(6.5 − d) gives full bank colour up to d = 5.5 and none past d = 6.5. This leaves
        // a bank rim about 6 px wide that the water then covers on its inner side.
        float bank = Clamp01(0.5f - (d - 6));
        img.Blend(x, y, Hex(0x7a6a44), bank * 0.8f);
      }
      if (d < 0.5f) {
        // t runs 0 at the upper water edge to 1 at the lower edge (88 = twice the half-width). The
        // water is lighter upstream-side and deeper below.
        float t = Clamp01((fy - (BrookY(fx) - 44)) / 88.0f);
        Col w = MixCol(Hex(0x8fdcf7), Hex(0x3a98d6), t);
        float rip = std::sin(fx / 13.0f + std::sin(fy / 9.0f) * 2.0f + fy / 5.0f);
        // Only the crests where the ripple wave exceeds 0.93 are lightened, giving thin highlight
        // streaks rather than a general brightening.
        if (rip > 0.93f) w = Shade(w, 0.45f);
        img.Blend(x, y, w, Clamp01(0.5f - d));
      }
    }
  for (int i = 0; i < 26; ++i) {
    float x = rng.R(0, kF), side = rng.F() < 0.5f ? -1.0f : 1.0f;
    // Stones sit 44 to 52 px from the centre line on a random side, so they straddle the water's
    // edge.
    V2 c{x, BrookY(x) + side * rng.R(44, 52)};
    DrawInked(img, Ellipse(c, rng.R(9, 16), rng.R(6, 9)), Lit(Hex(0xb8b4c4), c, 14), 3, Hex(0x5a5068));
  }
  for (int i = 0; i < 5; ++i) {
    float x = 90 + i * 210 + rng.R(-30, 30);
    V2 c{x, BrookY(x) + rng.R(-14, 14)};
    // Each pad is an ellipse with a thin wedge cut from its centre out to the right, giving the
    // notch.
    Shape pad = Cut(Ellipse(c, 24, 12), Polygon({c, c + V2{26, -6}, c + V2{26, 6}}));
    DrawInked(img, pad, Lit(Hex(0x5fbf5a), c, 24), 3, Hex(0x2f6a36));
  }
  return img;
}

// ---------------------------------------------------------------- frame 1: foreground
void Reed(Image& img, V2 base, float h, float lean) {
  // The stalk is a curved stroke drawn first grown by 5 px in ink, then at its true width in
  // green, which gives an outline without DrawInked.
  V2 top = base + V2{lean, -h};
  Draw(img, Offset(Bezier(base, base + V2{lean * 0.2f, -h * 0.5f}, top, 5, 3), 5), pal::kInk);
  Draw(img, Bezier(base, base + V2{lean * 0.2f, -h * 0.5f}, top, 5, 3), Hex(0x6aa84a));
  // The seed head is centred 30 px below the stalk's tip and spans ±20 px, so the green tip
  // capsule drawn last pokes out above it.
  V2 head = top + V2{-lean * 0.05f, 30};
  DrawInked(img, Capsule(head + V2{0, -20}, head + V2{0, 20}, 11, 11), Lit(Hex(0x8a5232), head, 20), 5, pal::kInk);
  DrawInked(img, Capsule(top + V2{0, -10}, top + V2{0, 6}, 2.5f, 2.5f), Hex(0x6aa84a), 4, pal::kInk);
}

void Blade(Image& img, V2 base, float h, float bend, Col c) {
  // The blade narrows from radius 12 at the root to 2 at the tip; bend sets how far the tip moves
  // sideways.
  Shape b = Bezier(base, base + V2{bend * 0.3f, -h * 0.6f}, base + V2{bend, -h}, 12, 2);
  DrawInked(img, b, Lit(c, base + V2{0, -h * 0.5f}, h * 0.5f, 0.25f), 5, pal::kInk);
}

void Daisy(Image& img, V2 head, float r, V2 base) {
  DrawInked(img, Bezier(base, base + V2{0, (head.y - base.y) * 0.5f}, head, 5, 4), Hex(0x5aa848), 4, pal::kInk);
  std::vector<Shape> petals;
  for (int i = 0; i < 12; ++i) petals.push_back(Ellipse(head + Rot({0, -r * 0.62f}, 30.0f * i), r * 0.2f, r * 0.45f, 30.0f * i));
  // All petal outlines are drawn before any petal fill, so a neighbouring petal's ink never cuts
  // across a petal's face. Toadstool and the canopy clumps follow the same two-pass order.
  for (auto& p : petals) DrawOutline(img, p, 4, pal::kInk);
  for (auto& p : petals) Draw(img, p, Hex(0xffffff));
  DrawInked(img, Circle(head, r * 0.3f), Lit(Hex(0xffc928), head, r * 0.3f), 4, pal::kInk);
}

void Toadstool(Image& img, V2 base, float s, Col cap) {
  Shape stem = RoundRect(base + V2{0, -24 * s}, 14 * s, 24 * s, 8 * s);
  // The ellipse covers −74·s to −14·s and the rect −84·s to −40·s. Their intersection keeps only
  // the dome above −40·s.
  Shape capS = Inter(Ellipse(base + V2{0, -44 * s}, 40 * s, 30 * s), RoundRect(base + V2{0, -62 * s}, 44 * s, 22 * s, 0));
  DrawOutline(img, stem, 5, pal::kInk);
  DrawOutline(img, capS, 5, pal::kInk);
  Draw(img, stem, Lit(Hex(0xf7e7c6), base + V2{0, -24 * s}, 20 * s, 0.25f));
  Draw(img, capS, Lit(cap, base + V2{0, -52 * s}, 40 * s));
  // Cap spots are intersected with the cap so a spot near its edge is clipped instead of spilling
  // onto the stem or background.
  for (V2 o : {V2{-18, -60}, V2{8, -70}, V2{22, -52}})
    Draw(img, Inter(Circle(base + o * s, 6 * s), capS), Hex(0xfff4f8));
}

// Order sets depth. Back blades, reeds, daisies and toadstools are rooted at y 780 to 840 and
// drawn before the ground band, whose top edge (760 to 785) hides their bases. Pebbles and front
// blades come after it.
Image Foreground() {
  Image img(kF, kF);
  Rng rng(1203);
  // Ground band and bank.
  Shape ground = Polygon({{-10, 1040}, {-10, 780}, {180, 760}, {420, 785}, {640, 768}, {860, 780}, {1034, 760}, {1034, 1040}});
  // Blades behind.
  for (int i = 0; i < 40; ++i) {
    float x = rng.R(-20, 1044);
    Blade(img, {x, 810}, rng.R(70, 150), rng.R(-40, 40), rng.F() < 0.5f ? Hex(0x5cb44a) : Hex(0x79c85a));
  }
  Reed(img, {70, 840}, 300, -20);
  Reed(img, {120, 840}, 250, 12);
  Reed(img, {938, 840}, 280, 18);
  Reed(img, {980, 840}, 220, -10);
  Daisy(img, {250, 650}, 48, {262, 820});
  Daisy(img, {330, 700}, 36, {326, 820});
  Daisy(img, {780, 670}, 42, {770, 820});
  Toadstool(img, {600, 780}, 1.3f, Hex(0xe8434f));
  Toadstool(img, {668, 790}, 0.9f, Hex(0xd9438f));
  DrawInked(img, ground, LinearGrad({0, 760}, {0, 1024}, Hex(0x6cbf50), Hex(0x3f8f3a)), 5, pal::kInk);
  // Pebbles and front blades.
  for (int i = 0; i < 7; ++i) {
    V2 c{rng.R(20, 1004), rng.R(790, 830)};
    DrawInked(img, Ellipse(c, rng.R(18, 28), rng.R(10, 14)), Lit(Hex(0xc4bfd0), c, 24), 4, pal::kInk);
  }
  for (int i = 0; i < 24; ++i) {
    float x = rng.R(-20, 1044);
    Blade(img, {x, 900}, rng.R(60, 110), rng.R(-30, 30), rng.F() < 0.5f ? Hex(0x4fa640) : Hex(0x6cbf50));
  }
  return img;
}

// ---------------------------------------------------------------- frame 2: tree from the left
Image TreeSide(const Image& hero) {
  // Trunk and canopy extend past the left and top edges, so only the tree's inner side is visible.
  // The hero and swing are drawn last, in front.
  Image img(kF, kF);
  Col bark = Hex(0x9a6036), leaf = Hex(0x58b04a);
  Shape trunk = Polygon({{-40, 1024}, {-40, 120}, {120, 160}, {150, 420}, {130, 700}, {190, 1024}});
  Shape branch = Capsule({100, 330}, {300, 250}, 26, 14);
  DrawOutline(img, trunk, 6, pal::kInk);
  DrawOutline(img, branch, 6, pal::kInk);
  Draw(img, trunk, Lit(bark, {60, 600}, 300, 0.25f));
  Draw(img, branch, Lit(bark, {200, 290}, 100, 0.25f));
  for (int i = 0; i < 6; ++i)
    Draw(img, Bezier({20.0f + i * 16, 250.0f + i * 110}, {60.0f + i * 10, 320.0f + i * 110}, {40.0f + i * 14, 400.0f + i * 110}, 3, 2), Shade(bark, -0.3f));
  // A round hollow with a little door.
  DrawInked(img, RoundRect({70, 640}, 34, 54, 32), Hex(0x6d4128), 5, pal::kInk);
  // The lighter inner rect is shifted 8 px down inside the 34 by 54 hollow, leaving a thicker dark
  // rim at the top.
  Draw(img, RoundRect({70, 648}, 26, 46, 26), Hex(0xe8a14a));
  DrawInked(img, Circle({88, 658}, 5), Hex(0xffd23f), 3, pal::kInk);
  // Canopy of leaf clumps.
  std::vector<Shape> clumps;
  Rng rng(404);
  const V2 at[] = {{20, 60}, {140, 40}, {260, 90}, {340, 190}, {250, 220}, {110, 200}, {-10, 230}, {380, 120}, {180, 130}};
  // Clump radii come from Rng(404) in the order of `at`, so clump i always pairs with centre at[i]
  // in the lighting call below.
  for (V2 c : at) clumps.push_back(Circle(c, rng.R(80, 110)));
  for (auto& c : clumps) DrawOutline(img, c, 6, pal::kInk);
  for (size_t i = 0; i < clumps.size(); ++i) Draw(img, clumps[i], Lit(i % 2 ? leaf : Shade(leaf, 0.08f), at[i], 100, 0.3f));
  for (int i = 0; i < 40; ++i) {
    V2 c{rng.R(-20, 420), rng.R(0, 290)};
    // Highlight flecks are assigned to clumps cyclically (i % 9) and clipped to that clump, so a
    // fleck outside its clump is dropped entirely.
    Draw(img, Inter(Ellipse(c, 10, 5, rng.R(0, 180)), clumps[size_t(i) % clumps.size()]), Shade(leaf, 0.25f), 0.8f);
  }
  for (V2 c : {V2{90, 120}, V2{300, 160}, V2{200, 250}, V2{360, 80}})
    DrawInked(img, Circle(c, 14), Lit(pal::kBerry, c, 14), 4, pal::kInk);
  // A swing from the branch, and the hero waving beside the tree.
  Draw(img, Capsule({236, 276}, {236, 640}, 3, 3), pal::kInk);
  Draw(img, Capsule({300, 256}, {300, 640}, 3, 3), pal::kInk);
  // The hero drawing is resized to 208 px and mirrored to face right. Pasted at (164, 440), it
  // spans y 440 to 648, and the seat drawn next at y 646 overlaps its lower edge.
  Image big = FlipX(ResizeBox(hero, 208, 208));
  Paste(img, big, 164, 440);
  DrawInked(img, RoundRect({268, 646}, 52, 9, 4), Hex(0xc9803f), 5, pal::kInk);
  return img;
}

// ---------------------------------------------------------------- logo
Image Logo(const Face& face) {
  Image img(1024, 512);
  TextStyle st;
  st.capHeight = 150;
  st.squeeze = 0.94f;
  st.tracking = -4;
  // TextMask is built at twice the cap height's resolution, so mask widths are divided by
  // supersample to get output pixels (wText).
  st.supersample = 2;
  float base;
  Mask m = TextMask(face, "Quelbrook", st, 40, &base);
  float wText = float(m.w) / st.supersample;
  // Fill: sunny gradient with a glossy upper half; thick ink outline and a
  // soft drop shadow.
  float top = base - st.capHeight;
  // The lambda holds st by reference; it stays valid because fill is only used inside this
  // function. Points in the top 42% of the cap height get a flat lighter band, giving a hard-edged
  // gloss line.
  Paint fill = [top, &st](V2 p) {
    float t = Clamp01((p.y - top) / st.capHeight);
    Col c = MixCol(Hex(0xfff07a), Hex(0xff9a2e), t);
    if (t < 0.42f) c = Shade(c, 0.18f);
    return c;
  };
  Image shadow = Compose(m, st.supersample, Flat(pal::kInk), 22, pal::kInk);
  Image shadowSoft = Silhouette(shadow, Hex(0x2a1b2f, 0.45f));
  Blur(shadowSoft, 6);
  Image white = Compose(m, st.supersample, Flat(pal::kWhite), 22, pal::kWhite);
  Image text = Compose(m, st.supersample, fill, 12, pal::kInk, 7, pal::kInk);
  // ox centres the text width across 1024. oy puts the middle of the cap height at y 256, then
  // lifts it 40 px to leave room for the ribbon.
  int ox = int((1024 - wText) / 2), oy = int(256 - (top + st.capHeight * 0.5f)) - 40;
  Paste(img, shadowSoft, ox + 6, oy + 16);
  Paste(img, white, ox, oy);
  Paste(img, text, ox, oy);
  // A rippling brook ribbon beneath the letters, with a leaf and drops.
  float ry = oy + base + 62;
  std::vector<V2> wave;
  for (int i = 0; i <= 80; ++i) {
    float x = 150 + i * 9.0f;
    wave.push_back({x, ry + 10 * std::sin(i * 0.42f)});
  }
  // The same stroke is drawn three times, widest first: a 13 px white halo, a 6 px ink band, then
  // the gradient core.
  Draw(img, Offset(PolyLine(wave, 11), 13), pal::kWhite);
  Draw(img, Offset(PolyLine(wave, 11), 6), pal::kInk);
  Draw(img, PolyLine(wave, 11), LinearGrad({0, ry - 10}, {0, ry + 10}, Hex(0x9fe2ff), Hex(0x3a98d6)));
  V2 lc{float(ox) + 60, float(oy) + top - 8};
  // Two radius-36 circles 40 px apart intersect in a lens about 32 px wide and 60 px tall.
  Shape leaf = Inter(Circle(lc + V2{-20, 0}, 36), Circle(lc + V2{20, 0}, 36));
  // The distance is sampled at the point rotated +35° about lc, which turns the lens −35°. The
  // vein capsule below uses −35° to match. The box is grown because the turned lens leaves its
  // upright bounds.
  Shape leafR = {[leaf, lc](V2 p) { return leaf.d(lc + Rot(p - lc, 35)); }, Grow(leaf.bb, 30)};
  Draw(img, Offset(leafR, 12), pal::kWhite);
  DrawInked(img, leafR, Lit(pal::kLeaf, lc, 40), 6, pal::kInk);
  Draw(img, Capsule(lc + Rot({0, -26}, -35), lc + Rot({0, 26}, -35), 2.5f, 2.5f), pal::kLeafDark);
  for (V2 d : {V2{880, 120}, V2{918, 168}, V2{120, 330}}) {
    Shape drop = SmoothAdd(Circle(d + V2{0, 8}, 14), Polygon({d + V2{-10, 2}, d + V2{0, -22}, d + V2{10, 2}}), 4);
    Draw(img, Offset(drop, 8), pal::kWhite);
    DrawInked(img, drop, RadialGrad(d, 24, Hex(0xdff6ff), Hex(0x4aa6dc)), 5, pal::kInk);
  }
  return img;
}

// ---------------------------------------------------------------- badges
Image Badge(int symbol, int colour) {
  // colour indexes this table, so callers must pass 0 to 7. Any symbol outside 0 to 6 draws the
  // cup.
  static const uint32_t rims[8] = {0xe8434f, 0xff9a2e, 0xffd23f, 0x5fb84a, 0x2ec4b6, 0x4a8fe0, 0x9b59e0, 0xf06aa8};
  Image img(64, 64);
  Col rim = Hex(rims[colour]);
  DrawInked(img, Circle({32, 32}, 26), Lit(rim, {32, 32}, 26), 3, pal::kInk);
  Draw(img, Circle({32, 32}, 19), RadialGrad({28, 26}, 26, Hex(0xfffbea), Hex(0xf3e3b8)));
  // Twelve dots at radius 23 sit in the ring between the inner disc (19) and the rim (26).
  for (int i = 0; i < 12; ++i) Draw(img, Circle(V2{32, 32} + Rot({0, -23}, 30.0f * i), 1.6f), Shade(rim, 0.45f));
  Col sym = Shade(rim, -0.25f);
  V2 c{32, 32};
  switch (symbol) {
    case 0: DrawInked(img, Star(c, 13, 6, 5), Hex(0xffd23f), 2, pal::kInk); break;
    case 1: DrawInked(img, Heart(c + V2{0, 1}, 20), Hex(0xe8434f), 2, pal::kInk); break;
    case 2: {
      Shape l = Inter(Circle(c + V2{-7, 0}, 13), Circle(c + V2{7, 0}, 13));
      DrawInked(img, l, pal::kLeaf, 2, pal::kInk);
      break;
    }
    case 3: DrawInked(img, RoundRect(c, 9, 12, 3, 12), sym, 2, pal::kInk); break;
    case 4: {
      Shape d = SmoothAdd(Circle(c + V2{0, 4}, 9), Polygon({c + V2{-7, 1}, c + V2{0, -13}, c + V2{7, 1}}), 3);
      DrawInked(img, d, pal::kBrook, 2, pal::kInk);
      break;
    }
    case 5:
      for (int i = 0; i < 5; ++i) DrawInked(img, Circle(c + Rot({0, -7}, 72.0f * i), 5.5f), pal::kWhite, 1.5f, pal::kInk);
      Draw(img, Circle(c, 4.5f), Hex(0xffc928));
      break;
    case 6:
      DrawInked(img, Polygon({{19, 40}, {17, 22}, {25, 30}, {32, 18}, {39, 30}, {47, 22}, {45, 40}}), Hex(0xffd23f), 2, pal::kInk);
      break;
    default: {
      Shape cup = Add(Inter(Circle({32, 26}, 11), RoundRect({32, 32}, 12, 8, 0)), RoundRect({32, 42}, 7, 3, 1.5f));
      cup = Add(cup, RoundRect({32, 38}, 2.5f, 5, 1));
      DrawInked(img, cup, Hex(0xffc928), 2, pal::kInk);
      break;
    }
  }
  return img;
}

// ---------------------------------------------------------------- score board
Image Scoreboard() {
  Image img(256, 256);
  Col wood = Hex(0xb9793f);
  Shape board = RoundRect({128, 128}, 122, 122, 22);
  DrawInked(img, board, Lit(wood, {128, 128}, 140, 0.25f), 5, pal::kInk);
  for (int i = 0; i < 5; ++i)
    Draw(img, Inter(board, RoundRect({128, 12.0f + i * 48 + 24}, 130, 1.2f, 0)), Shade(wood, -0.3f), 0.7f);
  // Slate for the list on the left (the online board is drawn mirrored, so it
  // works from either side).
  Shape slate = RoundRect({76, 128}, 62, 110, 12);
  DrawInked(img, slate, LinearGrad({0, 20}, {0, 236}, Hex(0x356b58), Hex(0x24503f)), 4, Hex(0x5a3520));
  for (int i = 0; i < 30; ++i) {
    // Each scratch has its own seed, so scratch i looks the same however many scratches are drawn.
    Rng rng(uint64_t(i) + 900);
    V2 a{rng.R(24, 128), rng.R(26, 230)};
    Draw(img, Inter(Capsule(a, a + V2{rng.R(-12, 12), rng.R(-3, 3)}, 0.8f, 0.8f), slate), pal::kWhite, 0.06f);
  }
  // Trophy and laurel on the right.
  V2 t{194, 92};
  // The bowl is a circle cut flat at the rect's lower edge, with a base plate and stem added
  // beneath it.
  Shape cup = Add(Inter(Circle(t + V2{0, -8}, 28), RoundRect(t + V2{0, 2}, 30, 20, 0)), RoundRect(t + V2{0, 42}, 20, 7, 3));
  cup = Add(cup, RoundRect(t + V2{0, 28}, 6, 12, 2));
  Shape handles = Add(Ring(t + V2{-28, 0}, 10, 6), Ring(t + V2{28, 0}, 10, 6));
  DrawInked(img, Add(cup, handles), Lit(Hex(0xffc928), t, 30, 0.4f), 4, pal::kInk);
  DrawInked(img, Star(t + V2{0, -2}, 11, 5, 5), pal::kWhite, 2, Hex(0xc08a1a));
  for (int i = 0; i < 5; ++i) {
    V2 c{182.0f + (i % 2) * 24, 160.0f + i * 16};
    Shape l = Inter(Circle(c + V2{-6, 0}, 10), Circle(c + V2{6, 0}, 10));
    // Leaves alternate between x 182 and 206 and between ±40° turns, stacked 16 px apart.
    Shape lr = {[l, c, i](V2 p) { return l.d(c + Rot(p - c, i % 2 ? -40.0f : 40.0f)); }, Grow(l.bb, 8)};
    DrawInked(img, lr, pal::kLeaf, 2.5f, pal::kInk);
  }
  for (V2 n : {V2{18, 18}, V2{238, 18}, V2{18, 238}, V2{238, 238}})
    DrawInked(img, Circle(n, 5), Lit(Hex(0xc4bfd0), n, 5), 2, pal::kInk);
  return img;
}

}  // namespace

// ---------------------------------------------------------------- framework emblem
Image Emblem(const Face& face) {
  const int s = 1024;
  Image img(s, s);
  V2 c{512, 500};
  // Cog-edged disc: a circle whose radius rises into 16 rounded teeth.
  Shape cog{[c](V2 p) {
              V2 q = p - c;
              // atan2(q.x, −q.y) measures the angle clockwise from straight up (y grows downward).
              // sin(16a) therefore gives sixteen teeth, the first centred between top and the
              // next.
              float a = std::atan2(q.x, -q.y);
              // Smooth over −0.35 to 0.35 flattens the sine into plateaus, so teeth are broad with
              // rounded flanks. The radius moves between 430 and 462, matching the 462 px bounds.
              float tooth = Smooth(-0.35f, 0.35f, std::sin(16 * a));
              return Len(q) - (430 + 32 * tooth);
            },
            {c.x - 462, c.y - 462, c.x + 462, c.y + 462}};
  DrawInked(img, cog, Lit(Hex(0xff9a2e), c, 440, 0.3f), 16, pal::kInk);
  DrawInked(img, Circle(c, 370), LinearGrad({0, 130}, {0, 870}, Hex(0x4b3f9a), Hex(0x2a2160)), 14, pal::kInk);
  for (int i = 0; i < 10; ++i) {
    // Ten stars at radius 312, 36° apart starting at 18°, each turned by its own slot angle.
    V2 p = c + Rot({0, -312}, 36.0f * i + 18);
    DrawInked(img, Star(p, 26, 11, 5, 36.0f * i), Hex(0xffd23f), 6, pal::kInk);
  }
  // A bold letter Z.
  TextStyle st;
  st.capHeight = 330;
  st.supersample = 1;
  float base;
  Mask m = TextMask(face, "Z", st, 30, &base);
  Image z = Compose(m, 1, LinearGrad({0, 80}, {0, 400}, Hex(0xfff07a), Hex(0xffb02e)), 18, pal::kInk, 12, pal::kInk);
  // The Z is centred horizontally on c; vertically its cap middle sits at c.y and is then raised
  // 40 px.
  Paste(img, z, int(c.x - z.w / 2), int(c.y - (base - st.capHeight * 0.5f)) - 40);
  // Ribbon with the framework's name.
  Shape ribbon = RoundRect({512, 760}, 330, 70, 24);
  // Both ribbon tails are drawn before the ribbon so its body covers their inner ends.
  DrawInked(img, Polygon({{150, 760}, {70, 720}, {100, 770}, {70, 830}, {180, 820}}), Hex(0xc7303c), 14, pal::kInk);
  DrawInked(img, Polygon({{874, 760}, {954, 720}, {924, 770}, {954, 830}, {844, 820}}), Hex(0xc7303c), 14, pal::kInk);
  DrawInked(img, ribbon, LinearGrad({0, 690}, {0, 830}, Hex(0xff6a74), Hex(0xe8434f)), 14, pal::kInk);
  // st is reused, keeping supersample 1 from above; 48 is half of this 96 cap height, so the
  // name's cap middle lands on the ribbon centre y 760.
  st.capHeight = 96;
  st.tracking = 10;
  Mask mt = TextMask(face, "ZEMA", st, 20, &base);
  Image t = Compose(mt, 1, Flat(pal::kWhite), 10, pal::kInk);
  Paste(img, t, 512 - t.w / 2, int(760 - (base - 48)));
  return img;
}

void MakeScenes(const Face& face, std::vector<Sheet>& out) {
  constexpr const assets::Asset& menu = assets::Picture("menu");
  // The fourth menu frame is left blank.
  std::vector<Image> frames{Backdrop(), Foreground(), TreeSide(DrawHero()), Image(kF, kF)};
  out.push_back({&menu, PackFrames(frames, 2, menu.frameW, menu.frameH)});
  out.push_back({&assets::Picture("logo"), Logo(face)});
  constexpr const assets::Asset& badgeSheet = assets::Picture("BadgesA");
  std::vector<Image> badges;
  // Frame i gets symbol i / 8 and rim colour i % 8, so each run of eight frames shares one symbol
  // across all eight colours.
  for (int i = 0; i < badgeSheet.frames; ++i) badges.push_back(Badge(i / 8, i % 8));
  out.push_back({&badgeSheet, PackFrames(badges, 8, badgeSheet.frameW, badgeSheet.frameH)});
  out.push_back({&assets::Picture("scoreboard"), Scoreboard()});
}

}  // namespace ag
