// The framework's module globals: the flat tables and scalars every screen
// reads and writes. Created once (zero-filled, full size) before the App
// exists; nothing here is ever reallocated. Main thread only.
#pragma once

#include <array>
#include <cstddef>  // size_t
#include <memory>

#include "engine/host/text.h"
#include "zema/font_kern.h"  // ZEMA_FontKern, the text font's advance table

class Image;
class Sound;

namespace zema {

// --- Tables (sizes fixed for the life of the process) ------------------------
inline constexpr int kScrambleSize = 64;
inline constexpr int kDrawStyleSize = 50;
inline constexpr int kDrawListSize = 150000;
inline constexpr int kSetSize = 256;
inline constexpr int kUsernameSize = 16;
inline constexpr int kScoreSize = 10000;
inline constexpr int kLockSize = 50;
inline constexpr int kMenuPosSize = 50;
inline constexpr int kGridSize = 5500000;
inline constexpr int kPlrSize = 1024;
inline constexpr int kObjSize = 10240;
inline constexpr int kPartSize = 2600;
inline constexpr int kAstarSize = 2600;
inline constexpr int kCredSize = 1024;
inline constexpr int kJoyDisableSize = 10;
inline constexpr int kImageSlots = 150;
inline constexpr int kDataSize = 50;
inline constexpr int kTouchSize = 128;
inline constexpr int kControlSize = 500;
inline constexpr int kSoundSlots = 100;
inline constexpr int kOnlineSize = 10000;
inline constexpr int kPausedSize = 5200;

extern int ZEMA_Scramble[kScrambleSize];        // scramble table, derived from keyword and game number
extern float ZEMA_DrawStyle[kDrawStyleSize];    // current drawing style
extern float ZEMA_Draw[kDrawListSize];          // draw list being recorded
extern int ZEMA_Set[kSetSize];                  // the settings table
extern int ZEMA_Username[kUsernameSize];        // name character codes
extern int ZEMA_Score[kScoreSize];              // local score tables, 20 entries per game type
extern int kdis[kLockSize];                     // key locks: a control acts once per press
extern int mdis[kLockSize];                     // pointer locks
extern int ZEMA_MenuPos[kMenuPosSize];          // menu state
extern float grid[kGridSize];                   // board cells, stride 10
extern float plr[kPlrSize];                     // players, stride 100
extern float obj[kObjSize];                     // creatures and shots, stride 10
extern float part[kPartSize];                   // particle ring, stride 10
extern float astar[kAstarSize];                 // background stars
extern std::array<String, kCredSize> ZEMA_Cred; // credit lines
extern int Joy_Disable[kJoyDisableSize];        // per joystick: ignored when 1
extern int ZEMA_ImgD[kImageSlots];              // frames per image slot
extern float ZEMA_Data[kDataSize];              // miscellaneous framework values
extern float ZEMA_Buffer[kDrawListSize];        // published draw list (replayed by the render)
extern std::shared_ptr<Image> ZEMA_Img[kImageSlots];  // image slots; empty when not loaded
extern float ZEMA_Touch[kTouchSize];            // pointer table
extern float ZEMA_Control[kControlSize];        // 5 control records of 100
extern std::shared_ptr<Sound> ZEMA_SFX[kSoundSlots];  // sound slots; empty when not loaded
extern float ZEMA_ImgW[kImageSlots];            // frame width per slot
extern float ZEMA_ImgH[kImageSlots];            // frame height per slot
extern int ZEMA_OnScore[kOnlineSize];           // online scores
extern std::array<String, kOnlineSize> ZEMA_OnName;  // online names
extern float paused[kPausedSize];               // pause-menu toy

// --- Scalars --------------------------------------------------------------------
extern int ZEMA_GameMode;       // 0 menu, 11 starting, 10 in play, 1 returning to the menu
extern int ZEMA_OptCred;        // overlay: 0 none, 1 options, 2 credits, 3 name entry
extern int ZEMA_Loader;         // loading stage; 0 once loading is done
extern int ZEMA_EndofGame;      // > 0 while the end-of-game banner runs
extern int ZEMA_EndReason;
extern int ZEMA_Paused;
extern int ZEMA_ForceSend;      // 1: submit the scores after this update
extern int ZEMA_CanSend;        // scores may be sent
extern int ZEMA_WebQueue;       // last score request: 0 none yet, 1 waiting, 2 answered
extern String ZEMA_WebReceived; // last score request's answer; "N/A" while waiting
extern int ZEMA_GameNum;        // the game's number
extern String ZEMA_Keyword;     // the scrambler keyword
extern int ZEMA_AllowName;
extern int ZEMA_UserIDA;      // user id, date part YYYYMMDD (identity.h)
extern int ZEMA_UserIDB;      // user id, time part HHMMSSRRR
extern int ZEMA_Levels;
extern int isOuya;
extern int ZEMA_AllowMouseControl;
extern int ZEMA_MixControls;
extern int HasQuit;
extern int ZEMA_Font;           // image slot of the text font; 0 = none
extern int Sprtup;              // records in the draw list being recorded
extern int Bufferup;            // records in the published draw list
extern int jscrw, jscrh;        // virtual screen size in units
extern int ZEMA_Seed;
extern int ZEMA_TargetSize;
extern int ZEMA_GameVersion;
extern float ZEMA_ScrollSpeedX, ZEMA_ScrollSpeedY;
extern int ZEMA_NotifyID;

// Virtual screen.
extern int RealW, RealH;        // window size in pixels, copied at every render
extern float ZEMA_Scale;        // window pixels per virtual unit
extern int ZEMA_Orientation;    // 1 when the virtual screen is taller than wide
extern int ZEMA_Fullscreen;     // 1 while full screen
extern int ZEMA_DebugMode;      // 1 shows the rate line (F1)
extern int ZEMA_ScreenshotMode; // F2

// Pointer state (-100 = not set).
extern int mdAll;               // 1 while the primary pointer is down
extern int mx, my;              // primary pointer, virtual units
extern int mPadcx, mPadcy;      // anchor of the pointer pad; mPadcx -100 = none
extern float mPadx, mPady;      // pad deflection -1..1
extern int mwx, mwy;            // pointer at the previous update while pressed
extern int msx, msy;            // pointer movement since the previous update
extern int KeyPadMouse;         // control method last guessed: 0 keys, 1 joystick, 2 pointer

// Camera (the particles subtract the offset).
extern float scrx, scry, aimx, aimy;
extern float ZEMA_ScrollX, ZEMA_ScrollY;

// Particles and sound.
extern int ZEMA_Partto;         // last particle slot written
extern int ZEMA_LChan;          // channel of the last effect
extern String ZEMA_LastTune;    // name of the last tune started
extern int ZEMA_MusicPlaying;   // 0 none, 1 playing, 2 paused

// Scores and the end of a game.
extern int ZEMA_GameType;       // game type being played, 1..ZEMA_Levels (set when a game starts)
extern int ZEMA_LastPlay;       // game type of the last recorded game; 0 before any
extern int ZEMA_LastRank;       // top-five place 0..4 the last recorded game took, or -1
extern int ZEMA_OnlineBoard;    // 1 once an online table has been received

// Credits.
extern int ZEMA_Creds;          // strings of ZEMA_Cred in use, 5 per entry
extern int ZEMA_CredTickA;      // frame clock of the entry shown, -89..270
extern int ZEMA_CredTickB;      // string index (5 k) of the entry shown

// The global initialisation: every table zero-filled, every scalar at its
// initial value. Runs once before the App is created (tests run it again to
// start from a clean framework).
void InitGlobals();

// Sets the bytes [table, table + bytes) of zero-initialised memory to zero,
// writing only the blocks that hold a non-zero byte and not even reading the
// pages that were never written: most of a large table that is never used
// then never gets memory of its own.
void ClearBytes(void* table, size_t bytes);

}  // namespace zema
