// The in-game tune "garden": 32 bars at 128 beats a minute (exactly one
// minute) in C major — flute, glockenspiel and marimba melodies over a
// ukulele off-beat strum, a round bass, a soft pad and light percussion —
// rendered as a seamless loop (note tails and the reverb wrap around from the
// end into the start) and encoded as Ogg Vorbis with a fixed serial number.
// Called by main.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <vorbis/vorbisenc.h>  // the Vorbis encoder (libvorbis-dev)

#include "assets.h"
#include "synth.h"

namespace ag {
namespace {

using namespace synth;

constexpr float kBpm = 128.0f;
constexpr int kBars = 32;
// At 128 beats a minute a beat lasts 60/128 s, and an eighth is half of that: 30/128 = 0.234375 s.
constexpr float kEighth = 30.0f / kBpm;                        // seconds per eighth note
// 32 bars × 8 eighths × 0.234375 s is exactly 60 s, so the loop holds 60 × kRate frames. Every Bus
// buffer and the output pass use this length.
constexpr size_t kLen = size_t(kBars * 8 * kEighth * kRate + 0.5f);  // loop length in frames
// A fixed serial keeps the stream's serial number the same on every encode.
constexpr int kOggSerial = 0x51424b31;                         // fixed stream serial number

// Every instrument writes into this mix. The send channel is summed in mono and reaches the output
// only through the reverb in MakeTune.
struct Bus {
  std::vector<float> l, r, send;  // dry left, dry right, reverb send (mono)
  Bus() : l(kLen, 0.0f), r(kLen, 0.0f), send(kLen, 0.0f) {}
  // Adds one sample at frame i (wrapping round the loop), panned -1..1.
  void Add(size_t i, float v, float pan, float wet) {
    // Wrapping puts note tails that run past the loop end back at the start, so the seam carries
    // them.
    i %= kLen;
    // Constant-power pan. Pan −1 gives a = 0 (all left), 0 gives π/4 (0.707 to each side), and 1
    // gives π/2 (all right).
    float a = (pan + 1) * 0.25f * kPi;
    l[i] += v * std::cos(a);
    r[i] += v * std::sin(a);
    // wet scales how much of the same sample feeds the reverb, whatever the pan.
    send[i] += v * wet;
  }
};

// Converts a position in eighths to a frame index, rounded to nearest. For example, 8 eighths is
// 1.875 s × kRate.
size_t At(float eighths) { return size_t(eighths * kEighth * kRate + 0.5f); }

// Letter, optional # or b, then the octave, with C4 = 60. "Bb3" gives 11 − 1 + 12 × 4 = 58 and
// "A5" gives 9 + 72 = 81. The first character must be A–G.
int Midi(const std::string& n) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  int v = base[n[0] - 'A'];
  size_t k = 1;
  if (n[k] == '#') ++v, ++k;
  else if (n[k] == 'b') --v, ++k;
  // Octave −1 starts at 0, hence the +1.
  return v + 12 * (std::stoi(n.substr(k)) + 1);
}

// Parses "E5:2 G5:2 r:2 ..." (durations in eighths) into notes at eighth offsets.
struct Note {
  float at;   // start in eighths from the loop start
  float len;  // length in eighths
  int midi;   // pitch
};
// Each token is name:length with lengths in eighths. "|" bar marks are skipped and "r" rests only
// move the position on, so "E5:2 r:2 G5:1" from 0 gives E5 at 0 and G5 at 4.
std::vector<Note> Parse(const std::string& text, float startEighth) {
  std::vector<Note> out;
  std::istringstream in(text);
  std::string tok;
  float pos = startEighth;
  while (in >> tok) {
    if (tok == "|") continue;
    size_t c = tok.find(':');
    float len = std::stof(tok.substr(c + 1));
    std::string name = tok.substr(0, c);
    if (name != "r") out.push_back({pos, len, Midi(name)});
    pos += len;
  }
  return out;
}

// ---------------------------------------------------------------- instruments
void Flute(Bus& b, const Note& n, float vel, float pan) {
  // s is the start frame and len the held length in frames. The loop runs rel (80 ms) past len for
  // the release.
  size_t s = At(n.at), len = At(n.len);
  float hz = NoteHz(float(n.midi)), ph = 0;
  float rel = 0.08f;
  LowPass lp;
  // Seeding from pitch and start frame gives each note its own breath noise, which repeats on
  // every render.
  Rng rng(uint64_t(n.midi) * 131 + s);
  for (size_t i = 0; i < len + size_t(rel * kRate); ++i) {
    float t = float(i) / kRate, dur = float(len) / kRate;
    // A 30 ms linear attack, then a sag from 1 to 0.85 between 0.05 s and 0.35 s while held. After
    // the note ends comes an exponential release from 0.85 with time constant rel/3, about 27 ms.
    float e = std::min(1.0f, t / 0.03f) * (t < dur ? 1.0f - 0.15f * Clamp01((t - 0.05f) / 0.3f) : 0.85f * std::exp(-(t - dur) / (rel / 3)));
    // Vibrato of up to 0.12 semitone at 5.5 Hz, scaled in by Smooth over 0.12–0.3 s.
    float vib = 0.12f * Smooth(0.12f, 0.3f, t) * std::sin(2 * kPi * 5.5f * t);
    // Phase is accumulated per sample in cycles, so the pitch can wobble without jumps. 2^(vib/12)
    // turns semitones into a frequency ratio.
    ph += hz * std::pow(2.0f, vib / 12.0f) / kRate;
    float v = Sine(ph) + 0.22f * Sine(2 * ph) + 0.07f * Sine(3 * ph);
    v += 0.05f * lp.Run(rng.R(-1, 1), 3000);
    b.Add(s + i, vel * e * v, pan, 0.35f);
  }
}

void Glock(Bus& b, const Note& n, float vel, float pan) {
  size_t s = At(n.at);
  // The glockenspiel sounds an octave above the written note.
  float hz = NoteHz(float(n.midi + 12));
  for (size_t i = 0; i < size_t(0.9f * kRate); ++i) {
    float t = float(i) / kRate, e = Env(t, 0.002f, 0.28f);
    // The modulation depth follows the envelope e, so each strike starts brighter than it ends.
    // The 2.76× partial lies between harmonics.
    float v = std::sin(2 * kPi * hz * t + 1.1f * e * Sine(hz * 3.5f * t)) + 0.25f * e * Sine(hz * 2.76f * t);
    b.Add(s + i, vel * e * v, pan, 0.45f);
  }
}

void Marimba(Bus& b, const Note& n, float vel, float pan) {
  size_t s = At(n.at);
  float hz = NoteHz(float(n.midi));
  for (size_t i = 0; i < size_t(0.7f * kRate); ++i) {
    float t = float(i) / kRate, e = Env(t, 0.003f, 0.16f);
    // A fundamental plus 4× and 10× partials that die away with 15 ms and 50 ms time constants.
    float v = Sine(hz * t) + 0.4f * std::exp(-t / 0.015f) * Sine(hz * 4 * t) + 0.15f * std::exp(-t / 0.05f) * Sine(hz * 10 * t);
    b.Add(s + i, vel * e * v, pan, 0.3f);
  }
}

// One Pluck voice per chord tone, each started 9 ms after the previous one in the order of the
// tones vector.
void Uke(Bus& b, float at, const std::vector<int>& chord, float vel, uint64_t seed) {
  Rng rng(seed);
  for (size_t k = 0; k < chord.size(); ++k) {
    // All strings of one strum draw on the same Rng, so a given seed renders the same strum every
    // time.
    Pluck p(NoteHz(float(chord[k])), rng, 0.45f, 0.996f);
    size_t s = At(at) + size_t(0.009f * kRate * k);
    // Each string rings for 1.1 eighths, then is damped with a 300-sample time constant over 1500
    // more samples.
    size_t len = size_t(1.1f * kEighth * kRate);
    for (size_t i = 0; i < len + 1500; ++i) {
      float mute = i < len ? 1.0f : std::exp(-float(i - len) / 300.0f);
      // Strings are panned from −0.35 upward in 0.2 steps, so four tones sit at −0.35, −0.15, 0.05
      // and 0.25.
      b.Add(s + i, vel * mute * p.Next(), -0.35f + 0.2f * float(k), 0.25f);
    }
  }
}

void Bass(Bus& b, float at, float lenE, int midi, float vel) {
  size_t s = At(at), len = At(lenE);
  float hz = NoteHz(float(midi));
  LowPass lp;
  for (size_t i = 0; i < len + 1200; ++i) {
    float t = float(i) / kRate;
    // A 6 ms attack, then a decay from 1 toward 0.65 with a 0.12 s time constant.
    float e = std::min(1.0f, t / 0.006f) * (0.65f + 0.35f * std::exp(-t / 0.12f));
    // After len, a release with a 250-sample time constant over the 1200 extra samples.
    if (i >= len) e *= std::exp(-float(i - len) / 250.0f);
    float v = Sine(hz * t) + 0.35f * Tri(hz * t) + 0.15f * Sine(2 * hz * t);
    // Centred, with a reverb send of only 0.05.
    b.Add(s + i, vel * e * lp.Run(v, 900), 0.0f, 0.05f);
  }
}

void Pad(Bus& b, float at, float lenE, const std::vector<int>& chord, float vel) {
  size_t s = At(at), len = At(lenE);
  LowPass lp[2];
  for (size_t i = 0; i < len + size_t(0.4f * kRate); ++i) {
    float t = float(i) / kRate, dur = float(len) / kRate;
    float e = Smooth(0, 0.35f, t) * (t < dur ? 1.0f : std::exp(-(t - dur) / 0.15f));
    float l = 0, r = 0;
    for (size_t k = 0; k < chord.size(); ++k) {
      float hz = NoteHz(float(chord[k]));
      // Two copies per tone, detuned by +0.3% and −0.3%, one per side, so they beat against each
      // other across the stereo field.
      float p1 = hz * 1.003f * t, p2 = hz * 0.997f * t;
      // p − floor(p) is a rising sawtooth from 0 to 1, mapped here to −1..1.
      l += 2 * (p1 - std::floor(p1)) - 1;
      r += 2 * (p2 - std::floor(p2)) - 1;
    }
    // Each side has its own filter so their states stay apart. The 1100 cutoff softens the saw
    // edges.
    l = lp[0].Run(l, 1100) * e * vel;
    r = lp[1].Run(r, 1100) * e * vel;
    // The two sides go to −0.9 and 0.9 rather than fully left and right.
    b.Add(s + i, l, -0.9f, 0.3f);
    b.Add(s + i, r, 0.9f, 0.3f);
  }
}

void Kick(Bus& b, float at, float vel) {
  size_t s = At(at);
  float ph = 0;
  for (size_t i = 0; i < size_t(0.25f * kRate); ++i) {
    float t = float(i) / kRate;
    // The frequency falls from 158 Hz toward 48 Hz with a 30 ms time constant. Accumulating the
    // phase keeps the sweep continuous.
    ph += (48 + 110 * std::exp(-t / 0.03f)) / kRate;
    b.Add(s + i, vel * Env(t, 0.002f, 0.09f) * Sine(ph), 0, 0.02f);
  }
}

void Snap(Bus& b, float at, float vel, uint64_t seed) {
  size_t s = At(at);
  Rng rng(seed);
  Svf f;
  for (size_t i = 0; i < size_t(0.2f * kRate); ++i) {
    float t = float(i) / kRate;
    // A second, softer burst 12 ms after the first.
    float e = Env(t, 0.001f, 0.035f) + 0.6f * Env(t - 0.012f, 0.001f, 0.03f);
    b.Add(s + i, vel * e * f.Band(rng.R(-1, 1), 1700, 0.7f), 0.15f, 0.4f);
  }
}

void Shaker(Bus& b, float at, float vel, uint64_t seed) {
  size_t s = At(at);
  Rng rng(seed);
  LowPass lp;
  for (size_t i = 0; i < size_t(0.09f * kRate); ++i) {
    float t = float(i) / kRate;
    float x = rng.R(-1, 1);
    // Input minus its low-passed copy keeps only what the 5000 low-pass removes, so the noise is
    // high-passed.
    float hp = x - lp.Run(x, 5000);
    b.Add(s + i, vel * Env(t, 0.006f, 0.022f) * hp, 0.45f, 0.1f);
  }
}

// ---------------------------------------------------------------- the score
struct Chord {
  int root;  // bass note (MIDI, octave 2)
  std::vector<int> tones;  // strum voicing (octave 4)
};
// Any name not listed, a misspelt one included, falls through to Dm.
Chord Ch(const std::string& name) {
  if (name == "C") return {36, {60, 64, 67, 72}};
  if (name == "Am") return {45, {57, 60, 64, 69}};
  if (name == "F") return {41, {60, 65, 69, 72}};
  if (name == "G") return {43, {59, 62, 67, 71}};
  if (name == "G7") return {43, {59, 62, 65, 67}};
  if (name == "Em") return {40, {59, 64, 67, 71}};
  return {38, {57, 62, 65, 69}};  // Dm
}

}  // namespace

Sound MakeTune() {
  Bus bus;
  // Chords per half bar (64 halves).
  const char* bars[kBars] = {"C C", "Am Am", "F F", "G G", "C C", "Am Am", "F G", "C C",
                             "F F", "G G", "Em Em", "Am Am", "F F", "G G", "C C", "C G7",
                             "C C", "Am Am", "F F", "G G", "C C", "Am Am", "F G", "C C",
                             "Dm Dm", "G G", "C C", "Am Am", "Dm Dm", "G G", "F F", "G7 G7"};
  const std::string melodyA =
      "E5:2 G5:2 C6:2 G5:2 | A5:3 G5:1 E5:2 C5:2 | F5:2 A5:2 C6:2 A5:1 G5:1 | G5:3 F5:1 E5:2 D5:2 | "
      "E5:2 G5:2 C6:2 E6:2 | D6:2 C6:2 A5:3 G5:1 | A5:2 F5:2 G5:2 B5:2 | C6:6 r:2";
  const std::string melodyB =
      "A5:1 C6:1 A5:1 F5:1 A5:2 C6:2 | B5:1 D6:1 B5:1 G5:1 B5:2 D6:2 | G5:1 B5:1 E6:2 D6:2 B5:2 | C6:2 A5:2 E5:4 | "
      "F5:2 A5:2 C6:2 F6:2 | E6:2 D6:2 B5:2 G5:2 | C6:2 E6:2 G6:2 E6:2 | D6:2 C6:2 B5:2 G5:2";
  const std::string melodyA2 =
      "E5:2 G5:2 C6:2 G5:2 | A5:3 G5:1 E5:2 C5:2 | F5:2 A5:2 C6:2 A5:1 G5:1 | G5:3 F5:1 E5:2 D5:2 | "
      "E5:1 F5:1 G5:2 C6:2 D6:2 | E6:2 D6:1 C6:1 A5:2 C6:2 | A5:2 C6:2 B5:2 D6:2 | C6:4 G5:2 E5:2";
  const std::string melodyC =
      "F5:1 A5:1 D6:1 A5:1 F5:1 A5:1 D6:2 | G5:1 B5:1 D6:1 B5:1 G5:1 B5:1 D6:2 | E5:1 G5:1 C6:1 G5:1 E6:2 C6:2 | "
      "A5:1 C6:1 E6:1 C6:1 A5:4 | D6:2 F6:2 E6:2 D6:2 | B5:2 D6:2 G6:4 | A5:2 C6:2 F6:2 E6:2 | D6:2 B5:2 G5:2 F5:1 D5:1";
  // Each melody spans 64 eighths (eight bars). melodyA starts at bar 0, melodyB at eighth 64 (bar
  // 8), melodyA2 at 128 (bar 16) and melodyC at 192 (bar 24).
  for (const Note& n : Parse(melodyA, 0)) Flute(bus, n, 0.30f, 0.1f);
  for (const Note& n : Parse(melodyB, 64)) Glock(bus, n, 0.22f, 0.25f);
  // The glockenspiel line is doubled by a quiet flute an octave lower.
  for (const Note& n : Parse(melodyB, 64)) Flute(bus, {n.at, n.len, n.midi - 12}, 0.10f, -0.2f);
  for (const Note& n : Parse(melodyA2, 128)) Flute(bus, n, 0.30f, 0.1f);
  for (const Note& n : Parse(melodyA2, 128)) Glock(bus, n, 0.08f, 0.3f);
  for (const Note& n : Parse(melodyC, 192)) Marimba(bus, n, 0.34f, 0.15f);
  for (const Note& n : Parse(melodyC, 192)) Flute(bus, n, 0.12f, -0.1f);

  for (int bar = 0; bar < kBars; ++bar) {
    // Each bar string names two half-bar chords separated by a space.
    std::istringstream in(bars[bar]);
    std::string h0, h1;
    in >> h0 >> h1;
    float b0 = bar * 8.0f;
    // A bar is split when its halves differ, as in "F G".
    bool split = h0 != h1;
    Chord c0 = Ch(h0), c1 = Ch(h1);
    // Bass: root, fifth, octave bounce.
    if (!split) {
      // Unsplit pattern: root on eighths 0–2, fifth on 2, octave on 3, root on 4–6, fifth on 6–8.
      // For C that is 36, 43, 48, 36, 43.
      Bass(bus, b0, 2, c0.root, 0.42f);
      Bass(bus, b0 + 2, 1, c0.root + 7, 0.3f);
      Bass(bus, b0 + 3, 1, c0.root + 12, 0.28f);
      Bass(bus, b0 + 4, 2, c0.root, 0.38f);
      Bass(bus, b0 + 6, 2, c0.root + 7, 0.3f);
    } else {
      // For "F G": F root 41 then fifth 48, then G root 43 then fifth 50, each two eighths long.
      Bass(bus, b0, 2, c0.root, 0.42f);
      Bass(bus, b0 + 2, 2, c0.root + 7, 0.3f);
      Bass(bus, b0 + 4, 2, c1.root, 0.4f);
      Bass(bus, b0 + 6, 2, c1.root + 7, 0.3f);
    }
    // Off-beat ukulele strums.
    for (int k = 0; k < 4; ++k) Uke(bus, b0 + 2 * k + 1, (k < 2 ? c0 : c1).tones, 0.11f, uint64_t(bar * 8 + k + 1));
    // Pad under the second half of the tune.
    bool padded = (bar >= 8 && bar < 16) || bar >= 24;
    // The pad plays in bars 8–15 and 24–31.
    if (padded) {
      Pad(bus, b0, 4, c0.tones, 0.035f);
      Pad(bus, b0 + 4, 4, c1.tones, 0.035f);
    }
    // Percussion: kick on 1 and 3, snap on 2 and 4, shaker on every eighth.
    bool light = bar >= 8 && bar < 16;
    Kick(bus, b0, 0.5f);
    // In the light bars 8–15 the kick on beat 3 is dropped.
    if (!light) Kick(bus, b0 + 4, 0.45f);
    // The last bar of each eight-bar phrase adds a soft kick on its final eighth.
    if (bar % 8 == 7) Kick(bus, b0 + 7, 0.3f);
    // Seeds differ per bar and per hit, so no two snaps share noise, yet every render repeats
    // exactly.
    Snap(bus, b0 + 2, 0.22f, uint64_t(1000 + bar * 2));
    Snap(bus, b0 + 6, 0.22f, uint64_t(1001 + bar * 2));
    // Off-beat eighths (odd k) get 0.09 and on-beats 0.05.
    for (int k = 0; k < 8; ++k) Shaker(bus, b0 + k, k % 2 ? 0.09f : 0.05f, uint64_t(5000 + bar * 8 + k));
  }

  // Reverb over two passes of the loop; the second pass already holds the
  // tail of the end, so the loop joins seamlessly.
  Reverb rv(1.0f, 0.78f);
  Sound s{&assets::Tune("garden"), {}};
  s.channels = 2;
  s.rate = kRate;
  s.samples.resize(kLen * 2);
  // The first pass over the loop only runs the reverb. The second pass writes output, so its start
  // already carries the reverb tail from the loop's end.
  for (size_t i = 0; i < 2 * kLen; ++i) {
    size_t j = i % kLen;
    // Both reverb channels get the same mono send. They run on every frame of both passes, so
    // their state carries on without a break.
    float wl = rv.Run(0, bus.send[j]), wr = rv.Run(1, bus.send[j]);
    if (i >= kLen) {
      s.samples[j * 2] = bus.l[j] + 0.22f * wl;
      s.samples[j * 2 + 1] = bus.r[j] + 0.22f * wr;
    }
  }
  // Scales so the loudest sample reaches 0.86. An all-zero buffer is left as it is, avoiding a
  // division by zero.
  float peak = 0;
  for (float v : s.samples) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : s.samples) v *= 0.86f / peak;
  return s;
}

// Encodes s as VBR Ogg Vorbis into path. It returns false if the file won't open, the encoder
// rejects the channel count or rate, a write comes up short, or closing fails.
bool WriteOgg(const std::string& path, const Sound& s) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // In libvorbis, 0.3 is a VBR quality on its −0.1 to 1 scale.
  if (vorbis_encode_init_vbr(&vi, s.channels, s.rate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    std::fclose(fp);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Garden");
  vorbis_comment_add_tag(&vc, "ALBUM", "Quelbrook");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kOggSerial);
  ogg_packet hdr, comm, code;
  // The three Vorbis header packets must come before any audio. Flushing them at once puts them on
  // pages of their own.
  vorbis_analysis_headerout(&vd, &vc, &hdr, &comm, &code);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  bool ok = true;
  auto writePage = [&] {
    // Once a short write happens, ok stays false; later pages are still written.
    ok &= std::fwrite(og.header, 1, size_t(og.header_len), fp) == size_t(og.header_len);
    ok &= std::fwrite(og.body, 1, size_t(og.body_len), fp) == size_t(og.body_len);
  };
  while (ogg_stream_flush(&os, &og)) writePage();
  // Samples are interleaved, so frames counts per channel.
  size_t frames = s.samples.size() / size_t(s.channels), pos = 0;
  bool eos = false;
  while (!eos) {
    // Feeds at most 4096 frames per round. Once all are fed, n is 0.
    size_t n = std::min<size_t>(4096, frames - pos);
    if (n == 0) {
      // Writing zero frames tells the encoder the input has ended, so it emits its last packets
      // and marks the final page end-of-stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      // De-interleaves into the per-channel buffers the encoder hands out.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < s.channels; ++c) buf[c][i] = s.samples[(pos + i) * size_t(s.channels) + size_t(c)];
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    // Drains every block the encoder has ready. Each is analysed and passed through bitrate
    // management, and the resulting packets are packed into Ogg pages.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // pageout returns only complete pages. Partial data waits for later packets or the final
        // flush.
        while (ogg_stream_pageout(&os, &og)) {
          writePage();
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {  // the encoder has nothing more to give
      while (ogg_stream_flush(&os, &og)) writePage();
      eos = true;
    }
  }
  // Cleared in the reverse order of initialisation.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // fclose runs whether or not a write failed, so the file is closed either way.
  return std::fclose(fp) == 0 && ok;
}

}  // namespace ag
