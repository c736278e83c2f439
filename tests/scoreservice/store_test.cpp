// The store interface, run against both backends: the embedded SQLite file
// and a database in the throwaway PostgreSQL cluster of the test fixture.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "score_test_util.h"
#include "scoreservice/store.h"

namespace {

using scoreservice::Board;
using scoreservice::Submission;
using scoretest::Backend;
using scoretest::UserId;

Submission Entry(int user, const std::string& name, std::array<int, 3> best, std::array<int, 3> events = {}) {
  Submission s;
  s.userId = UserId(user);
  s.name = (name + std::string(13, ' ')).substr(0, 13);
  s.gameNumber = scoretest::kGame;
  s.best = best;
  s.events = events;
  return s;
}

// "name:score" per place of one game type, names trimmed, for short checks.
std::vector<std::string> Column(const Board& board, int type) {
  std::vector<std::string> out;
  for (const scoreservice::Place& p : board[type - 1]) {
    std::string name = p.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out.push_back(name + ":" + std::to_string(p.score));
  }
  return out;
}

class ScoreStoreTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ready());
    store_ = db_.Open();
  }
  scoretest::FreshDatabase db_{GetParam()};
  std::unique_ptr<scoreservice::ScoreStore> store_;
};

TEST_P(ScoreStoreTest, ABestOnlyRises) {
  store_->Record(Entry(1, "Ann", {100, 0, 7}, {10, 0, 1}));
  store_->Record(Entry(1, "Ann", {50, 0, 0}, {5, 0, 0}));  // lower, then nothing for type 3
  Board board = store_->Top(5);
  ASSERT_EQ(board[0].size(), 1u);
  EXPECT_EQ(board[0][0].score, 100);
  EXPECT_EQ(board[0][0].events, 10);  // the events of the best, not of the later game
  ASSERT_EQ(board[2].size(), 1u);
  EXPECT_EQ(board[2][0].score, 7);   // a 0 erases nothing

  store_->Record(Entry(1, "Ann", {150, 0, 7}, {15, 0, 9}));
  board = store_->Top(5);
  EXPECT_EQ(board[0][0].score, 150);
  EXPECT_EQ(board[0][0].events, 15);
  EXPECT_EQ(board[2][0].events, 1);  // an equal score keeps what was stored
}

TEST_P(ScoreStoreTest, TypesWithoutAScoreListNobody) {
  store_->Record(Entry(1, "Ann", {0, 0, 0}));
  store_->Record(Entry(2, "Bob", {0, 30, 0}));
  const Board board = store_->Top(5);
  EXPECT_TRUE(board[0].empty());
  EXPECT_EQ(Column(board, 2), (std::vector<std::string>{"Bob:30"}));
  EXPECT_TRUE(board[2].empty());
}

TEST_P(ScoreStoreTest, RankedByBestPerUserIdAndTheEarlierTieFirst) {
  store_->Record(Entry(1, "Ann", {100, 0, 0}));
  store_->Record(Entry(2, "Bob", {100, 0, 0}));
  store_->Record(Entry(3, "Cid", {90, 0, 0}));
  store_->Record(Entry(1, "Ann", {100, 0, 0}));  // the same score again keeps Ann's older mark
  store_->Record(Entry(3, "Cid", {80, 0, 0}));   // a worse game changes nothing
  EXPECT_EQ(Column(store_->Top(5), 1), (std::vector<std::string>{"Ann:100", "Bob:100", "Cid:90"}));

  store_->Record(Entry(3, "Cid", {100, 0, 0}));  // reaches the tie last
  store_->Record(Entry(2, "Bob", {101, 0, 0}));
  EXPECT_EQ(Column(store_->Top(5), 1), (std::vector<std::string>{"Bob:101", "Ann:100", "Cid:100"}));

  // Two players of the same name are two players: the id decides.
  store_->Record(Entry(4, "Ann", {99, 0, 0}));
  EXPECT_EQ(Column(store_->Top(5), 1), (std::vector<std::string>{"Bob:101", "Ann:100", "Cid:100", "Ann:99"}));
}

TEST_P(ScoreStoreTest, TopFiveOfManyAndEachTypeApart) {
  for (int u = 1; u <= 8; ++u) store_->Record(Entry(u, "P" + std::to_string(u), {u * 10, 100 - u, 0}));
  const Board board = store_->Top(5);
  EXPECT_EQ(Column(board, 1), (std::vector<std::string>{"P8:80", "P7:70", "P6:60", "P5:50", "P4:40"}));
  EXPECT_EQ(Column(board, 2), (std::vector<std::string>{"P1:99", "P2:98", "P3:97", "P4:96", "P5:95"}));
  EXPECT_TRUE(board[2].empty());
}

TEST_P(ScoreStoreTest, ANewNameReplacesTheOldOneEverywhere) {
  // The renaming submission has a score for some, none or all game types;
  // each case's player scores above the ones before, so it leads.
  const std::array<int, 3> renamings[] = {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}};
  for (int user = 1; user <= 4; ++user) {
    SCOPED_TRACE(user);
    store_->Record(Entry(user, "Ann" + std::to_string(user), {100 * user, 200 * user, 300 * user}));
    store_->Record(Entry(user, "Anna" + std::to_string(user), renamings[user - 1]));
    const Board board = store_->Top(5);
    const std::string name = "Anna" + std::to_string(user);
    EXPECT_EQ(Column(board, 1)[0], name + ":" + std::to_string(100 * user));
    EXPECT_EQ(Column(board, 2)[0], name + ":" + std::to_string(200 * user));
    EXPECT_EQ(Column(board, 3)[0], name + ":" + std::to_string(300 * user));
  }
}

TEST_P(ScoreStoreTest, HostileTextIsStoredAsText) {
  const std::string name = "');DROP--{\\%";
  store_->Record(Entry(1, name, {5, 0, 0}));
  store_->Record(Entry(2, "Bob", {4, 0, 0}));
  const Board board = store_->Top(5);
  ASSERT_EQ(board[0].size(), 2u);
  EXPECT_EQ(board[0][0].name, (name + " ").substr(0, 13));
  EXPECT_EQ(board[0][1].score, 4);
}

TEST_P(ScoreStoreTest, ScoresSurviveReopening) {
  store_->Record(Entry(1, "Ann", {2147483647, 1, 0}, {2147483647, 0, 0}));
  store_.reset();
  store_ = db_.Open();
  const Board board = store_->Top(5);
  ASSERT_EQ(board[0].size(), 1u);
  EXPECT_EQ(board[0][0].score, 2147483647);
  EXPECT_EQ(board[0][0].events, 2147483647);
  store_->Record(Entry(2, "Bob", {3, 0, 0}));
  EXPECT_EQ(Column(store_->Top(5), 1), (std::vector<std::string>{"Ann:2147483647", "Bob:3"}));
}

// One transaction for several submissions, some of the same player: the
// result is that of filing them one by one, and the board handed back is
// the one stored.
TEST_P(ScoreStoreTest, ABatchIsFiledAsIfOneByOne) {
  const std::vector<Submission> batch = {
      Entry(1, "Ann", {100, 0, 5}, {1, 0, 1}),
      Entry(2, "Bob", {100, 50, 0}, {2, 2, 0}),
      Entry(1, "Anna", {120, 0, 5}, {3, 0, 9}),  // a rise and a new name; an equal type 3 keeps its events
      Entry(3, "Cid", {120, 0, 0}, {4, 0, 0}),   // ties with Anna, later
      Entry(2, "Bob", {90, 60, 0}, {5, 5, 0}),   // lower in type 1, higher in type 2
  };
  std::vector<const Submission*> pointers;
  for (const Submission& s : batch) pointers.push_back(&s);
  EXPECT_TRUE(store_->RecordBatch({}, 5)[0].empty());
  const Board answered = store_->RecordBatch(pointers, 5);
  const Board stored = store_->Top(5);
  for (const Board& board : {answered, stored}) {
    EXPECT_EQ(Column(board, 1), (std::vector<std::string>{"Anna:120", "Cid:120", "Bob:100"}));
    EXPECT_EQ(Column(board, 2), (std::vector<std::string>{"Bob:60"}));
    EXPECT_EQ(Column(board, 3), (std::vector<std::string>{"Anna:5"}));
    ASSERT_EQ(board[0].size(), 3u);
    EXPECT_EQ(board[0][0].events, 3);
    EXPECT_EQ(board[0][2].events, 2);
    ASSERT_EQ(board[1].size(), 1u);
    EXPECT_EQ(board[1][0].events, 5);
    ASSERT_EQ(board[2].size(), 1u);
    EXPECT_EQ(board[2][0].events, 1);
  }
  EXPECT_TRUE(store_->RecordBatch(pointers, 0)[0].empty());  // places 0 reads nothing
}

// Threads submit at once, several for the same players; every player ends
// with the best that was sent, and two stores on the same database (two
// processes' worth) see one another's scores.
TEST_P(ScoreStoreTest, ConcurrentSubmittersKeepEveryBest) {
  auto second = db_.Open();
  constexpr int kThreads = 6;
  constexpr int kEach = 25;
  constexpr int kPlayers = 9;
  std::mutex mutex;
  std::map<int, int> expected;  // user -> best sent for type 1
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(1234 + t);
      scoreservice::ScoreStore& store = (t % 2) ? *second : *store_;
      for (int i = 0; i < kEach; ++i) {
        const int user = static_cast<int>(random() % kPlayers) + 1;
        const int score = static_cast<int>(random() % 100000) + 1;
        store.Record(Entry(user, "U" + std::to_string(user), {score, 0, 0}));
        if (i % 5 == 0) store.Top(5);
        std::lock_guard<std::mutex> lock(mutex);
        expected[user] = std::max(expected[user], score);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<std::pair<int, int>> ranked;  // (score, user)
  for (const auto& [user, best] : expected) ranked.push_back({best, user});
  std::sort(ranked.rbegin(), ranked.rend());
  std::vector<std::string> want;
  for (std::size_t i = 0; i < ranked.size() && i < 5; ++i) {
    want.push_back("U" + std::to_string(ranked[i].second) + ":" + std::to_string(ranked[i].first));
  }
  EXPECT_EQ(Column(store_->Top(5), 1), want);
  EXPECT_EQ(Column(second->Top(5), 1), want);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreStoreTest, testing::Values(Backend::kSqlite, Backend::kPostgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                           return scoretest::BackendName(info.param);
                         });

TEST(SqliteStore, AnUnusableFileIsAStoreError) {
  EXPECT_THROW(scoreservice::OpenSqliteStore("/nonexistent/folder/scores.sqlite"), scoreservice::StoreError);
}

TEST(PostgresStore, AnUnreachableServerIsAStoreErrorWithoutThePassword) {
  try {
    scoreservice::OpenPostgresStore("host=/nonexistent-socket-folder user=quel password=s3cret connect_timeout=2", 1);
    FAIL() << "no error";
  } catch (const scoreservice::StoreError& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
  }
}

}  // namespace
