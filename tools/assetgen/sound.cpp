// Sound effects: the game's six (card play) and the framework's four (jingle,
// menu move, menu choice and a spare sparkle), synthesised with envelopes,
// sweeps and filters, and written as 16-bit PCM WAV. Called by main.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "assets.h"
#include "synth.h"

namespace ag {
namespace {

using namespace synth;

std::vector<float> Buffer(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// Bell-like FM tone added into out from time t0.
void Bell(std::vector<float>& out, float t0, float hz, float amp, float decay, float ratio = 3.5f, float index = 2.0f) {
  size_t start = size_t(t0 * kRate);
  for (size_t i = start; i < out.size(); ++i) {
    float t = float(i - start) / kRate;
    float e = Env(t, 0.002f, decay);
    if (e < 1e-4f && t > 0.01f) break;
    float mod = index * e * Sine(hz * ratio * t);
    out[i] += amp * e * std::sin(2 * kPi * hz * t + mod);
  }
}

// Soft marimba note: a sine with a quickly fading fourth harmonic.
void Marimba(std::vector<float>& out, float t0, float hz, float amp, float decay) {
  size_t start = size_t(t0 * kRate);
  for (size_t i = start; i < out.size(); ++i) {
    float t = float(i - start) / kRate;
    float e = Env(t, 0.003f, decay);
    if (e < 1e-4f && t > 0.01f) break;
    out[i] += amp * e * (Sine(hz * t) + 0.35f * std::exp(-t / 0.02f) * Sine(hz * 4 * t));
  }
}

// Fades both ends and scales the peak to `peak`.
void Finish(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
  size_t fade = std::min(s.size() / 4, size_t(kRate * 0.01f));
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
  size_t in = std::min(s.size() / 8, size_t(kRate * 0.001f));
  for (size_t i = 0; i < in; ++i) s[i] *= float(i) / in;
}

// 1: a pair missed, the pictures wake up: a wobbly "uh-oh" falling third.
std::vector<float> Mismatch() {
  auto s = Buffer(0.62f);
  LowPass lp;
  float ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    float note = t < 0.2f ? 76 : 72 - 1.5f * Smooth(0.35f, 0.6f, t);
    float vib = 0.25f * std::sin(2 * kPi * 6 * t) * Smooth(0.2f, 0.35f, t);
    ph += NoteHz(note + vib) / kRate;
    float e = (t < 0.2f ? Env(t, 0.01f, 0.6f) : Env(t - 0.2f, 0.015f, 0.22f)) * (t > 0.17f && t < 0.2f ? 0.3f : 1.0f);
    // A soft reedy tone from a few odd harmonics (no aliasing).
    float v = Sine(ph) + 0.45f * Sine(3 * ph) + 0.22f * Sine(5 * ph) + 0.1f * Sine(7 * ph) + 0.15f * Sine(2 * ph);
    s[i] = lp.Run(v, 2400) * e;
  }
  Finish(s, 0.7f);
  return s;
}

// 2: a card turned: a papery flick and a light wooden tap.
std::vector<float> Turn() {
  auto s = Buffer(0.16f);
  Rng rng(2);
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    float noise = rng.R(-1, 1) * Env(t, 0.004f, 0.03f);
    float flick = f.Band(noise, 1500 + 9000 * t, 0.6f);
    float tap = 0.5f * Env(t - 0.012f, 0.001f, 0.025f) * Sine(880 * t) + 0.2f * Env(t - 0.012f, 0.001f, 0.01f) * Sine(2300 * t);
    s[i] = 0.9f * flick + tap;
  }
  Finish(s, 0.6f);
  return s;
}

// 3: a pair matched: a rising chime arpeggio with a sparkle.
std::vector<float> Match() {
  auto s = Buffer(1.0f);
  const float notes[4] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) Bell(s, 0.06f * k, NoteHz(notes[k]), 0.5f, 0.35f, 2.0f, 1.2f);
  for (int k = 0; k < 4; ++k) Marimba(s, 0.06f * k, NoteHz(notes[k] - 12), 0.35f, 0.18f);
  Rng rng(3);
  for (int k = 0; k < 10; ++k) Bell(s, 0.25f + 0.05f * k, NoteHz(96 + rng.I(0, 7)), 0.08f, 0.08f, 5.0f, 1.0f);
  Finish(s, 0.62f);
  return s;
}

// 4: a creature bumps the character: a soft thump and a falling "boing".
std::vector<float> Bump() {
  auto s = Buffer(0.55f);
  float ph = 0, ph2 = 0;
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    ph += (55 + 140 * std::exp(-t / 0.04f)) / kRate;
    float thump = Env(t, 0.002f, 0.12f) * Sine(ph);
    float f = 520 * std::exp(-t / 0.35f) * (1 + 0.08f * std::sin(2 * kPi * 14 * t));
    ph2 += f / kRate;
    float boing = Env(t - 0.04f, 0.01f, 0.18f) * Tri(ph2);
    s[i] = lp.Run(0.9f * thump + 0.55f * boing, 2500);
  }
  Finish(s, 0.75f);
  return s;
}

// 5: the blaster fires: a quick watery "bloop" with a spritz.
std::vector<float> Fire() {
  auto s = Buffer(0.2f);
  Rng rng(5);
  float ph = 0;
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    float hz = 450 + 1300 * std::exp(-t / 0.035f);
    ph += hz / kRate;
    float bloop = Env(t, 0.002f, 0.06f) * Sine(ph);
    float spritz = f.Band(rng.R(-1, 1), 6000, 0.8f) * Env(t, 0.001f, 0.025f);
    s[i] = bloop + 0.45f * spritz;
  }
  Finish(s, 0.6f);
  return s;
}

// 6: a shot hits a creature: a pop, a splash and a tiny plink.
std::vector<float> Hit() {
  auto s = Buffer(0.3f);
  Rng rng(6);
  float ph = 0;
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    ph += (180 + 620 * std::exp(-t / 0.02f)) / kRate;
    float pop = Env(t, 0.001f, 0.045f) * Sine(ph);
    float splash = f.Band(rng.R(-1, 1), 2500 - 1500 * t, 0.9f) * Env(t, 0.003f, 0.07f);
    s[i] = pop + 0.8f * splash;
  }
  Bell(s, 0.03f, NoteHz(93), 0.18f, 0.06f, 3.0f, 0.8f);
  Finish(s, 0.65f);
  return s;
}

// 95: a spare sparkle swirl.
std::vector<float> Sparkle() {
  auto s = Buffer(0.7f);
  const float notes[6] = {84, 86, 88, 91, 93, 96};
  for (int k = 0; k < 6; ++k) Bell(s, 0.045f * k, NoteHz(notes[k]), 0.3f, 0.2f, 4.0f, 1.0f);
  Finish(s, 0.55f);
  return s;
}

// 96: the logo jingle, also the end-of-game sting: a bright little fanfare
// ending on a warm chord.
std::vector<float> Jingle() {
  auto s = Buffer(1.6f);
  const float melody[4] = {79, 84, 88, 91};
  const float at[4] = {0.0f, 0.12f, 0.24f, 0.36f};
  for (int k = 0; k < 4; ++k) {
    Marimba(s, at[k], NoteHz(melody[k]), 0.45f, k == 3 ? 0.5f : 0.16f);
    Bell(s, at[k], NoteHz(melody[k] + 12), 0.12f, k == 3 ? 0.45f : 0.12f, 2.0f, 1.0f);
  }
  for (float n : {60.0f, 64.0f, 67.0f, 72.0f}) Marimba(s, 0.36f, NoteHz(n), 0.22f, 0.55f);
  Rng rng(96);
  for (int k = 0; k < 8; ++k) Bell(s, 0.4f + 0.06f * k, NoteHz(96 + rng.I(0, 12)), 0.06f, 0.1f, 5.0f, 0.8f);
  // A little room.
  Reverb rv(0.6f, 0.72f);
  std::vector<float> wet(s.size());
  for (size_t i = 0; i < s.size(); ++i) wet[i] = s[i] + 0.25f * rv.Run(0, s[i]);
  Finish(wet, 0.7f);
  return wet;
}

// 98: menu move: a soft wooden tick.
std::vector<float> Tick() {
  auto s = Buffer(0.08f);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    s[i] = Env(t, 0.001f, 0.018f) * (Sine(1250 * t) + 0.3f * Sine(3100 * t));
  }
  Finish(s, 0.5f);
  return s;
}

// 99: menu choice: a bright two-note "ding-ding".
std::vector<float> Choose() {
  auto s = Buffer(0.45f);
  Bell(s, 0.0f, NoteHz(88), 0.5f, 0.12f, 2.0f, 1.0f);
  Bell(s, 0.07f, NoteHz(93), 0.5f, 0.22f, 2.0f, 1.0f);
  Marimba(s, 0.07f, NoteHz(81), 0.3f, 0.15f);
  Finish(s, 0.6f);
  return s;
}

}  // namespace

void MakeEffects(std::vector<Sound>& out) {
  auto add = [&out](const assets::Asset& a, std::vector<float> s) { out.push_back({&a, std::move(s), kRate, 1}); };
  namespace sfx = assets::sfx;
  add(assets::Effect(sfx::kMismatch), Mismatch());
  add(assets::Effect(sfx::kTurn), Turn());
  add(assets::Effect(sfx::kMatch), Match());
  add(assets::Effect(sfx::kBump), Bump());
  add(assets::Effect(sfx::kFire), Fire());
  add(assets::Effect(sfx::kHit), Hit());
  add(assets::Effect(sfx::kSparkle), Sparkle());
  add(assets::Effect(sfx::kJingle), Jingle());
  add(assets::Effect(sfx::kMenuMove), Tick());
  add(assets::Effect(sfx::kMenuChoose), Choose());
}

bool WriteWav(const std::string& path, const Sound& s) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  auto u32 = [fp](uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, fp);
  };
  auto u16 = [fp](uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, fp);
  };
  uint32_t dataBytes = uint32_t(s.samples.size() * 2);
  std::fwrite("RIFF", 1, 4, fp);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, fp);
  u32(16);
  u16(1);  // PCM
  u16(uint16_t(s.channels));
  u32(uint32_t(s.rate));
  u32(uint32_t(s.rate * s.channels * 2));
  u16(uint16_t(s.channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, fp);
  u32(dataBytes);
  for (float v : s.samples) {
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    u16(uint16_t(int16_t(q)));
  }
  bool ok = std::ferror(fp) == 0;
  return std::fclose(fp) == 0 && ok;
}

}  // namespace ag
