// Play allocates nothing: the global operator new and delete of this test
// program count every call while armed, and a thousand updates of the
// busiest play there is (sixty creatures loose, shots in flight, bursts of
// particles, cards turning and flying off, keys going down and up through the
// host) must not make one; nor do frames of the menu screens. The first call seen while armed keeps its call
// stack, printed when the test fails, so the culprit is named.
//
// Only C++ allocation is counted; C code calling malloc directly (the
// drivers) is not.
#include <dlfcn.h>     // dladdr: which frames are this program's
#include <execinfo.h>  // backtrace: the stack of the first allocation seen while armed
#include <unistd.h>    // readlink: this program's file for addr2line
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>  // malloc, free, aligned_alloc
#include <functional>
#include <new>
#include <string>

#include "engine/input/keycodes.h"
#include "tests/game/play_fixture.h"
#include "zema/globals.h"
#include "zema/tables.h"

namespace {

struct Counter {
  std::atomic<bool> armed{false};
  std::atomic<long> news{0};
  std::atomic<long> deletes{0};
  void* firstStack[48] = {};
  int firstDepth = 0;
  std::size_t firstSize = 0;
};
Counter gCounter;

void NoteNew(std::size_t size) {
  if (!gCounter.armed.load(std::memory_order_relaxed)) return;
  if (gCounter.news.fetch_add(1) == 0) {
    gCounter.armed = false;  // backtrace may allocate the first time
    gCounter.firstDepth = backtrace(gCounter.firstStack, 48);
    gCounter.firstSize = size;
    gCounter.armed = true;
  }
}
void NoteDelete(void* p) {
  if (p != nullptr && gCounter.armed.load(std::memory_order_relaxed)) gCounter.deletes.fetch_add(1);
}
void* Allocate(std::size_t size) {
  NoteNew(size);
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  NoteNew(size);
  const std::size_t a = static_cast<std::size_t>(align);
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// The program's allocation functions (every form the library may call).
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  NoteNew(size);
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  NoteNew(size);
  return std::malloc(size != 0 ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete[](void* p) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  NoteDelete(p);
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  NoteDelete(p);
  std::free(p);
}

using namespace zema;

namespace {

// Counts new and delete between its construction and Stop().
class AllocationCount {
 public:
  AllocationCount() {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the count
    gCounter.news = 0;
    gCounter.deletes = 0;
    gCounter.firstDepth = 0;
    gCounter.armed = true;
  }
  ~AllocationCount() { gCounter.armed = false; }
  void Stop() { gCounter.armed = false; }
  long News() const { return gCounter.news; }
  long Deletes() const { return gCounter.deletes; }
  // The stack of the first new seen, on standard error: frames of this
  // program with function, file and line (through addr2line), others as the
  // C library names them.
  void PrintFirst() const {
    if (gCounter.firstDepth == 0) return;
    std::fprintf(stderr, "first allocation while armed: %zu bytes, from\n", gCounter.firstSize);
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&Allocate), &self);
    char exe[4096] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return;
    std::string command = std::string("addr2line -C -f -p -e '") + exe + "'";
    for (int i = 0; i < gCounter.firstDepth; ++i) {
      Dl_info info{};
      if (dladdr(gCounter.firstStack[i], &info) == 0 || info.dli_fbase != self.dli_fbase) continue;
      const auto offset = static_cast<const char*>(gCounter.firstStack[i]) - static_cast<const char*>(info.dli_fbase);
      char hex[24];
      std::snprintf(hex, sizeof hex, " %#lx", static_cast<unsigned long>(offset - 1));  // the call, not the return
      command += hex;
    }
    std::fflush(stderr);
    if (std::system((command + " 1>&2").c_str()) != 0) backtrace_symbols_fd(gCounter.firstStack, gCounter.firstDepth, 2);
  }
};

// The instrument itself: an allocation while armed is counted, with its stack.
TEST(NoAllocationInPlay, TheCountSeesANewWhileArmed) {
  AllocationCount count;
  int* volatile p = new int(7);
  delete p;
  count.Stop();
  EXPECT_EQ(count.News(), 1);
  EXPECT_EQ(count.Deletes(), 1);
  EXPECT_GT(gCounter.firstDepth, 0);
}

// What the busiest play looked like, so the count was taken over real work.
struct Busyness {
  int mostCreatures = 0;
  int mostShots = 0;
  int mostParticles = 0;
  int mostTurning = 0;  // cards between face down and face up
  int mostFlying = 0;   // cards matched and on their way up
  float touches = 0;
  float hits = 0;       // scoring events
  void Look() {
    int creatures = 0, shots = 0, particles = 0, turning = 0, flying = 0;
    for (int s = 0; s < object::kSlots; ++s) {
      creatures += Object(s)[object::kKind] > 0 ? 1 : 0;
      shots += Object(s)[object::kKind] == object::kShot ? 1 : 0;
    }
    for (int i = 0; i < particle::kCount; ++i) particles += part[i * particle::kStride + particle::kKind] != 0 ? 1 : 0;
    for (int c = 0; c < cell::kColumns; ++c)
      for (int r = 0; r < cell::kRows; ++r) {
        const float a = Cell(c, r)[cell::kAngle];
        turning += a > 0 && a < 180 ? 1 : 0;
        flying += Cell(c, r)[cell::kLift] < 0 && Cell(c, r)[cell::kLift] > -400 ? 1 : 0;
      }
    mostCreatures = std::max(mostCreatures, creatures);
    mostShots = std::max(mostShots, shots);
    mostParticles = std::max(mostParticles, particles);
    mostTurning = std::max(mostTurning, turning);
    mostFlying = std::max(mostFlying, flying);
  }
};

constexpr int kCreatureSlots = 60;     // slots 0..59 hold creatures, refilled as they die
constexpr float kLives = 1000000;      // the game never ends

// Keeps play at its busiest before update f: creatures refilled where they
// died (scattered, aiming soon, 1 to 3 hit points), cards set turning up,
// turning down and flying off in a rolling pattern, the creatures loose.
void KeepBusy(int f) {
  float* me = Player(1);
  me[player::kLives] = kLives;
  me[player::kTurnState] = player::kCreaturesLoose;
  for (int s = 0; s < kCreatureSlots; ++s) {
    float* o = Object(s);
    if (o[object::kKind] != object::kFree) continue;
    o[object::kKind] = static_cast<float>(1 + (s + f) % 17);
    o[object::kX] = static_cast<float>(40 + (s * 97 + f) % 720);
    o[object::kY] = static_cast<float>(40 + (s * 53) % 520);
    o[object::kVelX] = o[object::kVelY] = 0;
    o[object::kDir] = 1;
    o[object::kTilt] = 0;
    o[object::kAimTimer] = static_cast<float>(s % 20);
    o[object::kHitPoints] = static_cast<float>(1 + s % 3);
  }
  for (int i = 0; i < cell::kColumns * cell::kRows; ++i) {
    float* cl = Cell(i / cell::kRows, i % cell::kRows);
    const int pair = i / 2;  // cards go two by two
    switch ((f + 14 * pair) % 120) {
      case 0: cl[cell::kLift] = 0; cl[cell::kTurnUp] = 1; break;  // back on the board, turning up
      case 40: cl[cell::kTurnUp] = 0; break;                      // turning down
      case 80: if (pair % 3 == 0) cl[cell::kLift] = -1; break;    // flies off
      default: break;
    }
  }
}

// One update of the busy play: the action tapped (a shot every other update)
// and the character walking left and right across the middle.
void BusyUpdate(PlayFixture& play, int f) {
  KeepBusy(f);
  if (f % 2 == 0)
    play.host.PressKey(PlayFixture::kActionKey);
  else
    play.host.ReleaseKey(PlayFixture::kActionKey);
  if (f % 60 == 0) {
    const bool left = (f / 60) % 2 == 0;
    play.host.ReleaseKey(left ? key::kRight : key::kLeft);
    play.host.PressKey(left ? key::kLeft : key::kRight);
  }
  play.Update();
}

TEST(NoAllocationInPlay, AThousandUpdatesOfTheBusiestPlayAllocateNothing) {
  PlayFixture play;
  play.StandAt(400, 300);
  for (int f = 0; f < 120; ++f) BusyUpdate(play, f);  // first uses (sounds, images) happen unarmed

  Busyness busy;
  const float eventsBefore = play.Me()[player::kScoreEvents];
  const float livesLost = kLives;
  float touches = 0;
  long news = 0, deletes = 0;
  {
    AllocationCount count;
    for (int f = 120; f < 1120; ++f) {
      BusyUpdate(play, f);
      busy.Look();
      touches += livesLost - play.Me()[player::kLives];
    }
    count.Stop();
    news = count.News();
    deletes = count.Deletes();
    if (news != 0) count.PrintFirst();
  }
  EXPECT_EQ(news, 0) << "allocations in 1000 updates of play (the first one's stack is above)";
  EXPECT_EQ(deletes, 0);

  // The count was taken over the busiest play, not an idle screen.
  EXPECT_EQ(ZEMA_GameMode, gamemode::kPlaying);
  EXPECT_GE(busy.mostCreatures, 40);
  EXPECT_GE(busy.mostShots, 10);
  EXPECT_GE(busy.mostParticles, 150);
  EXPECT_GE(busy.mostTurning, 8);
  EXPECT_GE(busy.mostFlying, 2);
  EXPECT_GT(touches, 0);
  EXPECT_GT(play.Me()[player::kScoreEvents], eventsBefore) << "no shot hit";
}

// The end-of-game banner runs over the play (the character lying down, the
// creatures still about) until the game turns back to the menu: nothing is
// allocated on the way.
TEST(NoAllocationInPlay, TheEndOfGameBannerOverThePlayAllocatesNothing) {
  PlayFixture play;
  for (int s = 0; s < 20; ++s) PlayFixture::PlaceCreature(s, s % 17, 100.0f + 30 * s, 500, 3);
  play.Me()[player::kTurnState] = player::kCreaturesLoose;
  play.Me()[player::kLives] = 1;
  play.StandAt(100, 500);  // on the first creature
  play.Update();
  ASSERT_EQ(play.Me()[player::kLives], 0);
  ASSERT_GT(ZEMA_EndofGame, 0);

  long news = 0;
  int updates = 0;
  {
    AllocationCount count;
    while (ZEMA_GameMode == gamemode::kPlaying && updates < 200) {
      play.Update();
      ++updates;
    }
    count.Stop();
    news = count.News();
    if (news != 0) count.PrintFirst();
  }
  EXPECT_EQ(news, 0) << "allocations under the banner (the first one's stack is above)";
  EXPECT_EQ(ZEMA_GameMode, gamemode::kReturning) << "the banner did not run its course in " << updates << " updates";
  EXPECT_GE(updates, 80);
}

// --- The menu screens ------------------------------------------------------------

// One frame of a screen the player sits on: the update, then the render's
// replay of what it published. The replay runs outside a frame of the render
// device, so it walks the whole list and each draw call stops at the device.
void MenuFrame(PlayFixture& game) {
  game.Update();
  game.game->OnRender();
}

// A screen, how the player gets there from the main list by keys, and how
// to tell it is still the one shown.
struct MenuScreen {
  const char* name;
  std::function<void(PlayFixture&)> open;
  std::function<bool()> shown;
};

// Down `row` times, then Enter.
void ToRow(PlayFixture& game, int row) {
  game.GameHarness::Tap(key::kDown, row);
  game.GameHarness::Tap(key::kEnter);
}
void ToPause(PlayFixture& game) {
  game.StartGame(difficulty::kEasy);
  game.GameHarness::Tap(key::kEscape);
}
bool MainListShown() { return ZEMA_GameMode == gamemode::kMenu && ZEMA_OptCred == overlay::kNone; }

// The screens a player sits on longest: each one opened, warmed up (the
// slide-ins done, first uses of sounds and images made), then three hundred
// frames of it allocate nothing. The main list is counted with the name row
// selected, so its text is drawn with the marker.
TEST(NoAllocationInMenus, FramesOfEachMenuScreenAllocateNothing) {
  const MenuScreen screens[] = {
      {"main list, name row selected", [](PlayFixture& g) { g.GameHarness::Tap(key::kDown); },
       [] { return MainListShown() && ZEMA_MenuPos[menupos::kMainRow] == 1; }},
      {"difficulty list", [](PlayFixture& g) { ToRow(g, 0); },
       [] { return MainListShown() && ZEMA_MenuPos[menupos::kStage] == menupos::kStageDifficulty; }},
      {"name entry", [](PlayFixture& g) { ToRow(g, 1); }, [] { return ZEMA_OptCred == overlay::kNameEntry; }},
      {"options", [](PlayFixture& g) { ToRow(g, 2); }, [] { return ZEMA_OptCred == overlay::kOptions; }},
      {"credits", [](PlayFixture& g) { ToRow(g, 3); }, [] { return ZEMA_OptCred == overlay::kCredits; }},
      {"pause menu", ToPause, [] { return ZEMA_Paused == 1 && ZEMA_OptCred == overlay::kNone; }},
      {"options over the pause menu",
       [](PlayFixture& g) {
         ToPause(g);
         ToRow(g, 1);  // the options cog
       },
       [] { return ZEMA_Paused == 1 && ZEMA_OptCred == overlay::kOptions; }},
  };
  for (const MenuScreen& screen : screens) {
    SCOPED_TRACE(screen.name);
    PlayFixture game(0);
    ASSERT_TRUE(MainListShown());
    ASSERT_EQ(ZEMA_AllowName, 1) << "the main list has its name row";
    screen.open(game);
    ASSERT_TRUE(screen.shown()) << "not opened";
    for (int f = 0; f < 120; ++f) MenuFrame(game);

    long news = 0;
    {
      AllocationCount count;
      for (int f = 0; f < 300; ++f) MenuFrame(game);
      count.Stop();
      news = count.News();
      if (news != 0) count.PrintFirst();
    }
    EXPECT_EQ(news, 0) << "allocations in 300 frames (the first one's stack is above)";
    EXPECT_TRUE(screen.shown()) << "the screen closed during the count";
    EXPECT_GT(Bufferup, 0) << "nothing was drawn";
  }
}

}  // namespace
