// The game's sprites: gfx.png (character standing and shooting, card back and
// front, faces 0..11) and gfx2.png (faces 12..16 and the shot), 128 x 128 frames
// in a 4 x 4 grid. The faces are the seventeen creatures that come alive after
// a missed pair; each has its own silhouette, colour and pattern.
// Called by main.cpp (MakeSprites) and by the contact sheet (DrawFace).
#include <algorithm>  // min, max for the ink bounds
#include <cmath>

#include "assets.h"
#include "scenes.h"

namespace ag {
namespace {

// Default outline width for Inked; the caterpillar's segments also use it for their own outlines.
constexpr float kW = 4.0f;  // outline width of sprites

// One silhouette piece and its fill, so a whole creature can be handed to Inked as one batch.
struct Part {
  Shape s;  // silhouette piece
  Paint p;  // its fill
};

// Outlines every part first, then fills them, so touching parts share one outline.
void Inked(Image& img, const std::vector<Part>& parts, float w = kW) {
  // All outlines go down before any fill, so each fill covers the inner half of every outline it
  // overlaps. Where two parts touch, only their shared outer edge stays inked. Later entries in
  // the list are filled over earlier ones, so callers list the parts from back to front.
  for (const auto& q : parts) DrawOutline(img, q.s, w, pal::kInk);
  for (const auto& q : parts) Draw(img, q.s, q.p);
}

// Draws a white eyeball with a pupil shifted toward look. For r = 12 and look (0.2, 0.3), the
// pupil centre moves by (0.91, 1.37). lid is a fraction of the radius: 0 draws no lid.
void Eye(Image& img, V2 c, float r, V2 look, float lid = 0) {
  DrawInked(img, Circle(c, r), pal::kWhite, 2.5f, pal::kInk);
  V2 pc = c + look * (r * 0.38f);
  // The pupil is clipped to the eyeball, so a large look vector never lets the pupil spill outside
  // the white.
  Draw(img, Inter(Circle(pc, r * 0.58f), Circle(c, r)), pal::kInk);
  // Catch-light sits up and to the left of the pupil, so it moves with the gaze.
  Draw(img, Circle(pc + V2{-r * 0.22f, -r * 0.25f}, r * 0.2f), pal::kWhite);
  if (lid > 0)  // a sleepy or cheeky upper lid
    Draw(img, Inter(Circle(c, r + 0.5f), RoundRect({c.x, c.y - r}, r + 2, r * lid, 0.5f)), pal::kInk);
}

// Quadratic curve from (c.x-w, c.y) to (c.x+w, c.y) with its control point depth below the centre.
// With y growing downward, a positive depth bows the curve down into a smile.
void Smile(Image& img, V2 c, float w, float depth, float thick = 1.9f) {
  Draw(img, Bezier({c.x - w, c.y}, {c.x, c.y + depth}, {c.x + w, c.y}, thick, thick), pal::kInk);
}

void Grin(Image& img, V2 c, float w, float h) {  // open mouth with a tongue
  // The round rect is centred h/2 below c with half-height h/2+1, so it spans c.y-1 to c.y+h+1.
  // Only the lower half of the ellipse survives, giving a flat-topped open mouth.
  Shape m = Inter(Ellipse({c.x, c.y}, w, h), RoundRect({c.x, c.y + h * 0.5f}, w + 1, h * 0.5f + 1, 0));
  DrawInked(img, m, Hex(0x7a1f3a), 2.0f, pal::kInk);
  // The tongue is a circle centred just below the mouth, clipped to the mouth shape so it only
  // fills the bottom.
  Draw(img, Inter(m, Circle({c.x, c.y + h * 1.05f}, w * 0.55f)), Hex(0xff7a8a));
}

// Translucent blush, flattened to 0.65 of its width and drawn at 0.45 opacity, so the colour
// underneath shows through.
void Cheek(Image& img, V2 c, float r) { Draw(img, Ellipse(c, r, r * 0.65f), Hex(0xff6f8a), 0.45f); }

void Shine(Image& img, V2 c, float rx, float ry, float rot = -30) {
  // Soft highlight at 0.55 opacity, tilted by rot (-30 by default).
  Draw(img, Ellipse(c, rx, ry, rot), pal::kWhite, 0.55f);
}

// ---------------------------------------------------------------- creatures
void Frog(Image& img) {
  Col g = Hex(0x4cb84a);
  Paint lit = Lit(g, {64, 70}, 50);
  // The two ellipses are blended into one pear-shaped body; the eye bumps are merged onto it in
  // the part list below.
  Shape body = SmoothAdd(Ellipse({64, 82}, 50, 32), Ellipse({64, 62}, 40, 26), 10);
  // The feet come first so the body's fill covers their upper edges.
  Inked(img, {{Ellipse({24, 110}, 16, 9), Flat(Shade(g, -0.15f))},
              {Ellipse({104, 110}, 16, 9), Flat(Shade(g, -0.15f))},
              {SmoothAdd(body, Add(Circle({40, 40}, 18), Circle({88, 40}, 18)), 8), lit}});
  // The pale belly is drawn after Inked, so it sits on top of the body fill with no outline of its
  // own.
  Draw(img, Ellipse({64, 92}, 30, 17), Hex(0xc9ef9c));
  Eye(img, {40, 39}, 12, {0.2f, 0.3f});
  Eye(img, {88, 39}, 12, {-0.2f, 0.3f});
  Smile(img, {64, 66}, 26, 16, 2.2f);
  Cheek(img, {30, 70}, 7);
  Cheek(img, {98, 70}, 7);
  // These two small dots are the nostrils, just above the smile.
  Draw(img, Circle({58, 58}, 1.8f), pal::kInk);
  Draw(img, Circle({70, 58}, 1.8f), pal::kInk);
}

void Ladybird(Image& img) {
  Col red = Hex(0xe0343c), dark = Hex(0x33243c);
  // The legs, antennae and head come before the shell in the list, so the shell's fill hides their
  // roots.
  Inked(img, {{Capsule({22, 82}, {10, 92}, 4, 4), Flat(dark)},
              {Capsule({106, 82}, {118, 92}, 4, 4), Flat(dark)},
              {Capsule({26, 104}, {14, 116}, 4, 4), Flat(dark)},
              {Capsule({102, 104}, {114, 116}, 4, 4), Flat(dark)},
              {Bezier({52, 26}, {44, 12}, {32, 8}, 2.5f, 2.5f), Flat(dark)},
              {Bezier({76, 26}, {84, 12}, {96, 8}, 2.5f, 2.5f), Flat(dark)},
              {Circle({32, 8}, 5), Flat(dark)},
              {Circle({96, 8}, 5), Flat(dark)},
              {Ellipse({64, 38}, 30, 22), Flat(dark)},
              {Circle({64, 78}, 44), Lit(red, {64, 78}, 44)}});
  // Same circle as the shell part; the spots are clipped to it so the edge ones do not stick out
  // past the outline.
  Shape shell = Circle({64, 78}, 44);
  for (V2 s : {V2{42, 66}, V2{86, 66}, V2{36, 94}, V2{92, 94}, V2{54, 110}, V2{74, 110}})
    Draw(img, Inter(Circle(s, 9), shell), dark);
  // The wing split runs over the spots, from the head down through the bottom of the shell.
  Draw(img, Capsule({64, 40}, {64, 122}, 1.8f, 1.8f), pal::kInk);
  Shine(img, {44, 52}, 10, 5);
  // Face on the dark head.
  Eye(img, {54, 36}, 8, {0, 0.3f});
  Eye(img, {74, 36}, 8, {0, 0.3f});
  // White curve because the mouth sits on the dark head, where an ink smile would not show.
  Draw(img, Bezier({58, 49}, {64, 54}, {70, 49}, 1.6f, 1.6f), pal::kWhite);
}

void Snail(Image& img) {
  Col shell = Hex(0xf2b233), body = Hex(0xb9a7e8);
  // Two capsules merged into an L: the long foot along the ground and the upright neck that holds
  // the face.
  Shape foot = SmoothAdd(Capsule({24, 104}, {110, 110}, 14, 8), Capsule({26, 104}, {28, 64}, 15, 14), 8);
  Inked(img, {{Capsule({20, 66}, {12, 30}, 3.5f, 3.5f), Flat(body)},
              {Capsule({34, 66}, {40, 30}, 3.5f, 3.5f), Flat(body)},
              {foot, Lit(body, {40, 90}, 40)},
              {Circle({76, 62}, 38), Lit(shell, {76, 62}, 38, 0.3f)}});
  std::vector<V2> spiral;
  // 61 points along a spiral of 2.6 turns whose radius shrinks linearly from 34 to 4. At i = 0,
  // angle 0 and r 34 give (76, 28), just inside the top of the 38-px shell circle.
  for (int i = 0; i <= 60; ++i) {
    float t = i / 60.0f, a = t * 2.6f * 2 * kPi, r = 30 * (1 - t) + 4;
    spiral.push_back({76 + r * std::sin(a), 62 - r * std::cos(a)});
  }
  // The spiral line is drawn over the lit shell, after Inked, so it needs no outline.
  Draw(img, PolyLine(spiral, 2.6f), Hex(0xb0641e));
  Shine(img, {60, 38}, 9, 5);
  Eye(img, {12, 28}, 8, {-0.3f, 0.2f});
  Eye(img, {41, 28}, 8, {-0.3f, 0.2f});
  Smile(img, {26, 86}, 9, 7);
  Cheek(img, {38, 84}, 5);
}

void Bee(Image& img) {
  Col yel = Hex(0xffd23f), dark = Hex(0x33243c);
  Col wing = Hex(0xdff4ff, 0.92f);
  // The back wings get their own Inked pass first, so the body drawn next overlaps their bases.
  Inked(img, {{Ellipse({56, 30}, 15, 24, -25), Flat(wing)}, {Ellipse({82, 32}, 13, 21, 25), Flat(wing)}});
  Shape body = SmoothAdd(Ellipse({72, 72}, 42, 34), Circle({34, 70}, 27), 8);
  // The stinger, antennae and antenna tips are listed before the body, so the body covers where
  // they join.
  Inked(img, {{Polygon({{108, 64}, {124, 74}, {108, 84}}), Flat(dark)},
              {Capsule({28, 46}, {18, 22}, 2.5f, 2.5f), Flat(dark)},
              {Capsule({42, 46}, {48, 20}, 2.5f, 2.5f), Flat(dark)},
              {Circle({18, 21}, 5), Flat(dark)},
              {Circle({48, 19}, 5), Flat(dark)},
              {body, Lit(yel, {64, 70}, 46)}});
  // Two vertical bands at x 66 and 90, clipped to the body, form the stripes.
  for (float x : {66.0f, 90.0f}) Draw(img, Inter(body, RoundRect({x, 72}, 8, 40, 3, 8)), dark);
  // A tall capsule at x 112, clipped to the body, darkens the rear tip.
  Draw(img, Inter(body, Capsule({112, 40}, {112, 110}, 6, 6)), dark);
  // The front wing is drawn after the stripes with a thinner 2.5-px outline. Its paint is the wing
  // colour with alpha reduced to 0.7, so the body shows through it.
  Inked(img, {{Ellipse({62, 34}, 13, 20, -25), Flat(WithA(wing, 0.7f))}}, 2.5f);
  Shine(img, {80, 50}, 9, 4, -10);
  Eye(img, {26, 64}, 8.5f, {-0.4f, 0.1f});
  Eye(img, {44, 63}, 8.5f, {-0.4f, 0.1f});
  Smile(img, {32, 80}, 8, 6);
  Cheek(img, {16, 76}, 5);
}

void Mushroom(Image& img) {
  Col cap = Hex(0xd9438f), stem = Hex(0xf7e7c6);
  // The ellipse is cut by a rect that spans y 0 to 72, leaving a dome. The flat ellipse merged
  // next rounds off the underside of the cap.
  Shape capS = Inter(Ellipse({64, 58}, 58, 46), RoundRect({64, 36}, 62, 36, 0));
  capS = SmoothAdd(capS, Ellipse({64, 70}, 56, 8), 6);
  Inked(img, {{RoundRect({64, 96}, 26, 28, 12), Lit(stem, {64, 96}, 30, 0.25f)}, {capS, Lit(cap, {64, 50}, 56)}});
  // Each spot is a centre and radius pair, clipped to the cap so the edge spots follow its
  // outline.
  for (auto s : {std::pair<V2, float>{{40, 36}, 9}, {{74, 24}, 7}, {{92, 50}, 10}, {{58, 56}, 7}, {{18, 60}, 5}, {{110, 66}, 5}})
    Draw(img, Inter(Circle(s.first, s.second), capS), Hex(0xfff4f8));
  Shine(img, {34, 28}, 12, 5, -35);
  // The face sits on the stem, below the cap.
  Eye(img, {53, 96}, 8, {0, 0.1f});
  Eye(img, {75, 96}, 8, {0, 0.1f});
  Smile(img, {64, 110}, 7, 6);
  Cheek(img, {44, 108}, 5);
  Cheek(img, {84, 108}, 5);
}

void Goldfish(Image& img) {
  Col o = Hex(0xff8a2a), fin = Hex(0xffc36a);
  // A forked polygon merged with a circle, so the tail grows out of a rounded root.
  Shape tail = SmoothAdd(Polygon({{88, 64}, {124, 30}, {114, 64}, {124, 98}}), Circle({96, 64}, 8), 6);
  Inked(img, {{tail, Flat(fin)},
              {Polygon({{40, 38}, {62, 14}, {82, 40}}), Flat(fin)},
              {Polygon({{52, 88}, {66, 108}, {76, 86}}), Flat(fin)},
              {Ellipse({56, 64}, 46, 34), Lit(o, {56, 64}, 46)}});
  Shape body = Ellipse({56, 64}, 46, 34);
  // Each ring is centred 40 px left of x with radius 40, so its arc crosses the body at x on the
  // centre line. The rings are clipped to the body and read as scale lines.
  for (float x : {72.0f, 86.0f}) Draw(img, Inter(body, Ring({x - 40, 64}, 40, 3)), Shade(o, -0.18f));
  Draw(img, Inter(body, Ellipse({50, 82}, 32, 12)), Hex(0xffd9a0));
  Shine(img, {50, 44}, 12, 5, -15);
  Eye(img, {32, 54}, 12, {-0.4f, 0});
  // The small outlined pink ellipse at the far left is the open mouth.
  DrawInked(img, Ellipse({12, 70}, 6, 5), Hex(0xff7a8a), 2.0f, pal::kInk);
  Cheek(img, {30, 74}, 6);
}

void Hedgehog(Image& img) {
  Col spike = Hex(0x7a4a2e), face = Hex(0xf0c9a0);
  std::vector<V2> pts;
  // Nineteen points across the angles -100° to +100°, in steps of about 11.1°. Even indices sit at
  // radius 58 and odd ones at 42, which gives the zigzag. At i = 0 the point is about (12.9,
  // 94.1).
  for (int i = 0; i <= 18; ++i) {
    float a = (-100.0f + 200.0f * i / 18) * kPi / 180.0f;
    float r = (i % 2 == 0) ? 58.0f : 42.0f;
    pts.push_back({70 + r * std::sin(a), 84 - r * std::cos(a)});
  }
  // The polygon only spans the upper arc. Merging it with the ellipse fills in the belly below the
  // spikes.
  Shape spikes = SmoothAdd(Polygon(pts), Ellipse({70, 90}, 46, 26), 4);
  // Feet first, then the spikes, then the face, so the face overlaps the spiky coat.
  Inked(img, {{Ellipse({46, 116}, 10, 7), Flat(Shade(spike, -0.2f))},
              {Ellipse({92, 116}, 10, 7), Flat(Shade(spike, -0.2f))},
              {spikes, Lit(spike, {70, 70}, 56, 0.3f)},
              {SmoothAdd(Ellipse({40, 86}, 30, 24), Ellipse({16, 92}, 14, 10), 8), Lit(face, {36, 86}, 30, 0.25f)}});
  // Six light strokes at -60°, -36°, … 60° on a circle of radius 34. Each points 10 px outward
  // along its own angle, like a highlighted spike.
  for (int i = 0; i < 6; ++i) {
    float a = (-60.0f + 24.0f * i) * kPi / 180.0f;
    V2 c{72 + 34 * std::sin(a), 84 - 34 * std::cos(a)};
    Draw(img, Capsule(c, c + V2{10 * std::sin(a), -10 * std::cos(a)}, 2.2f, 1.0f), Shade(spike, 0.3f));
  }
  // The black circle at the snout tip is the nose, with a white glint drawn next.
  Draw(img, Circle({6, 90}, 6), pal::kInk);
  Draw(img, Circle({4, 88}, 1.8f), pal::kWhite);
  Eye(img, {36, 78}, 9, {-0.4f, 0});
  Smile(img, {22, 100}, 8, 5);
  Cheek(img, {46, 96}, 6);
}

void Bluebird(Image& img) {
  Col b = Hex(0x5cb8f2), belly = Hex(0xf4fbff), beak = Hex(0xffa62b);
  // The tail triangle is merged into the round body, so one outline wraps both.
  Shape body = SmoothAdd(Circle({66, 66}, 44), Polygon({{96, 70}, {126, 58}, {120, 84}}), 10);
  Inked(img, {{Capsule({58, 108}, {54, 122}, 3, 3), Flat(beak)},
              {Capsule({76, 108}, {80, 122}, 3, 3), Flat(beak)},
              {Polygon({{26, 56}, {4, 64}, {26, 72}}), Flat(beak)},
              {Polygon({{56, 26}, {50, 6}, {66, 22}}), Flat(b)},
              {Polygon({{64, 24}, {74, 4}, {76, 24}}), Flat(b)},
              {body, Lit(b, {66, 60}, 46)}});
  // The belly is clipped to the body so it cannot cross the outline.
  Draw(img, Inter(body, Ellipse({56, 86}, 30, 24)), belly);
  // The wing is drawn after the belly, in its own pass with a 2.5-px outline, so it has a visible
  // edge on top of the body.
  Inked(img, {{Ellipse({84, 74}, 20, 13, -25), Lit(Shade(b, -0.2f), {84, 70}, 20)}}, 2.5f);
  // A thin ink line splits the beak into two halves.
  Draw(img, Capsule({26, 64}, {10, 64}, 0.8f, 0.8f), pal::kInk);
  Shine(img, {52, 36}, 10, 5);
  Eye(img, {40, 50}, 11, {-0.35f, 0.1f});
  Cheek(img, {40, 70}, 7);
}

void Mouse(Image& img) {
  Col g = Hex(0xa3a0b0), pink = Hex(0xffb3c6);
  // The tail and ears come before the body, so the head covers their roots. The inner ear pink is
  // added after Inked.
  Inked(img, {{Bezier({96, 108}, {128, 112}, {118, 78}, 3.5f, 2.0f), Flat(pink)},
              {Circle({32, 34}, 24), Flat(g)},
              {Circle({96, 34}, 24), Flat(g)},
              {SmoothAdd(Ellipse({64, 78}, 42, 38), Ellipse({64, 96}, 34, 22), 6), Lit(g, {64, 74}, 44)}});
  Draw(img, Circle({32, 34}, 15), pink);
  Draw(img, Circle({96, 34}, 15), pink);
  Draw(img, Ellipse({64, 100}, 22, 14), Hex(0xe6e3ee));
  Eye(img, {48, 72}, 10, {0, 0.25f});
  Eye(img, {80, 72}, 10, {0, 0.25f});
  DrawInked(img, Ellipse({64, 88}, 7, 5), Hex(0xff7a9a), 2.0f, pal::kInk);
  // s mirrors left and right; k gives two whiskers per side, the second lower and with a steeper
  // droop.
  for (int s : {-1, 1})
    for (int k = 0; k < 2; ++k)
      Draw(img, Capsule({64.0f + s * 14, 92.0f + k * 6}, {64.0f + s * 34, 88.0f + k * 10}, 1.1f, 0.8f), pal::kInk);
  Smile(img, {64, 98}, 6, 5, 1.6f);
}

void Owl(Image& img) {
  Col tan = Hex(0xc9955a), light = Hex(0xf3dcb4), beak = Hex(0xffb02e);
  // The rounded body is merged with two triangular ear tufts, giving one outline.
  Shape body = SmoothAdd(RoundRect({64, 70}, 44, 48, 34), Add(Polygon({{22, 40}, {20, 6}, {46, 26}}), Polygon({{106, 40}, {108, 6}, {82, 26}})), 8);
  Inked(img, {{Ellipse({46, 120}, 10, 6), Flat(beak)}, {Ellipse({82, 120}, 10, 6), Flat(beak)}, {body, Lit(tan, {64, 66}, 50)}});
  Draw(img, Inter(body, Ellipse({64, 96}, 28, 24)), light);
  // Two rows of three feather arcs on the chest. The second row is 12 px lower and shifted 6 px
  // right, so it sits between the first row's arcs.
  for (int r = 0; r < 2; ++r)
    for (int k = -1; k <= 1; ++k)
      Draw(img, Arc({64.0f + k * 12 + (r ? 6 : 0), 88.0f + r * 12}, 5, 2, 100, 260), Shade(tan, -0.15f));
  // The pale discs behind the eyes are drawn before the eyes, which land on top of them.
  Draw(img, Circle({44, 54}, 19), light);
  Draw(img, Circle({84, 54}, 19), light);
  // Lid 0.35 gives the owl a half-closed look.
  Eye(img, {44, 54}, 14, {0.1f, 0.15f}, 0.35f);
  Eye(img, {84, 54}, 14, {-0.1f, 0.15f}, 0.35f);
  DrawInked(img, Polygon({{57, 68}, {71, 68}, {64, 82}}), beak, 2.2f, pal::kInk);
  // The wings are drawn last, so they overlap the body sides.
  Inked(img, {{Ellipse({18, 80}, 10, 26, 12), Lit(Shade(tan, -0.15f), {18, 80}, 20)}, {Ellipse({110, 80}, 10, 26, -12), Lit(Shade(tan, -0.15f), {110, 80}, 20)}}, 2.5f);
}

void Dragonfly(Image& img) {
  Col t = Hex(0x22c7b8), wing = Hex(0xe0fbff, 0.9f);
  // All four wings come first, so the body drawn later covers their inner ends.
  Inked(img, {{Ellipse({44, 28}, 34, 11, 20), Flat(wing)},
              {Ellipse({86, 28}, 34, 11, -20), Flat(wing)},
              {Ellipse({42, 52}, 30, 10, -14), Flat(wing)},
              {Ellipse({88, 52}, 30, 10, 14), Flat(wing)}}, 3.0f);
  for (V2 c : {V2{44, 28}, V2{86, 28}, V2{42, 52}, V2{88, 52}})
    Draw(img, Ellipse(c, 18, 3, c.x < 64 ? (c.y < 40 ? 20.0f : -14.0f) : (c.y < 40 ? -20.0f : 14.0f)), Hex(0x9eeaf5), 0.8f);
  // Round head merged with a long tapering capsule for the abdomen.
  Shape body = SmoothAdd(Circle({64, 40}, 18), Capsule({64, 52}, {64, 124}, 11, 6), 6);
  Inked(img, {{body, Lit(t, {64, 60}, 40)}});
  // Four thin dark bands, clipped to the body, mark the abdomen segments.
  for (float y : {72.0f, 84.0f, 96.0f, 108.0f}) Draw(img, Inter(body, RoundRect({64, y}, 14, 1.8f, 1)), Shade(t, -0.35f));
  Eye(img, {55, 36}, 10, {0, 0.3f});
  Eye(img, {73, 36}, 10, {0, 0.3f});
  Smile(img, {64, 50}, 5, 4, 1.6f);
}

void Butterfly(Image& img) {
  Col v = Hex(0x9b59e0), dot = Hex(0xffd23f);
  Shape wl = SmoothAdd(Ellipse({36, 44}, 30, 34, -20), Ellipse({40, 94}, 22, 24, 20), 6);
  Shape wr = SmoothAdd(Ellipse({92, 44}, 30, 34, 20), Ellipse({88, 94}, 22, 24, -20), 6);
  // The antennae are inked lines and come before the wings.
  Inked(img, {{Bezier({58, 36}, {50, 16}, {40, 10}, 2.2f, 2.2f), Flat(pal::kInk)},
              {Bezier({70, 36}, {78, 16}, {88, 10}, 2.2f, 2.2f), Flat(pal::kInk)},
              {wl, Lit(v, {40, 60}, 50)},
              {wr, Lit(v, {88, 60}, 50)}});
  // Upper wings get a pale disc with a yellow centre; the lower wings get a plain pale spot on the
  // next line.
  for (V2 c : {V2{30, 40}, V2{98, 40}}) {
    Draw(img, Circle(c, 12), Hex(0xf6d8ff));
    Draw(img, Circle(c, 6), dot);
  }
  for (V2 c : {V2{38, 98}, V2{90, 98}}) Draw(img, Circle(c, 8), Hex(0xf6d8ff));
  // The antenna tips are drawn after the wings, so the wing fill cannot hide them.
  Draw(img, Circle({40, 10}, 4), pal::kInk);
  Draw(img, Circle({88, 10}, 4), pal::kInk);
  // The body is drawn last, so it covers the inner edges where the wings meet.
  Inked(img, {{SmoothAdd(Circle({64, 44}, 14), Capsule({64, 54}, {64, 108}, 9, 6), 5), Lit(Hex(0x4b3a6a), {64, 70}, 30)}}, 3.0f);
  Eye(img, {58, 42}, 6.5f, {0, 0.2f});
  Eye(img, {70, 42}, 6.5f, {0, 0.2f});
  Smile(img, {64, 52}, 4, 3, 1.4f);
}

void Caterpillar(Image& img) {
  Col lime = Hex(0xa6d83a);
  // Segments run from tail (106, 98) to head (30, 66); the head has the largest radius.
  const V2 seg[5] = {{106, 98}, {86, 88}, {66, 94}, {46, 86}, {30, 66}};
  const float rad[5] = {15, 17, 17, 18, 24};
  std::vector<Part> parts;
  // Two legs under each of the first four segments. Each leg starts 2 px above the segment's
  // bottom edge and reaches 8 px below it.
  for (int i = 0; i < 4; ++i) {
    parts.push_back({Capsule(seg[i] + V2{-5, rad[i] - 2}, seg[i] + V2{-5, rad[i] + 8}, 3, 3), Flat(Hex(0x5a7d1e))});
    parts.push_back({Capsule(seg[i] + V2{5, rad[i] - 2}, seg[i] + V2{5, rad[i] + 8}, 3, 3), Flat(Hex(0x5a7d1e))});
  }
  parts.push_back({Capsule({22, 46}, {12, 24}, 2.5f, 2.5f), Flat(Hex(0xff8a2a))});
  parts.push_back({Capsule({38, 46}, {46, 24}, 2.5f, 2.5f), Flat(Hex(0xff8a2a))});
  parts.push_back({Circle({12, 21}, 5.5f), Flat(Hex(0xff8a2a))});
  parts.push_back({Circle({46, 21}, 5.5f), Flat(Hex(0xff8a2a))});
  // Legs and antennae are outlined and filled together here, before any segment.
  Inked(img, parts);
  // Each segment gets its own outline and fill, from tail to head. Every later segment overlaps
  // the one before, and the head ends on top.
  for (int i = 0; i < 5; ++i) {
    // The head (i = 4) uses a lighter shade of lime.
    DrawInked(img, Circle(seg[i], rad[i]), Lit(i == 4 ? Shade(lime, 0.1f) : lime, seg[i], rad[i]), kW, pal::kInk);
    // Each body segment gets a yellow spot 0.45 of its radius above centre, 0.3 of its radius
    // wide. Segment 0 gets a 4.5-px spot at (106, 91.25).
    if (i < 4) Draw(img, Circle(seg[i] + V2{0, -rad[i] * 0.45f}, rad[i] * 0.3f), Hex(0xffd23f));
  }
  Eye(img, {21, 61}, 9, {-0.3f, 0.1f});
  Eye(img, {40, 61}, 9, {-0.3f, 0.1f});
  Smile(img, {30, 79}, 8, 6);
  Cheek(img, {46, 76}, 5);
  Cheek(img, {14, 76}, 4);
}

void Crab(Image& img) {
  Col c = Hex(0x4a6fd8);
  // s = -1 gives the left claw, and 1 the right. A wedge cut from the circle opens the pincer,
  // mirrored by s.
  auto claw = [&](float s) {
    V2 k{64 + s * 46, 36};
    return Cut(Circle(k, 16), Polygon({k, k + V2{s * 4, -22}, k + V2{s * 22, -10}}));
  };
  std::vector<Part> legs;
  // Three rows of legs on each side make six bent polylines. Each row starts 8 px lower and
  // reaches further down.
  for (int i = 0; i < 3; ++i)
    for (float s : {-1.0f, 1.0f})
      legs.push_back({PolyLine({{64 + s * 30, 80.0f + i * 8}, {64 + s * 50, 84.0f + i * 10}, {64 + s * 56, 104.0f + i * 8}}, 3.2f),
                      Flat(Shade(c, -0.2f))});
  // The legs are inked in their own pass, so the arms, claws and body drawn next cover their
  // roots.
  Inked(img, legs);
  Inked(img, {{Capsule({40, 66}, {22, 44}, 5, 5), Flat(c)},
              {Capsule({88, 66}, {106, 44}, 5, 5), Flat(c)},
              {claw(-1), Lit(c, {18, 36}, 16)},
              {claw(1), Lit(c, {110, 36}, 16)},
              {Capsule({54, 52}, {50, 30}, 3, 3), Flat(c)},
              {Capsule({74, 52}, {78, 30}, 3, 3), Flat(c)},
              {Ellipse({64, 76}, 40, 28), Lit(c, {64, 72}, 40)}});
  Shine(img, {48, 62}, 10, 4, -10);
  Eye(img, {50, 28}, 9, {0, 0.2f});
  Eye(img, {78, 28}, 9, {0, 0.2f});
  Grin(img, {64, 82}, 14, 9);
}

void Bat(Image& img) {
  Col d = Hex(0x4a3b7a), wing = Hex(0x6a58a8);
  // Fourteen points trace both wings in one polygon, with scalloped lower edges and pointed tips.
  std::vector<V2> w{{64, 50}, {4, 40}, {12, 58}, {4, 76}, {22, 72}, {26, 90}, {44, 78}, {64, 92},
                    {84, 78}, {102, 90}, {106, 72}, {124, 76}, {116, 58}, {124, 40}};
  Inked(img, {{Polygon(w), Lit(wing, {64, 60}, 60, 0.25f)},
              {Polygon({{44, 40}, {42, 14}, {58, 32}}), Flat(d)},
              {Polygon({{84, 40}, {86, 14}, {70, 32}}), Flat(d)},
              {Circle({64, 58}, 26), Lit(d, {64, 58}, 28)}});
  // Finger bones on each wing, mirrored by s.
  for (float s : {-1.0f, 1.0f}) Draw(img, PolyLine({{64 + s * 26, 52}, {64 + s * 50, 50}, {64 + s * 44, 72}}, 1.4f), Shade(wing, -0.3f));
  Eye(img, {54, 54}, 9, {0, 0.2f});
  Eye(img, {74, 54}, 9, {0, 0.2f});
  Smile(img, {64, 68}, 8, 5);
  // Two small white triangles below the smile are the fangs.
  Draw(img, Polygon({{58, 70}, {62, 70}, {60, 76}}), pal::kWhite);
  Draw(img, Polygon({{66, 70}, {70, 70}, {68, 76}}), pal::kWhite);
}

void Turtle(Image& img) {
  Col sh = Hex(0x2a8f6a), skin = Hex(0x9fd67a);
  // The feet, tail and head come before the shell, so the shell overlaps them.
  Inked(img, {{Ellipse({38, 104}, 11, 9), Flat(skin)},
              {Ellipse({96, 104}, 11, 9), Flat(skin)},
              {Polygon({{116, 88}, {130, 94}, {116, 98}}), Flat(skin)},
              {Circle({26, 62}, 20), Lit(skin, {26, 62}, 20)},
              {SmoothAdd(Inter(Ellipse({74, 80}, 48, 44), RoundRect({74, 62}, 50, 36, 0)), Ellipse({74, 94}, 46, 8), 6),
               Lit(sh, {74, 66}, 50)}});
  // The shell dome is rebuilt without the rim ellipse, so the plates are clipped to the dome
  // alone.
  Shape shell = Inter(Ellipse({74, 80}, 48, 44), RoundRect({74, 62}, 50, 36, 0));
  for (V2 c : {V2{74, 60}, V2{50, 72}, V2{98, 72}, V2{62, 40}, V2{86, 40}})
    DrawInked(img, Inter(Star(c, 11, 11, 3, 30), shell), Shade(sh, 0.25f), 2.0f, Shade(sh, -0.45f));
  // The pale rim band runs along the bottom of the shell.
  Draw(img, Ellipse({74, 96}, 44, 5), Hex(0xe8d58a));
  Eye(img, {20, 58}, 7.5f, {-0.4f, 0});
  Eye(img, {34, 56}, 7.5f, {-0.4f, 0});
  Smile(img, {20, 70}, 7, 5);
  Cheek(img, {32, 70}, 4);
}

void Bunny(Image& img) {
  Col w = Hex(0xf7f3f0), pink = Hex(0xffa9c2);
  // The ears and feet come before the body, so the body covers their bases.
  Inked(img, {{Ellipse({44, 30}, 12, 30, -10), Flat(w)},
              {Ellipse({84, 30}, 12, 30, 10), Flat(w)},
              {Ellipse({40, 116}, 14, 8), Flat(w)},
              {Ellipse({88, 116}, 14, 8), Flat(w)},
              {SmoothAdd(Circle({64, 78}, 36), Ellipse({64, 100}, 34, 20), 10), Lit(w, {64, 74}, 44, 0.3f)}});
  Draw(img, Ellipse({44, 32}, 5.5f, 20, -10), pink);
  Draw(img, Ellipse({84, 32}, 5.5f, 20, 10), pink);
  Eye(img, {50, 74}, 9, {0, 0.2f});
  Eye(img, {78, 74}, 9, {0, 0.2f});
  // The nose is a small heart; the round rect below it is a buck tooth.
  DrawInked(img, Heart({64, 88}, 9), Hex(0xff7a9a), 1.8f, pal::kInk);
  DrawInked(img, RoundRect({64, 99}, 5, 4, 1.5f), pal::kWhite, 1.5f, pal::kInk);
  Cheek(img, {38, 90}, 7);
  Cheek(img, {90, 90}, 7);
}

// ---------------------------------------------------------------- character
// A child of the brook in a yellow rain coat with a water blaster, facing left.
// Standing, the blaster rests at the hip; shooting, it is raised so that its
// nozzle tip sits at (18, 47), where the game lets the shot appear.
Image Character(bool shooting) {
  // Both poses share the body and legs. Only the head position, face, hat tilt and blaster
  // placement differ.
  Image img(128, 128);
  Col coat = Hex(0xffcf3a), boots = Hex(0x3a9a5a), skin = Hex(0xffd7b0), hair = Hex(0x8a4f2a);
  Col tank = Hex(0x6fc8ff), nozzle = Hex(0xff7a3a);
  // Shooting moves the head 4 px right and 2 px up, and every face feature below follows hx and
  // hy.
  const float hx = shooting ? 80.0f : 76.0f, hy = shooting ? 38.0f : 40.0f;  // head centre
  // Legs and the back arm first.
  Inked(img, {{RoundRect({68, 113}, 9, 10, 5), Flat(Shade(boots, -0.12f))},
              {RoundRect({88, 113}, 9, 10, 5), Flat(boots)},
              {Capsule({96, 76}, {100, 96}, 6, 6), Flat(Shade(coat, -0.15f))}});
  // The coat is a trapezoid, wider at the hem, with a rounded strip merged along its bottom edge.
  Shape coatS = Polygon({{62, 62}, {94, 62}, {104, 106}, {52, 106}});
  coatS = SmoothAdd(coatS, RoundRect({78, 102}, 27, 5, 4), 4);
  Shape head = Circle({hx, hy}, 23);
  // The hat brim tilts by -6 when shooting. The crown is the top of a circle, clipped by a rect.
  Shape hat = SmoothAdd(Ellipse({hx + 2, hy - 20}, 36, 8, shooting ? -6.0f : 0.0f),
                        Inter(Circle({hx + 2, hy - 8}, 24), RoundRect({hx + 2, hy - 26}, 28, 18, 0)), 5);
  // Hair sits behind the head and the hat sits on top of it, following list order.
  Inked(img, {{coatS, Lit(coat, {78, 84}, 34, 0.3f)},
              {Circle({hx + 17, hy + 2}, 12), Flat(hair)},
              {head, Lit(skin, {hx - 6, hy}, 26, 0.2f)},
              {hat, Lit(coat, {hx, hy - 22}, 36, 0.3f)}});
  // A dark seam runs down the front of the coat; the two orange buttons sit beside it.
  Draw(img, Capsule({79, 68}, {78, 102}, 1.4f, 1.4f), Shade(coat, -0.35f));
  for (float y : {78.0f, 90.0f}) DrawInked(img, Circle({72, y}, 2.6f), Hex(0xff7a3a), 1.5f, pal::kInk);
  // Face, looking left.
  if (shooting) {
    // When shooting, the front eye is a short ink line, a squint, and the mouth opens into a grin.
    Draw(img, Capsule({hx - 20, hy}, {hx - 12, hy + 1}, 2.2f, 2.2f), pal::kInk);
    Eye(img, {hx - 2, hy}, 6.5f, {-0.6f, 0});
    Grin(img, {hx - 12, hy + 12}, 6, 4.5f);
  } else {
    Eye(img, {hx - 16, hy}, 6.5f, {-0.5f, 0});
    Eye(img, {hx - 1, hy}, 6.5f, {-0.5f, 0});
    Smile(img, {hx - 13, hy + 12}, 6, 5, 1.7f);
  }
  Cheek(img, {hx + 2, hy + 11}, 5.5f);
  // The outlined skin circle at the far left of the face is the nose.
  DrawInked(img, Circle({hx - 22, hy + 6}, 3.2f), Shade(skin, -0.1f), 1.5f, pal::kInk);
  if (shooting) {
    // Blaster raised to the chin, pointing left.
    Inked(img, {{Capsule({20, 47}, {38, 53}, 4.0f, 5.0f), Flat(nozzle)},
                {Capsule({50, 64}, {68, 70}, 6, 6), Flat(Shade(coat, -0.05f))},
                {Circle({42, 57}, 11), Lit(tank, {42, 57}, 11, 0.4f)}});
    Draw(img, Circle({38, 53}, 3.2f), pal::kWhite, 0.85f);
    DrawInked(img, Circle({56, 66}, 6), skin, 2.5f, pal::kInk);
    // Three droplets fan out around (14, 47), 8 px from it, at -35°, 0° and 35°. Each ellipse is
    // tilted by the same angle as its direction.
    for (int i = 0; i < 3; ++i) {
      V2 d = Rot({-1, 0}, -35.0f + 35.0f * i);
      DrawInked(img, Ellipse(V2{14, 47} + d * 8, 4.0f, 2.6f, i * 35.0f - 35.0f), Hex(0xbfe9ff), 1.6f, pal::kInk);
    }
  } else {
    // Blaster resting at the hip, nozzle down.
    Inked(img, {{Capsule({34, 98}, {50, 88}, 4.0f, 5.0f), Flat(nozzle)},
                {Circle({54, 84}, 11), Lit(tank, {54, 84}, 11, 0.4f)}});
    Draw(img, Circle({50, 80}, 3.2f), pal::kWhite, 0.85f);
    DrawInked(img, Circle({64, 80}, 6), skin, 2.5f, pal::kInk);
  }
  return img;
}

// ---------------------------------------------------------------- cards
Shape CardShape() { return RoundRect({64, 64}, 56, 60, 12); }

// The card shape is drawn first with its gradient and outline. Everything after is painted inside
// it.
Image CardBack() {
  Image img(128, 128);
  Shape card = CardShape();
  DrawInked(img, card, LinearGrad({64, 4}, {64, 124}, Hex(0x3a9ad0), Hex(0x2a6fa8)), kW, pal::kInk);
  // Diagonal lattice of tiny leaves.
  Shape inner = RoundRect({64, 64}, 46, 50, 8);
  // A 9 by 9 grid of leaves, 16 px apart across and 14 px down. Odd rows shift 8 px right,
  // including negative ones, since j % 2 is -1 there and still counts as true.
  for (int j = -4; j <= 4; ++j)
    for (int i = -4; i <= 4; ++i) {
      V2 c{64.0f + i * 16 + (j % 2 ? 8 : 0), 64.0f + j * 14};
      // Each leaf is clipped to the inner round rect, so the lattice stops short of the card edge.
      Draw(img, Inter(Ellipse(c, 4.5f, 2.2f, 45), inner), Hex(0x58b6e6));
    }
  // Cutting one round rect out of a slightly larger one leaves a band about 1 px wide. Its
  // hairline outline draws a cream frame.
  DrawOutline(img, Cut(RoundRect({64, 64}, 47, 51, 8), RoundRect({64, 64}, 45, 49, 6)), 0.2f, Hex(0xfff6dc));
  // Centre medallion: a leaf over a little brook.
  DrawInked(img, Circle({64, 64}, 24), Lit(Hex(0xfff6dc), {64, 64}, 24, 0.2f), 3.0f, pal::kInk);
  // A wavy stroke and a rect under it, both clipped to the medallion, form the brook.
  Draw(img, Inter(Circle({64, 64}, 24), Bezier({36, 76}, {64, 66}, {92, 76}, 4, 4)), Hex(0x4aa6dc));
  Draw(img, Inter(Circle({64, 64}, 24), RoundRect({64, 84}, 30, 8, 0)), Hex(0x4aa6dc));
  // The overlap of two circles 20 px apart forms a pointed leaf; the capsule drawn next is its
  // midrib.
  Shape leaf = Inter(Circle({54, 60}, 16), Circle({74, 60}, 16));
  DrawInked(img, leaf, Lit(pal::kLeaf, {64, 60}, 14), 2.5f, pal::kInk);
  Draw(img, Capsule({64, 48}, {64, 72}, 1.2f, 1.2f), pal::kLeafDark);
  // A small four-pointed yellow star sits in each corner.
  for (V2 c : {V2{22, 18}, V2{106, 18}, V2{22, 110}, V2{106, 110}})
    DrawInked(img, Star(c, 5, 2.5f, 4), Hex(0xffd23f), 1.5f, pal::kInk);
  return img;
}

Image CardFront() {
  Image img(128, 128);
  Shape card = CardShape();
  DrawInked(img, card, RadialGrad({64, 58}, 80, Hex(0xfffbea), Hex(0xf3e3b8)), kW, pal::kInk);
  // Thin inner frame: a band between two round rects, outlined at 0.1 width in a darker cream.
  DrawOutline(img, Cut(RoundRect({64, 64}, 50, 54, 9), RoundRect({64, 64}, 48.5f, 52.5f, 7.5f)), 0.1f, Hex(0xe0c98f));
  // The corner leaves are lens shapes built the same way as the card back's leaf.
  for (V2 c : {V2{20, 16}, V2{108, 16}, V2{20, 112}, V2{108, 112}})
    Draw(img, Inter(Circle(c + V2{-3, 0}, 5), Circle(c + V2{3, 0}, 5)), Hex(0x9fd67a));
  return img;
}

Image Shot() {
  Image img(128, 128);
  // A water ball flying left with a trail to its right.
  for (int i = 0; i < 3; ++i) {
    float y = 64 + (i - 1) * 18.0f;
    DrawInked(img, Capsule({58, y}, {118.0f - std::abs(i - 1) * 22, y}, 7 - std::abs(i - 1) * 2.0f, 2), Hex(0xbfe9ff, 0.95f), 3.0f, pal::kInk);
  }
  // The ball is drawn after the streaks, so it covers their left ends.
  DrawInked(img, Circle({46, 64}, 30), RadialGrad({36, 52}, 40, Hex(0xe8f8ff), Hex(0x3aa0e8)), 5.0f, pal::kInk);
  Draw(img, Ellipse({34, 50}, 10, 6, -35), pal::kWhite, 0.9f);
  Draw(img, Circle({60, 78}, 4), pal::kWhite, 0.6f);
  return img;
}

}  // namespace

// The standing pose, drawn without the blaster raised.
Image DrawHero() { return Character(false); }

Image DrawFace(int face) {
  Image img(128, 128);
  // Any value outside 0..15, including 16, draws the bunny.
  switch (face) {
    case 0: Frog(img); break;
    case 1: Ladybird(img); break;
    case 2: Snail(img); break;
    case 3: Bee(img); break;
    case 4: Mushroom(img); break;
    case 5: Goldfish(img); break;
    case 6: Hedgehog(img); break;
    case 7: Bluebird(img); break;
    case 8: Mouse(img); break;
    case 9: Owl(img); break;
    case 10: Dragonfly(img); break;
    case 11: Butterfly(img); break;
    case 12: Caterpillar(img); break;
    case 13: Crab(img); break;
    case 14: Bat(img); break;
    case 15: Turtle(img); break;
    default: Bunny(img); break;
  }
  // Centre the drawing's ink in the frame.
  int x0 = 128, y0 = 128, x1 = -1, y1 = -1;
  // Finds the bounding box of every pixel whose alpha exceeds 0.02.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (img.At(x, y)[3] > 0.02f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  // A blank drawing has no box, so it is returned unchanged.
  if (x1 < 0) return img;
  // The shift that evens out the left and right margins. With ink from x 4 to x 120, dx = (127 -
  // 124) / 2 = 1. Integer division drops any half pixel.
  int dx = (127 - x1 - x0) / 2, dy = (127 - y1 - y0) / 2;
  // The offsets are passed negated, and the frame size stays at 128 × 128.
  return Crop(img, -dx, -dy, 128, 128);
}

void MakeSprites(const Face&, std::vector<Sheet>& out) {
  // The two character poses plus the card back and front fill the first four cells.
  std::vector<Image> a{Character(false), Character(true), CardBack(), CardFront()};
  // Faces 0 to 11 fill the remaining twelve cells, 16 frames in all, which is the full 4 × 4 grid.
  for (int f = 0; f < 12; ++f) a.push_back(DrawFace(f));
  constexpr const assets::Asset& gfx = assets::Picture("gfx");
  // The frame size comes from the asset entry named by the string, with four frames per row.
  out.push_back({&gfx, PackFrames(a, 4, gfx.frameW, gfx.frameH)});
  std::vector<Image> b;
  // Faces 12 to 16 take the first five cells of the second sheet.
  for (int f = 12; f < 17; ++f) b.push_back(DrawFace(f));
  while (b.size() < 15) b.push_back(Image(128, 128));
  // Blank frames pad the list to 15 entries, so the shot always lands in the last of the 16 cells.
  b.push_back(Shot());
  constexpr const assets::Asset& gfx2 = assets::Picture("gfx2");
  out.push_back({&gfx2, PackFrames(b, 4, gfx2.frameW, gfx2.frameH)});
}

}  // namespace ag
