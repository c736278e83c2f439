// The framework's module globals (see globals.h).
#include "zema/globals.h"

#include <algorithm>  // any_of
#include <cstring>    // memset
#include <cstdint>  // uintptr_t
#include <type_traits>
#include <vector>

#include "engine/audio/audio.h"        // Sound, held by the sound slots
#include "engine/graphics/graphics.h"  // Image, held by the image slots
#include "engine/host/platform.h"       // pages never written

namespace zema {

// Namespace-scope arrays are zero-initialised before any code runs, so the pages of the large
// tables stay untouched until something writes to them, and ClearBytes can skip those pages.
int ZEMA_Scramble[kScrambleSize];
float ZEMA_DrawStyle[kDrawStyleSize];
float ZEMA_Draw[kDrawListSize];
int ZEMA_Set[kSetSize];
int ZEMA_Username[kUsernameSize];
int ZEMA_Score[kScoreSize];
int kdis[kLockSize];
int mdis[kLockSize];
int ZEMA_MenuPos[kMenuPosSize];
// 5,500,000 floats. ResetGrid clears only the first cell::kClearedFloats of them.
float grid[kGridSize];
float plr[kPlrSize];
float obj[kObjSize];
float part[kPartSize];
float astar[kAstarSize];
std::array<String, kCredSize> ZEMA_Cred;
int Joy_Disable[kJoyDisableSize];
int ZEMA_ImgD[kImageSlots];
float ZEMA_Data[kDataSize];
float ZEMA_Buffer[kDrawListSize];
std::shared_ptr<Image> ZEMA_Img[kImageSlots];
float ZEMA_Touch[kTouchSize];
float ZEMA_Control[kControlSize];
std::shared_ptr<Sound> ZEMA_SFX[kSoundSlots];
float ZEMA_ImgW[kImageSlots];
float ZEMA_ImgH[kImageSlots];
int ZEMA_OnScore[kOnlineSize];
std::array<String, kOnlineSize> ZEMA_OnName;
float paused[kPausedSize];

// These scalars start at zero, and InitGlobals gives them their working values.
int ZEMA_GameMode, ZEMA_OptCred, ZEMA_Loader, ZEMA_EndofGame, ZEMA_EndReason, ZEMA_Paused;
int ZEMA_ForceSend, ZEMA_CanSend, ZEMA_GameNum, ZEMA_WebQueue;
String ZEMA_WebReceived;
String ZEMA_Keyword;
int ZEMA_AllowName, ZEMA_Levels, isOuya, ZEMA_AllowMouseControl, ZEMA_MixControls, HasQuit;
int ZEMA_UserIDA, ZEMA_UserIDB;
int ZEMA_Font, Sprtup, Bufferup, jscrw, jscrh, ZEMA_Seed, ZEMA_TargetSize, ZEMA_GameVersion;
float ZEMA_ScrollSpeedX, ZEMA_ScrollSpeedY;
int ZEMA_NotifyID;
int RealW, RealH;
float ZEMA_Scale;
int ZEMA_Orientation, ZEMA_Fullscreen, ZEMA_DebugMode, ZEMA_ScreenshotMode;
int mdAll, mx, my, mPadcx, mPadcy;
float mPadx, mPady;
int mwx, mwy, msx, msy, KeyPadMouse;
float scrx, scry, aimx, aimy, ZEMA_ScrollX, ZEMA_ScrollY;
int ZEMA_Partto, ZEMA_LChan, ZEMA_MusicPlaying;
int ZEMA_GameType, ZEMA_LastPlay, ZEMA_LastRank, ZEMA_OnlineBoard;
int ZEMA_Creds, ZEMA_CredTickA, ZEMA_CredTickB;
String ZEMA_LastTune;

namespace {
template <typename T, size_t N>
void Zero(T (&table)[N]) {
  // Byte clearing is valid only for trivially copyable elements. The shared_ptr and String tables
  // are reset separately in InitGlobals.
  static_assert(std::is_trivially_copyable_v<T>);
  ClearBytes(table, sizeof table);
}
}  // namespace

void ClearBytes(void* table, size_t bytes) {
  // Pages never given memory are skipped unread: on some systems even a read
  // gives a page memory of its own. Blocks end at page boundaries.
  const size_t page = platform::PageSize();
  std::vector<bool> untouched;
  // When the untouched-page query fails, known is false and every block is read.
  const bool known = platform::UntouchedPages(table, bytes, &untouched);
  auto* p = static_cast<unsigned char*>(table);
  auto* const end = p + bytes;
  // untouched holds one flag per page starting from the page of table, so flags are indexed
  // relative to firstPage.
  const uintptr_t firstPage = reinterpret_cast<uintptr_t>(p) / page;
  while (p < end) {
    const uintptr_t index = reinterpret_cast<uintptr_t>(p) / page;
    // Each block runs up to the next page boundary. Example: page 4096 with p 16 bytes into a page
    // gives a 4080-byte block, cut short at end.
    unsigned char* blockEnd = p + (page - reinterpret_cast<uintptr_t>(p) % page);
    if (blockEnd > end) blockEnd = end;
    // Writing zeros even to a zero page would give it memory of its own, so only blocks that hold
    // a non-zero byte are written.
    if (!(known && untouched[index - firstPage]) && std::any_of(p, blockEnd, [](unsigned char b) { return b != 0; }))
      std::memset(p, 0, static_cast<size_t>(blockEnd - p));
    p = blockEnd;
  }
}

void InitGlobals() {
  Zero(ZEMA_Scramble); Zero(ZEMA_DrawStyle); Zero(ZEMA_Draw); Zero(ZEMA_Set); Zero(ZEMA_Username);
  Zero(ZEMA_Score); Zero(kdis); Zero(mdis); Zero(ZEMA_MenuPos); Zero(grid); Zero(plr); Zero(obj);
  Zero(part); Zero(astar); Zero(Joy_Disable); Zero(ZEMA_ImgD); Zero(ZEMA_Data); Zero(ZEMA_Buffer);
  // Releases every image and sound slot. Each one is emptied whether or not it was loaded.
  for (auto& image : ZEMA_Img) image.reset();
  for (auto& sound : ZEMA_SFX) sound.reset();
  Zero(ZEMA_Touch); Zero(ZEMA_Control); Zero(ZEMA_ImgW); Zero(ZEMA_ImgH);
  Zero(ZEMA_OnScore); Zero(paused);
  ZEMA_Cred.fill(String());
  ZEMA_OnName.fill(String());

  ZEMA_GameMode = ZEMA_OptCred = ZEMA_EndofGame = ZEMA_EndReason = ZEMA_Paused = 0;
  ZEMA_ForceSend = ZEMA_GameNum = isOuya = HasQuit = ZEMA_Font = Sprtup = Bufferup = 0;
  ZEMA_AllowName = 0;
  ZEMA_UserIDA = ZEMA_UserIDB = 0;
  ZEMA_Keyword = u"brook";  // placeholder until the game sets its own
  ZEMA_Levels = 3;
  ZEMA_AllowMouseControl = 1;
  ZEMA_MixControls = 1;
  // Loading starts at stage 1, and the loader brings it to 0 when it is done.
  ZEMA_Loader = 1;
  ZEMA_Seed = 123456;
  // 800 by 600 stands until ComputeVirtualScreen measures a window.
  jscrw = 800;
  jscrh = 600;
  ZEMA_TargetSize = 800;
  ZEMA_CanSend = 1;
  ZEMA_WebQueue = 0;
  ZEMA_WebReceived.clear();
  ZEMA_GameVersion = 1;
  ZEMA_ScrollSpeedX = ZEMA_ScrollSpeedY = 8.0f;
  // -1, not 0, is the value InitGlobals starts it at.
  ZEMA_NotifyID = -1;

  RealW = RealH = 0;
  ZEMA_Scale = 1.0f;  // until the first render measures the window
  ZEMA_Orientation = ZEMA_Fullscreen = ZEMA_DebugMode = ZEMA_ScreenshotMode = 0;
  mdAll = mx = my = mPadcx = mPadcy = mwx = mwy = msx = msy = KeyPadMouse = 0;
  mPadx = mPady = 0.0f;
  scrx = scry = aimx = aimy = ZEMA_ScrollX = ZEMA_ScrollY = 0.0f;
  ZEMA_Partto = ZEMA_LChan = ZEMA_MusicPlaying = 0;
  ZEMA_GameType = ZEMA_LastPlay = ZEMA_LastRank = ZEMA_OnlineBoard = 0;
  ZEMA_Creds = ZEMA_CredTickA = ZEMA_CredTickB = 0;
  ZEMA_LastTune.clear();
}

}  // namespace zema
