// Field names of the framework's flat tables. One namespace per table, one
// constant per field, so nobody counts indices.
#pragma once

namespace zema {

// ZEMA_DrawStyle: the current drawing style.
namespace style {
inline constexpr int kAlpha = 0;         // opacity 0..1
inline constexpr int kRed = 1;           // colour 0..255
inline constexpr int kGreen = 2;
inline constexpr int kBlue = 3;
inline constexpr int kSizeX = 4;         // scale of images and text
inline constexpr int kSizeY = 5;
inline constexpr int kRotation = 6;      // degrees
inline constexpr int kSkewX = 7;         // shear factors of the replay matrix
inline constexpr int kSkewY = 8;
inline constexpr int kBgRed = 11;        // background colour shown (faded every update)
inline constexpr int kBgGreen = 12;
inline constexpr int kBgBlue = 13;
inline constexpr int kBgAlpha = 14;      // background opacity 0..1
inline constexpr int kBgTargetRed = 15;  // background colour being faded to
inline constexpr int kBgTargetGreen = 16;
inline constexpr int kBgTargetBlue = 17;
}  // namespace style

// Draw records of ZEMA_Draw / ZEMA_Buffer: style fields 0..8 copied, then these.
namespace rec {
inline constexpr int kStride = 20;
inline constexpr int kStyleFields = 9;  // fields 0..8 are the style at recording time
inline constexpr int kKind = 9;
inline constexpr int kSlot = 10;        // image slot (kind image)
inline constexpr int kV1 = 11;          // kind-specific values from here on
inline constexpr int kV2 = 12;
inline constexpr int kV3 = 13;
inline constexpr int kV4 = 14;
inline constexpr int kV5 = 15;
inline constexpr int kV6 = 16;
inline constexpr int kMaxIndex = 5000;  // records are taken while Sprtup <= this: 5001 at most
inline constexpr int kPublishAbove = 15;  // Buffer publishes only lists longer than this

// Kinds.
inline constexpr int kImage = 1;     // slot, x, y (frame centre), frame
inline constexpr int kRect = 2;      // left, top, width, height
inline constexpr int kTriangle = 4;  // three points
inline constexpr int kLine = 5;      // start, end
inline constexpr int kSkew = 101;    // from here on the replay matrix has the recorded shear
}  // namespace rec

// ZEMA_Data: measured rates.
namespace data {
inline constexpr int kUpdateRate = 1;     // updates in the last second
inline constexpr int kRenderRate = 2;     // renders in the last second
inline constexpr int kRecords = 3;        // records replayed by the last render
inline constexpr int kUpdateWindow = 6;   // clock (ms) at the start of the update-rate window
inline constexpr int kRenderWindow = 7;   // clock (ms) at the start of the render-rate window
inline constexpr int kUpdateCount = 8;    // updates so far in the window
inline constexpr int kRenderCount = 9;    // renders so far in the window
}  // namespace data

// ZEMA_Touch: ten touches of stride 10, then the primary pointer.
namespace touch {
inline constexpr int kStride = 10;
inline constexpr int kCount = 10;
inline constexpr int kDown = 0;     // 1 while down
inline constexpr int kX = 1;        // virtual units, kept from the last time down
inline constexpr int kY = 2;
inline constexpr int kPointerDown = 100;
inline constexpr int kPointerX = 101;
inline constexpr int kPointerY = 102;
}  // namespace touch

// ZEMA_Control: record 0 keyboard, records 1..4 joysticks 0..3 (record 1 is
// the keyboard and joystick 0 combined when controls are mixed).
namespace ctl {
inline constexpr int kStride = 100;
inline constexpr int kRecords = 5;
inline constexpr int kUp = 0;
inline constexpr int kLeft = 3;
inline constexpr int kRight = 5;
inline constexpr int kDown = 8;
inline constexpr int kAction = 10;   // button 1: select, turn a card, fire
inline constexpr int kButton2 = 11;  // menus: back / select
inline constexpr int kButton3 = 12;
inline constexpr int kButton4 = 13;
inline constexpr int kButton5 = 14;
inline constexpr int kButton6 = 15;
inline constexpr int kPause = 20;    // pause / escape
inline constexpr int kStickX = 21;   // left analogue, -1..1, persists between updates
inline constexpr int kStickY = 22;
inline constexpr int kRightX = 31;   // right stick, raw, or 0
inline constexpr int kRightY = 32;
inline constexpr int kPauseAlias = 99;  // PlayKey reads control 20 for it
}  // namespace ctl

// ZEMA_Set: settings entries.
namespace set {
inline constexpr int kMusicVolume = 0;    // 0..10
inline constexpr int kEffectVolume = 1;   // 0..10
inline constexpr int kGamesPlayed = 5;    // finished games, counted when a game is recorded
inline constexpr int kInvertLeftY = 11;   // 1 inverts the left stick's y
inline constexpr int kInvertRightY = 12;  // 1 inverts the right stick's y
inline constexpr int kOverscan = 21;
inline constexpr int kDebugMode = 22;
inline constexpr int kScreenshotMode = 23;
inline constexpr int kFontLoaded = 100;   // set by the loading screen
inline constexpr int kAddressable = 250;  // SetSet reaches entries 0..249
inline constexpr int kNoValue = -3717;    // SetSet: read only
}  // namespace set

// part: the particle ring.
namespace particle {
inline constexpr int kStride = 10;
inline constexpr int kCount = 250;
inline constexpr int kKind = 0;      // 0 free
inline constexpr int kX = 1;
inline constexpr int kY = 2;
inline constexpr int kVelX = 3;      // per update
inline constexpr int kVelY = 4;
inline constexpr int kRotation = 5;  // degrees
inline constexpr int kSpin = 6;      // degrees per update
inline constexpr int kLife = 7;      // 1 down to 0; also the alpha
inline constexpr int kExtra = 8;     // kind 3: floor y; kind 10: the number shown
inline constexpr int kColour = 9;    // colour index

// Kinds.
inline constexpr int kSmoke = 1;
inline constexpr int kFalling = 2;
inline constexpr int kBouncing = 3;
inline constexpr int kStraight = 4;
inline constexpr int kSlowing = 5;
inline constexpr int kNumber = 10;
inline constexpr int kSlowSmoke = 11;
}  // namespace particle

// astar: background stars.
namespace star {
inline constexpr int kStride = 10;
inline constexpr int kCount = 251;
inline constexpr int kFrame = 0;
inline constexpr int kX = 1;
inline constexpr int kY = 2;
inline constexpr int kScale = 3;
inline constexpr int kRotation = 5;
inline constexpr int kSpin = 6;
}  // namespace star

// ZEMA_MenuPos entries the shell and the menus share.
namespace menupos {
inline constexpr int kSelected = 0;
inline constexpr int kEntry2 = 2;
inline constexpr int kRightEdge = 5;
inline constexpr int kSlideIn = 10;  // the main menu's slide-in counter
inline constexpr int kSlideInStart = -64;
inline constexpr int kPauseReady = 40;
}  // namespace menupos

// Image slots used across the program.
namespace slot {
inline constexpr int kSprites = 1;      // character, cards, faces 0..11
inline constexpr int kSprites2 = 2;     // faces 12..16, the shot
inline constexpr int kBadges = 67;
inline constexpr int kMenu = 68;        // menu artwork and the playfield
inline constexpr int kLogo = 69;        // the title logo
inline constexpr int kPartShapeFull = 70;
inline constexpr int kPartShape = 71;
inline constexpr int kPartSmoke = 72;
inline constexpr int kPartCluster = 73;
inline constexpr int kPartStars = 74;
inline constexpr int kOptions = 81;
inline constexpr int kScoreboard = 82;
inline constexpr int kIcons = 90;
inline constexpr int kCircle = 91;
inline constexpr int kLoadingTiles = 95;  // the framework emblem in 32 x 32 tiles
inline constexpr int kLoadingLogo = 96;   // the same emblem whole
inline constexpr int kFont = 99;
inline constexpr int kFirstCommon = 70;   // slots from here load from "common/"
inline constexpr int kDrawable = 100;     // drawing accepts slots 1..99
}  // namespace slot

}  // namespace zema
