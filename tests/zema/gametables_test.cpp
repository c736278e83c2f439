// Game tables: the resets clear exactly their ranges, FlushGame clears what
// it is asked and ends the banner, FreeObj finds the first free record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <sys/mman.h>  // a read-only block for ClearBytes
#include <unistd.h>    // sysconf

#include "tests/support/headless_game.h"
#include "zema/gametables.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

class GameTablesTest : public testing::Test {
 protected:
  void SetUp() override { Fill(); }
  void TearDown() override { InitGlobals(); }
  static void Fill() {
    std::fill(grid, grid + kGridSize, 1.0f);
    std::fill(plr, plr + kPlrSize, 1.0f);
    std::fill(obj, obj + kObjSize, 1.0f);
    std::fill(part, part + kPartSize, 1.0f);
    std::fill(astar, astar + kAstarSize, 1.0f);
    ZEMA_EndofGame = 95;
    ZEMA_EndReason = endreason::kQuit;
  }
  // The first index of table[0..size) whose value differs from the expected
  // one (0 below `cleared`, 1 from there on); size when none does.
  static int FirstWrong(const float* table, int size, int cleared) {
    for (int i = 0; i < size; ++i) {
      if (table[i] != (i < cleared ? 0.0f : 1.0f)) return i;
    }
    return size;
  }
  HeadlessGame host;  // the clock ResetStars seeds from
};

TEST_F(GameTablesTest, EachResetClearsExactlyItsRange) {
  ResetGrid();
  EXPECT_EQ(FirstWrong(grid, kGridSize, 5000000), kGridSize);
  ResetObjs();
  EXPECT_EQ(FirstWrong(obj, kObjSize, 5100), kObjSize);
  ResetPlrs();
  EXPECT_EQ(FirstWrong(plr, kPlrSize, kPlrSize), kPlrSize);
  EXPECT_EQ(ZEMA_EndofGame, 95);  // the plain resets leave the banner alone
}

TEST_F(GameTablesTest, FlushGameClearsWhatItIsAskedAndAlwaysTheParticlesAndTheBanner) {
  const struct {
    int g, p, o;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, -1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.g << " " << c.p << " " << c.o);
    Fill();
    FlushGame(c.g, c.p, c.o);
    EXPECT_EQ(FirstWrong(grid, kGridSize, c.g == 1 ? 5000000 : 0), kGridSize);
    EXPECT_EQ(FirstWrong(plr, kPlrSize, c.p == 1 ? kPlrSize : 0), kPlrSize);
    EXPECT_EQ(FirstWrong(obj, kObjSize, c.o == 1 ? 5100 : 0), kObjSize);
    EXPECT_EQ(FirstWrong(part, kPartSize, 2501), kPartSize);
    EXPECT_EQ(ZEMA_EndofGame, 0);
    EXPECT_EQ(ZEMA_EndReason, 0);
    // The stars are dealt afresh: every record in range.
    for (int i = 0; i < star::kCount; ++i) {
      const float* s = astar + i * star::kStride;
      ASSERT_LT(s[star::kFrame], 16) << "star " << i;
      ASSERT_LE(s[star::kScale], 0.9f) << "star " << i;
      ASSERT_GE(s[star::kScale], 0.25f) << "star " << i;
    }
  }
}

TEST_F(GameTablesTest, FreeObjFindsTheFirstZeroAtTheStride) {
  std::fill(obj, obj + kObjSize, 0.0f);
  for (int s = 0; s < 5; ++s) Object(s)[object::kKind] = 1;
  EXPECT_EQ(FreeObj(100, 10), 50);  // slot 5
  EXPECT_EQ(FreeObj(4, 10), -1);    // slots 0..4 only
  EXPECT_EQ(FreeObj(5, 10), 50);    // the count itself is looked at
  EXPECT_EQ(FreeObj(-1, 10), -1);
  Object(5)[object::kKind] = object::kShot;  // a shot is not free either
  EXPECT_EQ(FreeObj(100, 10), 60);
  // Another stride reads float stride i but still answers 10 i.
  std::fill(obj, obj + kObjSize, 1.0f);
  obj[60] = 0;
  EXPECT_EQ(FreeObj(100, 20), 30);
  // A full table, looked at past its end, has nothing free.
  obj[60] = 1;
  EXPECT_EQ(FreeObj(5000, 10), -1);
}

TEST(Dist, IsTheEuclideanDistance) {
  EXPECT_FLOAT_EQ(Dist(0, 0, 3, 4), 5);
  EXPECT_FLOAT_EQ(Dist(3, 4, 0, 0), 5);
  EXPECT_FLOAT_EQ(Dist(-1, -1, -1, -1), 0);
  EXPECT_FLOAT_EQ(Dist(10, 0, -20, 40), 50);
}

}  // namespace

// ClearBytes zeroes every byte whatever block it lies in, the short last
// block included, and turns -0.0f into 0.0f as a fill with 0.0f does.
TEST(ClearBytesTest, ZeroesEveryNonZeroByte) {
  constexpr size_t kBytes = 3 * 4096 + 100;
  const size_t marks[][3] = {{0, 0, 0}, {4095, 4096, 8191}, {kBytes - 1, 12288, 5000}, {17, 9000, 12300}};
  for (const auto& mark : marks) {
    std::vector<unsigned char> table(kBytes, 0);
    for (size_t at : mark) table[at] = 0x80;  // 0x80 alone is the top byte of -0.0f
    ClearBytes(table.data(), table.size());
    EXPECT_EQ(std::count(table.begin(), table.end(), 0), static_cast<long>(kBytes)) << "mark at " << mark[0];
  }
  float minusZero[2] = {-0.0f, -0.0f};
  ClearBytes(minusZero, sizeof minusZero);
  EXPECT_FALSE(std::signbit(minusZero[0]) || std::signbit(minusZero[1]));
}

// A page that was never written is neither written nor read (on some systems
// a read alone gives it memory): here it allows no access at all, and a read
// or a write would end the test with a fault. A written page that holds only
// zeros again is read but not written: here it is read-only.
TEST(ClearBytesTest, LeavesAZeroBlockUnwritten) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = 4 * page;
  void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* p = static_cast<unsigned char*>(mem);
  p[10] = 1;                                              // page 0: written
  p[3 * page + 7] = 1;                                    // page 3: written, then zero again
  p[3 * page + 7] = 0;
  ASSERT_EQ(mprotect(p + page, 2 * page, PROT_NONE), 0);  // pages 1 and 2: never written
  ASSERT_EQ(mprotect(p + 3 * page, page, PROT_READ), 0);
  ClearBytes(p + 5, bytes - 5);
  ClearBytes(p, 5);
  EXPECT_EQ(p[10], 0);
  munmap(mem, bytes);
}
