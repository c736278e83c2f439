// The loading screen with the real data folder, driven through the game on
// the headless host: every asset of the game's manifest reaches its image or
// sound slot, with its frame grid, in the update that runs its loading stage
// (not before), and the slots the manifest does not name stay empty.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"        // Sound, held by the sound slots
#include "engine/graphics/graphics.h"  // Image: frames as the graphics module cut them
#include "game/assets.h"
#include "tests/support/game_harness.h"

using namespace zema;

namespace {

bool IsImageSlot(const assets::Asset& a) { return a.kind == assets::Kind::kImage || a.kind == assets::Kind::kFont; }
bool IsSoundSlot(const assets::Asset& a) { return a.kind == assets::Kind::kEffect; }

// Whether the slot of a is filled once the loading screen has run stages
// 1..ran: by a itself or by another entry loading the same slot earlier.
bool SlotDueBy(const assets::Asset& a, int ran) {
  for (const assets::Asset& b : assets::kAssets) {
    bool sameSlot = b.slot == a.slot && ((IsImageSlot(a) && IsImageSlot(b)) || (IsSoundSlot(a) && IsSoundSlot(b)));
    if (sameSlot && b.stage >= 1 && b.stage <= ran) return true;
  }
  return false;
}

bool SlotFilled(const assets::Asset& a) {
  return IsImageSlot(a) ? ZEMA_Img[a.slot] != nullptr : ZEMA_SFX[a.slot] != nullptr;
}

// The slot of a holds its asset: the picture cut into the listed frame grid
// (the framework's per-slot tables and the image itself agree), or a sound.
::testing::AssertionResult HoldsItsAsset(const assets::Asset& a) {
  if (IsSoundSlot(a)) {
    if (!ZEMA_SFX[a.slot]) return ::testing::AssertionFailure() << "sound slot " << a.slot << " is empty";
    return ::testing::AssertionSuccess();
  }
  const Image* img = ZEMA_Img[a.slot].get();
  if (!img) return ::testing::AssertionFailure() << "image slot " << a.slot << " is empty";
  if (ZEMA_ImgD[a.slot] != a.frames)
    return ::testing::AssertionFailure() << "ZEMA_ImgD[" << a.slot << "] is " << ZEMA_ImgD[a.slot] << ", not " << a.frames;
  if (a.kind == assets::Kind::kImage && (ZEMA_ImgW[a.slot] != a.frameW || ZEMA_ImgH[a.slot] != a.frameH))
    return ::testing::AssertionFailure() << "ZEMA_ImgW/H[" << a.slot << "] are " << ZEMA_ImgW[a.slot] << " x "
                                         << ZEMA_ImgH[a.slot] << ", not " << a.frameW << " x " << a.frameH;
  if (img->Frames() != a.frames || img->Width() != a.frameW || img->Height() != a.frameH)
    return ::testing::AssertionFailure() << "image slot " << a.slot << " is cut into " << img->Frames() << " frames of "
                                         << img->Width() << " x " << img->Height();
  return ::testing::AssertionSuccess();
}

TEST(LoadedSlots, EveryAssetReachesItsSlotInTheUpdateOfItsStage) {
  GameHarness h;
  int updates = 0;
  while (ZEMA_Loader > 0 && updates < 100) {
    const int ran = ZEMA_Loader;  // the stage this update runs
    h.Update();
    ++updates;
    for (const assets::Asset& a : assets::kAssets) {
      if (!IsImageSlot(a) && !IsSoundSlot(a)) continue;
      SCOPED_TRACE(std::string(a.name) + " (stage " + std::to_string(a.stage) + ") after stage " + std::to_string(ran));
      if (a.stage == ran) {
        EXPECT_TRUE(HoldsItsAsset(a));
      } else if (!SlotDueBy(a, ran)) {
        EXPECT_FALSE(SlotFilled(a)) << "loaded before its stage";
      }
    }
  }
  EXPECT_EQ(ZEMA_Loader, 0) << "loading did not finish";
  EXPECT_EQ(updates, MyGame::kLastLoadingStage + 1);

  // When loading is done every listed slot still holds its asset, the text
  // font is current, and nothing else was loaded.
  bool imageListed[kImageSlots] = {}, soundListed[kSoundSlots] = {};
  for (const assets::Asset& a : assets::kAssets) {
    if (!IsImageSlot(a) && !IsSoundSlot(a)) continue;
    (IsImageSlot(a) ? imageListed : soundListed)[a.slot] = true;
    // A slot loaded twice keeps the later load.
    bool laterLoadOfSlot = false;
    for (const assets::Asset& b : assets::kAssets)
      laterLoadOfSlot |= &b > &a && b.slot == a.slot && IsImageSlot(b) == IsImageSlot(a) && IsSoundSlot(b) == IsSoundSlot(a);
    if (!laterLoadOfSlot) {
      EXPECT_TRUE(HoldsItsAsset(a)) << a.name;
    }
    if (a.kind == assets::Kind::kFont) {
      EXPECT_EQ(ZEMA_Font, a.slot);
    }
  }
  for (int s = 0; s < kImageSlots; ++s) {
    if (!imageListed[s]) {
      EXPECT_EQ(ZEMA_Img[s], nullptr) << "image slot " << s;
    }
  }
  for (int s = 0; s < kSoundSlots; ++s) {
    if (!soundListed[s]) {
      EXPECT_EQ(ZEMA_SFX[s], nullptr) << "sound slot " << s;
    }
  }
}

}  // namespace
