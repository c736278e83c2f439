// Small synthesiser of the asset generator: oscillators, envelopes, filters,
// plucked strings and a reverb, shared by the sound effects (sound.cpp) and
// the tune (tune.cpp). Everything is deterministic: noise comes from Rng.
#pragma once

#include <cmath>
#include <vector>

#include "raster.h"  // Rng, kPi

namespace ag::synth {

constexpr int kRate = 44100;  // samples per second of every sound

inline float Sine(float phase) { return std::sin(2 * kPi * phase); }
inline float Tri(float phase) {
  float p = phase - std::floor(phase);
  return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
}
inline float Square(float phase, float duty = 0.5f) {
  float p = phase - std::floor(phase);
  return p < duty ? 1.0f : -1.0f;
}
inline float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Attack-then-exponential-decay envelope.
inline float Env(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// One-pole low-pass filter.
struct LowPass {
  float y = 0;  // last output
  float Run(float x, float cutoffHz) {
    float a = 1.0f - std::exp(-2 * kPi * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};

// State-variable filter (Chamberlin), band-pass and low-pass outputs.
struct Svf {
  float low = 0, band = 0;  // filter state
  float Band(float x, float hz, float q) {
    float f = 2 * std::sin(kPi * std::min(hz, kRate * 0.2f) / kRate);
    low += f * band;
    float high = x - low - q * band;
    band += f * high;
    return band;
  }
};

// Karplus-Strong plucked string.
struct Pluck {
  std::vector<float> line;  // delay line, one period long
  size_t pos = 0;           // read position
  float damp = 0.5f;        // averaging weight, lower = darker
  float gain = 0.996f;      // decay per pass
  Pluck(float hz, Rng& rng, float brightness, float decay) : damp(brightness), gain(decay) {
    size_t n = size_t(std::max(2.0f, kRate / hz));
    line.resize(n);
    float prev = 0;
    for (auto& v : line) {  // a softened noise burst
      float r = rng.R(-1, 1);
      prev = prev + 0.6f * (r - prev);
      v = prev;
    }
  }
  float Next() {
    size_t next = (pos + 1) % line.size();
    float out = line[pos];
    line[pos] = gain * (damp * line[pos] + (1 - damp) * line[next]);
    pos = next;
    return out;
  }
};

// Schroeder reverb: four combs and two all-passes per channel.
struct Reverb {
  struct Comb {
    std::vector<float> buf;  // delay line
    size_t i = 0;            // position
    float fb = 0.8f;         // feedback
    float damp = 0.25f;      // high-frequency damping
    float store = 0;         // filter state
    float Run(float x) {
      float y = buf[i];
      store = y * (1 - damp) + store * damp;
      buf[i] = x + store * fb;
      i = (i + 1) % buf.size();
      return y;
    }
  };
  struct AllPass {
    std::vector<float> buf;  // delay line
    size_t i = 0;            // position
    float Run(float x) {
      float b = buf[i];
      float y = -x + b;
      buf[i] = x + b * 0.5f;
      i = (i + 1) % buf.size();
      return y;
    }
  };
  Comb combs[2][4];  // per channel
  AllPass aps[2][2];
  explicit Reverb(float size = 1.0f, float feedback = 0.8f) {
    const int cl[4] = {1116, 1188, 1277, 1356}, al[2] = {556, 441};
    for (int ch = 0; ch < 2; ++ch) {
      for (int k = 0; k < 4; ++k) {
        combs[ch][k].buf.assign(size_t((cl[k] + ch * 23) * size), 0.0f);
        combs[ch][k].fb = feedback;
      }
      for (int k = 0; k < 2; ++k) aps[ch][k].buf.assign(size_t(al[k] + ch * 23), 0.0f);
    }
  }
  float Run(int ch, float x) {
    float s = 0;
    for (auto& c : combs[ch]) s += c.Run(x);
    s *= 0.25f;
    for (auto& a : aps[ch]) s = a.Run(s);
    return s;
  }
};

}  // namespace ag::synth
