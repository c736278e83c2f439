// Group commit of submissions: the threads that wait while one batch is
// written go together into the next transaction, each is answered with a
// board that holds its own write, a failed transaction fails every waiter
// of its batch and nobody else, and nobody is answered before the commit.
// First against a store that can be held mid-transaction or made to fail,
// then against both real backends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "score_test_util.h"
#include "scoreservice/group_commit.h"
#include "scoreservice/store.h"

namespace {

using scoreservice::Board;
using scoreservice::GroupCommit;
using scoreservice::Place;
using scoreservice::StoreError;
using scoreservice::Submission;
using scoretest::Backend;
using scoretest::UserId;

Submission Entry(int user, int score) {
  Submission s;
  s.userId = UserId(user);
  s.name = ("U" + std::to_string(user) + std::string(13, ' ')).substr(0, 13);
  s.gameNumber = scoretest::kGame;
  s.best = {score, 0, 0};
  return s;
}

// The score of `user` in game type 1 of `board`, or -1 when not listed.
int ScoreOf(const Board& board, int user) {
  const std::string name = ("U" + std::to_string(user) + std::string(13, ' ')).substr(0, 13);
  for (const Place& place : board[0]) {
    if (place.name == name) return place.score;
  }
  return -1;
}

// Waits up to 10 s for `done`; false when it never came.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A store in memory whose transactions can be held open (Hold/Release)
// and whose next transaction can be made to fail; it notes every batch.
class HeldStore final : public scoreservice::ScoreStore {
 public:
  Board RecordBatch(std::span<const Submission* const> batch, int places) override {
    std::unique_lock<std::mutex> lock(mutex_);
    batches_.push_back(batch.size());
    released_.wait(lock, [&] { return !held_; });
    if (batches_.size() - 1 == failing_) throw StoreError("disk full");
    for (const Submission* s : batch) {
      Submission& best = best_[s->userId];
      if (s->best[0] > best.best[0]) best = *s;
    }
    return BoardLocked(places);
  }
  Board Top(int places) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++tops_;
    return BoardLocked(places);
  }

  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  // The batch of index `index` (0 = the first) will fail.
  void FailBatch(std::size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_ = index;
  }
  std::vector<std::size_t> Batches() {
    std::lock_guard<std::mutex> lock(mutex_);
    return batches_;
  }
  int Tops() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tops_;
  }

 private:
  Board BoardLocked(int places) const {
    Board board;
    for (const auto& [id, best] : best_) {
      board[0].push_back(Place{best.name, best.best[0], 0});
    }
    std::stable_sort(board[0].begin(), board[0].end(),
                     [](const Place& a, const Place& b) { return a.score > b.score; });
    if (board[0].size() > static_cast<std::size_t>(places)) board[0].resize(static_cast<std::size_t>(places));
    return board;
  }

  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::size_t failing_ = SIZE_MAX;     // the index of the batch that fails
  int tops_ = 0;
  std::vector<std::size_t> batches_;   // the size of every batch, in order
  std::map<std::string, Submission> best_;  // user id -> best submission
};

constexpr int kAll = 1000;  // places enough for every player of a test

// One request thread: submits (or only asks, with user 0) and keeps the answer.
struct Request {
  Request() = default;
  Request(int user, int score) : user(user), score(score) {}

  int user = 0;   // 0: asks for the board only
  int score = 0;
  std::shared_ptr<const Board> board;
  bool failed = false;
  std::atomic<bool> returned{false};
  std::thread thread;

  void Start(GroupCommit& commit) {
    thread = std::thread([this, &commit] {
      const Submission submission = Entry(user, score);
      try {
        board = commit.Submit(user ? &submission : nullptr);
      } catch (const StoreError& error) {
        failed = std::string(error.what()) == "disk full";
      }
      returned = true;
    });
  }
};

// `count` submitters, users from `user` with scores from `score` (one more
// each); with `boardOnly`, one more request that only asks for the board.
std::vector<Request> Submitters(int count, int user, int score, bool boardOnly = false) {
  std::vector<Request> requests(count + (boardOnly ? 1 : 0));
  for (int i = 0; i < count; ++i) {
    requests[i].user = user + i;
    requests[i].score = score + i;
  }
  return requests;
}

void JoinAll(Request& first, std::vector<Request>& others) {
  first.thread.join();
  for (Request& r : others) r.thread.join();
}

// Holds the store while `first` is being written and queues `others`
// behind it; the store is still held when this returns.
void QueueBehindAHeldWrite(HeldStore& store, GroupCommit& commit, Request& first, std::vector<Request>& others) {
  const std::size_t before = store.Batches().size();
  store.Hold();
  first.Start(commit);
  ASSERT_TRUE(WaitFor([&] { return store.Batches().size() == before + 1; }));
  for (Request& r : others) r.Start(commit);
  ASSERT_TRUE(WaitFor([&] { return commit.Waiting() == others.size(); }));
}

TEST(GroupCommit, WaitersGoTogetherIntoOneTransactionAndEachSeesItsOwnWrite) {
  HeldStore store;
  GroupCommit commit(store, kAll);
  Request first(1, 5);
  std::vector<Request> others = Submitters(6, 10, 100, true);  // others[6] only asks for the board
  QueueBehindAHeldWrite(store, commit, first, others);
  // Nobody is answered while the transaction holding their write is open.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(first.returned);
  for (const Request& r : others) EXPECT_FALSE(r.returned);

  store.Release();
  JoinAll(first, others);

  EXPECT_EQ(store.Batches(), (std::vector<std::size_t>{1, 6}));
  EXPECT_EQ(store.Tops(), 0);  // the board-only request rode along with the batch
  ASSERT_TRUE(first.board);
  EXPECT_EQ(ScoreOf(*first.board, 1), 5);
  for (const Request& r : others) {
    ASSERT_TRUE(r.board) << r.user;
    EXPECT_EQ(ScoreOf(*r.board, 1), 5) << r.user;
    if (r.user) {
      EXPECT_EQ(ScoreOf(*r.board, r.user), r.score) << r.user;
    }
  }
  EXPECT_EQ(others[6].board->at(0).size(), 7u);
}

TEST(GroupCommit, AFailedTransactionFailsEveryWaiterOfItsBatchAndNoOtherOne) {
  // The held first batch fails, or the batch of those who waited behind it.
  for (const std::size_t failing : {0u, 1u}) {
    SCOPED_TRACE(failing);
    HeldStore store;
    GroupCommit commit(store, kAll);
    Request first(1, 5);
    std::vector<Request> others = Submitters(4, 10, 100, true);  // others[4] only asks for the board
    QueueBehindAHeldWrite(store, commit, first, others);
    store.FailBatch(failing);
    store.Release();
    JoinAll(first, others);

    EXPECT_EQ(store.Batches(), (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(first.failed, failing == 0);
    EXPECT_EQ(first.board == nullptr, failing == 0);
    for (const Request& r : others) {
      EXPECT_EQ(r.failed, failing == 1) << r.user;
      EXPECT_EQ(r.board == nullptr, failing == 1) << r.user;
      if (r.board && r.user) {
        EXPECT_EQ(ScoreOf(*r.board, r.user), r.score) << r.user;
      }
    }

    // The failure does not stick, and the failed batch stored nothing.
    const Submission later = Entry(30, 300);
    const std::shared_ptr<const Board> board = commit.Submit(&later);
    EXPECT_EQ(ScoreOf(*board, 30), 300);
    EXPECT_EQ(ScoreOf(*board, 1), failing == 0 ? -1 : 5);
    EXPECT_EQ(ScoreOf(*board, 10), failing == 1 ? -1 : 100);
  }
}

// A busy writer waits for more submissions until enough wait (or its time
// is up); a lone submission is written at once.
TEST(GroupCommit, ABusyWriterGathersUntilEnoughWaitAndALoneOneNever) {
  HeldStore store;
  GroupCommit commit(store, kAll, std::chrono::seconds(60), 3);
  const auto start = std::chrono::steady_clock::now();
  const Submission lone = Entry(1, 5);
  EXPECT_EQ(ScoreOf(*commit.Submit(&lone), 1), 5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

  Request first(2, 6);
  std::vector<Request> others = Submitters(2, 3, 7);
  QueueBehindAHeldWrite(store, commit, first, others);
  store.Release();
  first.thread.join();
  // The next writer found others waiting: it waits for a third.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(store.Batches(), (std::vector<std::size_t>{1, 1}));
  const auto third_start = std::chrono::steady_clock::now();
  Request third(5, 9);
  third.Start(commit);
  for (Request& r : others) r.thread.join();
  third.thread.join();
  EXPECT_LT(std::chrono::steady_clock::now() - third_start, std::chrono::seconds(30));  // not the 60 s
  EXPECT_EQ(store.Batches(), (std::vector<std::size_t>{1, 1, 3}));
  ASSERT_TRUE(third.board);
  EXPECT_EQ(ScoreOf(*third.board, 3), 7);
  EXPECT_EQ(ScoreOf(*third.board, 5), 9);
}

TEST(GroupCommit, ABusyWriterWaitsNoLongerThanItsTime) {
  HeldStore store;
  GroupCommit commit(store, kAll, std::chrono::milliseconds(30), 100);
  Request first(2, 6);
  std::vector<Request> others = Submitters(2, 3, 7);
  QueueBehindAHeldWrite(store, commit, first, others);
  store.Release();
  JoinAll(first, others);  // without the limit they would wait for 100
  EXPECT_EQ(store.Batches(), (std::vector<std::size_t>{1, 2}));
  for (const Request& r : others) EXPECT_EQ(ScoreOf(*r.board, r.user), r.score);
}

// The real backends through group commit: many threads at once, every
// answer holds its own write, and every write is there afterwards.
class GroupCommitStoreTest : public testing::TestWithParam<Backend> {};

TEST_P(GroupCommitStoreTest, ConcurrentSubmittersAreAllFiledAndSeeTheirOwnWrite) {
  scoretest::FreshDatabase db(GetParam());
  ASSERT_TRUE(db.ready());
  const std::unique_ptr<scoreservice::ScoreStore> store = db.Open();
  GroupCommit commit(*store, kAll);
  constexpr int kThreads = 8;
  constexpr int kEach = 15;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const int user = 1 + t * kEach + i;
        const Submission submission = Entry(user, user * 3);
        if (ScoreOf(*commit.Submit(&submission), user) != user * 3) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << t;
  const Board board = store->Top(kAll);
  ASSERT_EQ(board[0].size(), static_cast<std::size_t>(kThreads * kEach));
  for (int user = 1; user <= kThreads * kEach; ++user) EXPECT_EQ(ScoreOf(board, user), user * 3) << user;
}

INSTANTIATE_TEST_SUITE_P(Backends, GroupCommitStoreTest, testing::Values(Backend::kSqlite, Backend::kPostgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                           return scoretest::BackendName(info.param);
                         });

}  // namespace
