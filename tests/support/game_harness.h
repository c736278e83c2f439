// The game on the headless host: a fresh framework, one MyGame, and helpers
// to run it and to read its published draw list.
//
//   GameHarness game;          // framework globals reset, MyGame created and started
//   game.FinishLoading();      // runs the loading screen to its end
//   game.host.TapKey(key::kEnter);
//   game.Update();
//   auto images = game.Published(zema::rec::kImage);
#pragma once

#include <vector>

#include "game/my_game.h"
#include "tests/support/headless_game.h"
#include "zema/globals.h"
#include "zema/tables.h"

// A view of one draw record (20 floats).
struct DrawRecord {
  const float* f;
  int Kind() const { return static_cast<int>(f[zema::rec::kKind]); }
  int Slot() const { return static_cast<int>(f[zema::rec::kSlot]); }
  float X() const { return f[zema::rec::kV1]; }
  float Y() const { return f[zema::rec::kV2]; }
  int Frame() const { return static_cast<int>(f[zema::rec::kV3]); }
  float Alpha() const { return f[zema::style::kAlpha]; }
  float Red() const { return f[zema::style::kRed]; }
  float Green() const { return f[zema::style::kGreen]; }
  float Blue() const { return f[zema::style::kBlue]; }
  float SizeX() const { return f[zema::style::kSizeX]; }
};

// The records of a list, optionally only those of one kind (0: all).
inline std::vector<DrawRecord> RecordsOf(const float* list, int count, int kind = 0) {
  std::vector<DrawRecord> out;
  for (int i = 0; i < count; ++i) {
    DrawRecord r{list + i * zema::rec::kStride};
    if (kind == 0 || r.Kind() == kind) out.push_back(r);
  }
  return out;
}

struct GameHarness {
  HeadlessGame host;
  MyGame* game = nullptr;

  explicit GameHarness(bool start = true) {
    zema::InitGlobals();
    game = host.Create<MyGame>();
    if (start) host.Start();
  }
  // Slots are emptied while the devices that made them still exist.
  ~GameHarness() { zema::InitGlobals(); }
  void Update(int n = 1) { host.Update(n); }
  // Holds a key for one update, then lets it go for one; `times` over.
  void Tap(int code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      host.PressKey(code);
      Update();
      host.ReleaseKey(code);
      Update();
    }
  }
  // Presses the left button at (x, y) for one update, then releases it.
  void Click(float x, float y) {
    host.PressMouse(0, x, y);
    Update();
    host.ReleaseMouse(0, x, y);
    Update();
  }
  // Runs updates until the loading screen has finished (at most 100).
  int FinishLoading() {
    int updates = 0;
    while (zema::ZEMA_Loader > 0 && updates < 100) {
      Update();
      ++updates;
    }
    return updates;
  }
  // The published list (what the next render shows).
  std::vector<DrawRecord> Published(int kind = 0) const { return RecordsOf(zema::ZEMA_Buffer, zema::Bufferup, kind); }
  // The list being recorded in this update.
  std::vector<DrawRecord> Recording(int kind = 0) const { return RecordsOf(zema::ZEMA_Draw, zema::Sprtup, kind); }
};
