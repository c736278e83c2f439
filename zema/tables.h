// Field names of the framework's flat tables. One namespace per table, one
// constant per field, so nobody counts indices; a tiny accessor per table
// whose records are read by number (board cell, player, object slot, score
// entries); the game modes and overlays the shell dispatches on. Read by the
// framework and the game on the main thread.
//
// [SECTION] Drawing: style, draw records, rates, touches
// [SECTION] Controls, locks and settings
// [SECTION] Particles and stars
// [SECTION] Game tables: board cells, players, objects, difficulty
// [SECTION] Score tables and end reasons
// [SECTION] Menus: ZEMA_MenuPos entries and the pause toy
// [SECTION] Modes and overlays
// [SECTION] Image slots
#pragma once

#include "zema/globals.h"  // the tables the accessors read and the sizes checked here

namespace zema {

// [SECTION] Drawing: style, draw records, rates, touches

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
inline constexpr int kMaxRecords = kMaxIndex + 1;
inline constexpr int kMaxReplayed = 4999;  // the render replays at most this many (the last of a full list are lost)
inline constexpr int kPublishAbove = 15;  // Buffer publishes only lists longer than this

// Kinds.
inline constexpr int kImage = 1;     // slot, x, y (frame centre), frame
inline constexpr int kRect = 2;      // left, top, width, height
inline constexpr int kTriangle = 4;  // three points
inline constexpr int kLine = 5;      // start, end
inline constexpr int kSkew = 101;    // from here on the replay matrix has the recorded shear
}  // namespace rec
static_assert(rec::kStride * rec::kMaxRecords <= kDrawListSize, "a full draw list overruns ZEMA_Draw");
static_assert(rec::kMaxReplayed <= rec::kMaxRecords && rec::kPublishAbove < rec::kMaxReplayed);
static_assert(rec::kV6 < rec::kStride, "a draw record's values run into the next record");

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
static_assert(touch::kCount * touch::kStride <= touch::kPointerDown && touch::kPointerY < kTouchSize);

// [SECTION] Controls, locks and settings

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
static_assert(ctl::kRecords * ctl::kStride == kControlSize);

// kdis / mdis: one entry per use of a control (controls.h shows the
// press-act-release cycle). kdis unless marked mdis.
namespace lock {
inline constexpr int kMenu = 0;               // main menu and difficulty list: every choice
inline constexpr int kAction = 1;             // card play: turn a card, fire; the pause menu's buttons
inline constexpr int kMenuPointer = 9;        // main menu: cleared on every frame with no pointer down
inline constexpr int kPause = 20;             // the in-game pause toggle
inline constexpr int kOptionsActivate = 30;   // options: buttons 1 and 2 on a row
inline constexpr int kOptionsLeftRight = 31;  // options: stepping a value
inline constexpr int kOptionsUpDown = 32;     // options: moving the selection
inline constexpr int kOptionsRowPointer = 33; // options: pointer on a row or a switch
inline constexpr int kOptionsPointer = 34;    // options: pointer; kDragging or kSliding while held
inline constexpr int kOptionsLeave = 38;      // options: buttons 3 and pause leave the screen
inline constexpr int kCreditsLeave = 38;      // credits: a button or a pointer press leaves the screen
inline constexpr int kNameRepeat = 1;         // name entry: frames until a held up or down steps again
inline constexpr int kNameRepeatDelay = 2;    // name entry: the next repeat's wait, 30, 15, then 2
inline constexpr int kOptionsFlung = 47;      // options: 1 = the list was flung, the selection may scroll away
inline constexpr int kDragging = -1;          // value of kOptionsPointer while the list is dragged
inline constexpr int kSliding = -2;           // value of kOptionsPointer while a slider is touched
inline constexpr int kPointerPress = 0;       // mdis: a pointer press; the frame update clears it with no pointer down
}  // namespace lock
static_assert(lock::kOptionsFlung < kLockSize);

// ZEMA_Set: settings entries.
namespace set {
inline constexpr int kMusicVolume = 0;    // 0..10
inline constexpr int kEffectVolume = 1;   // 0..10
inline constexpr int kGamesPlayed = 5;    // finished games, counted when a game is recorded
inline constexpr int kGameNumber = 6;     // the game number of the game that wrote the record
inline constexpr int kInvertLeftY = 11;   // 1 inverts the left stick's y
inline constexpr int kInvertRightY = 12;  // 1 inverts the right stick's y
inline constexpr int kOverscan = 21;
inline constexpr int kDebugMode = 22;
inline constexpr int kScreenshotMode = 23;
inline constexpr int kFontLoaded = 100;   // set by the loading screen
inline constexpr int kAddressable = 250;  // SetSet reaches entries 0..249
inline constexpr int kNoValue = -3717;    // SetSet: read only
}  // namespace set
static_assert(set::kFontLoaded < set::kAddressable && set::kAddressable <= kSetSize);

// [SECTION] Particles and stars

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
inline constexpr int kClearedFloats = 2501;  // start-up and ResetParticles clear floats 0..2500

// Kinds.
inline constexpr int kSmoke = 1;
inline constexpr int kFalling = 2;
inline constexpr int kBouncing = 3;
inline constexpr int kStraight = 4;
inline constexpr int kSlowing = 5;
inline constexpr int kNumber = 10;
inline constexpr int kSlowSmoke = 11;
}  // namespace particle
static_assert(particle::kCount * particle::kStride <= particle::kClearedFloats &&
              particle::kClearedFloats <= kPartSize);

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
static_assert(star::kCount * star::kStride <= kAstarSize);

// [SECTION] Game tables: board cells, players, objects, difficulty

// grid: the board. Cell (column c, row r) is record c + 10 r; only the 4 x 4
// cells of the board are used. All-zero fields 4..9.
namespace cell {
inline constexpr int kStride = 10;
inline constexpr int kPerRow = 10;   // records from one row to the next
inline constexpr int kColumns = 4;   // c = 0..3
inline constexpr int kRows = 4;      // r = 0..3
inline constexpr int kFace = 0;      // picture number, 0..16 on a dealt board
inline constexpr int kTurnUp = 1;    // 1 turning face up or lying face up; 0 turning down or face down
inline constexpr int kAngle = 2;     // flip angle in degrees: 0 face down, 180 fully face up
inline constexpr int kLift = 3;      // vertical offset: 0 on the board, negative once matched and flying off
inline constexpr int kClearedFloats = 5000000;  // start-up and ResetGrid clear floats 0..4,999,999
}  // namespace cell
static_assert(((cell::kColumns - 1) + cell::kPerRow * (cell::kRows - 1) + 1) * cell::kStride <= cell::kClearedFloats &&
              cell::kClearedFloats <= kGridSize);

// The fields of board cell (c, r).
inline float* Cell(int c, int r) { return grid + (c + cell::kPerRow * r) * cell::kStride; }

// plr: one record per player, player p (1-based) at float 100 (p - 1). This
// game has one player; fields not named stay zero.
namespace player {
inline constexpr int kStride = 100;
inline constexpr int kScoring = 7;       // Gimme scores players 1..7
inline constexpr int kPosX = 1;          // character position, virtual units
inline constexpr int kPosY = 2;
inline constexpr int kFacing = 5;        // kFacesLeft (drawn as stored), kFacesRight (mirrored); 0 acts as left
inline constexpr int kShotAnim = 8;      // frames left in the shooting pose (16 per shot)
inline constexpr int kTurnState = 15;    // cards turned up in this try 0..2, or kCreaturesLoose
inline constexpr int kRevealTimer = 16;  // grows by 2 per frame while two cards lie fully face up
inline constexpr int kCombo = 18;        // matches in a row since the last mismatch
inline constexpr int kBestCombo = 19;    // highest combo of this game
inline constexpr int kDeck = 20;         // 20..37: the shuffled face numbers of the last deal
inline constexpr int kDeckSize = 18;
inline constexpr int kScore = 50;
inline constexpr int kLives = 51;
inline constexpr int kScoreEvents = 52;  // scoring events this game (one per Gimme); filed beside the score
inline constexpr int kShownScore = 53;   // the score as the panel shows it, eased toward kScore
inline constexpr int kCreatureSpeed = 88;  // factor on every creature velocity

// Values.
inline constexpr float kFacesLeft = 1;
inline constexpr float kFacesRight = -1;
inline constexpr float kCreaturesLoose = 3;  // turnState: no card turns, the action fires
}  // namespace player
static_assert(player::kDeck + player::kDeckSize <= player::kScore && player::kCreatureSpeed < player::kStride);
static_assert(player::kScoring * player::kStride <= kPlrSize);

// The record of player p (1-based).
inline float* Player(int p) { return plr + (p - 1) * player::kStride; }

// obj: creatures and shots, slot s at float 10 s; the game uses slots 0..100.
namespace object {
inline constexpr int kStride = 10;
inline constexpr int kSlots = 101;     // slots 0..100
inline constexpr int kKind = 0;        // creature: face + 1 (1..17); kShot; kFree
inline constexpr int kX = 1;           // centre
inline constexpr int kY = 2;
inline constexpr int kVelX = 3;        // creature: +-3..6 before creatureSpeed; shot: +-16 per frame
inline constexpr int kVelY = 4;        // creature: +-3..6 before creatureSpeed; shot: 0
inline constexpr int kDir = 5;         // creature: 1; shot: 1 flying left, -1 flying right
inline constexpr int kTilt = 7;        // creature's drawing rotation, degrees -6..6
inline constexpr int kAimTimer = 8;    // creature: frames until it aims again, 10..30
inline constexpr int kHitPoints = 9;   // creature: hits left
inline constexpr float kFree = 0;
inline constexpr float kShot = -1;
inline constexpr int kClearedFloats = 5100;  // start-up and ResetObjs clear floats 0..5099
}  // namespace object
static_assert(object::kSlots * object::kStride <= object::kClearedFloats && object::kClearedFloats <= kObjSize);

// The fields of object slot s.
inline float* Object(int s) { return obj + s * object::kStride; }

// The difficulties, by ZEMA_GameType; any other value plays as Easy.
namespace difficulty {
inline constexpr int kEasy = 1;
inline constexpr int kNormal = 2;
inline constexpr int kHard = 3;
struct Level {
  float creatureSpeed;  // starting creatureSpeed of a game
  int hitPoints;        // hits a creature takes
};
inline constexpr Level kLevels[] = {
    {0.5f, 3},   // 1 Easy
    {0.65f, 4},  // 2 Normal
    {0.8f, 5},   // 3 Hard
};
inline constexpr int kCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);  // the shell's ZEMA_Levels
constexpr const Level& Of(int gameType) { return kLevels[(gameType >= 1 && gameType <= kCount ? gameType : 1) - 1]; }
}  // namespace difficulty

// [SECTION] Score tables and end reasons

// ZEMA_Score: game type b owns the 20 entries from 20 b (entries 0..19 stay
// 0). ZEMA_OnScore and ZEMA_OnName use the same indexing for the online top
// five (entries +0..+4 only).
namespace score {
inline constexpr int kPerType = 20;
inline constexpr int kPlaces = 5;
inline constexpr int kTop = 0;     // +0..+4: the top five, best first; 0 = empty place
inline constexpr int kLast = 5;    // +5..+9: the last five games, newest first
inline constexpr int kEvents = 10; // +10..+14: scoreEvents of each top-five place
inline constexpr int kNoRank = -1; // ZEMA_LastRank: the last game took no place
}  // namespace score
static_assert(score::kEvents + score::kPlaces <= score::kPerType);
static_assert(score::kPerType * (difficulty::kCount + 1) <= kScoreSize && kScoreSize == kOnlineSize);

// Index of entry `entry` of game type b in ZEMA_Score, ZEMA_OnScore, ZEMA_OnName.
constexpr int ScoreIndex(int gameType, int entry) { return score::kPerType * gameType + entry; }
// The 20 local score entries of game type b.
inline int* ScoreEntries(int gameType) { return ZEMA_Score + ScoreIndex(gameType, 0); }

// ZEMA_EndReason: why the game ended; it picks the banner's two words.
namespace endreason {
inline constexpr int kGameOver = 0;       // "Game" "Over" (also any unknown value)
inline constexpr int kLevelComplete = 1;  // "Level" "Complete"
inline constexpr int kQuit = 2;           // "Quit" "Game"
inline constexpr int kCuddled = 3;        // "You Got" "Cuddled"
inline constexpr int kOutOfTime = 4;      // "Out Of" "Time"
inline constexpr int kWellDone = 5;       // "!Well" "Done!"
}  // namespace endreason

// [SECTION] Menus: ZEMA_MenuPos entries and the pause toy

// ZEMA_MenuPos: the state of the main menu, the options screen and the
// pause menu, kept between frames.
namespace menupos {
inline constexpr int kStage = 0;               // main menu: kStageMain or kStageDifficulty
inline constexpr int kMainRow = 1;             // main list: selected row
inline constexpr int kDifficultyRow = 2;       // difficulty list: selected row, 0-based
inline constexpr int kPanelOffset = 5;         // main menu panels: 0 in place .. jscrw moved out
inline constexpr int kSlideIn = 10;            // the main menu artwork's slide-in counter, kSlideInStart..kSlideInEnd
inline constexpr int kDifficultyRows = 12;     // rows of the difficulty list
inline constexpr int kPauseSelected = 40;      // pause menu: selected button 0 quit, 1 resume, 2 options
inline constexpr int kPauseColumnX = 41;       // pause menu: x of the button column, -64..64
inline constexpr int kPauseIdle = 42;          // pause menu: frames since the last press or move, up to 600
inline constexpr int kPauseCogAngle = 43;      // pause menu: options cog angle, degrees
inline constexpr int kOptionsFling = 46;       // options: fling speed of the list, -8..8
inline constexpr int kOptionsScrollTarget = 47;  // options: target scroll offset
inline constexpr int kNameCursor = 47;         // name entry: the box under the cursor, 0..12 (options is closed)
inline constexpr int kOptionsScroll = 48;      // options: current scroll offset
inline constexpr int kOptionsRow = 49;         // options: selected row

// Values.
inline constexpr int kStageMain = 1;
inline constexpr int kStageDifficulty = 2;
inline constexpr int kSlideInStart = -64;
inline constexpr int kSlideInEnd = 140;
inline constexpr int kPauseResume = 1;     // kPauseSelected: the resume button
inline constexpr int kPauseColumnOut = -64;  // kPauseColumnX: left of the screen, where each opening starts
inline constexpr int kPauseColumnIn = 64;    // kPauseColumnX: fully in
inline constexpr int kPanelsOutMargin = 32;  // start-up: panels at jscrw - 32
}  // namespace menupos
static_assert(menupos::kOptionsRow < kMenuPosSize);

// paused: the pause toy, a paddle on a ring and a ball, and the marks of
// the rally.
namespace pausetoy {
inline constexpr int kPaddleAngle = 0;  // degrees, 0 up, clockwise
inline constexpr int kBallX = 1;
inline constexpr int kBallY = 2;
inline constexpr int kBallVelX = 3;     // per frame
inline constexpr int kBallVelY = 4;
inline constexpr int kBallSpeed = 5;    // speed reference for the next return
inline constexpr int kCooldown = 6;     // frames until the paddle may return the ball
inline constexpr int kSpin = 7;         // paddle spin -4..4
inline constexpr int kRally = 8;        // returns in this rally
inline constexpr int kBestRally = 9;    // best rally since the menu opened
inline constexpr int kMarks = 10;       // mark k (1..kMaxMarks) starts at kMarks + 5 k
inline constexpr int kMarkStride = 5;
inline constexpr int kMarkAngle = 0;    // rim angle, degrees
inline constexpr int kMarkDrift = 1;    // drift factor 0.5..1.5
inline constexpr int kMarkHue = 2;      // hue offset 20 k
inline constexpr int kMaxMarks = 899;
}  // namespace pausetoy
static_assert(pausetoy::kMarks + pausetoy::kMarkStride * pausetoy::kMaxMarks + pausetoy::kMarkHue < kPausedSize);

// The fields of mark k of the pause toy's rally.
inline float* PauseMark(int k) { return paused + pausetoy::kMarks + pausetoy::kMarkStride * k; }

// [SECTION] Modes and overlays

// ZEMA_GameMode: which handler the game shell runs every update.
namespace gamemode {
inline constexpr int kMenu = 0;        // main menu
inline constexpr int kReturning = 1;   // back to the menu after a game (set by the end-of-game banner)
inline constexpr int kPlaying = 10;    // in play
inline constexpr int kStarting = 11;   // a game is being started (set by the difficulty list)
}  // namespace gamemode

// ZEMA_OptCred: a screen over the mode; while non-zero the mode handler is
// held back. Each overlay sets it back to kNone when it closes.
namespace overlay {
inline constexpr int kNone = 0;
inline constexpr int kOptions = 1;
inline constexpr int kCredits = 2;
inline constexpr int kNameEntry = 3;
}  // namespace overlay

// [SECTION] Image slots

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
