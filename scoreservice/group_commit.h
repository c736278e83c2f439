// Group commit: the request threads of one process hand their submissions
// to whichever of them is writing, and the store files everything that
// queued up meanwhile in ONE transaction, which a batch pays once instead
// of once per submission.
//
// There is no writer thread of its own. A request thread that finds nobody
// writing becomes the writer: it takes every queued submission (its own
// included), files them with ScoreStore::RecordBatch, reads the board once,
// answers every waiter of the batch, and returns with its own answer. The
// threads that queued while it wrote wait; when it is done, it hands the
// writing to the first of them, which takes the next batch.
//
// When the service is busy (others are already waiting, or the last batch
// held more than one submission) the writer may first wait up to `gather`
// for more submissions to join, or until `enough` wait, like a database's
// commit delay: latency for less writing (off unless `gather` is given).
// A lone submission is always written at once.
//
//   thread A: Submit -> nobody writes: A writes [A] ........ answers A
//   thread B:   Submit -> A writes: B queues ..... wakes: B writes [B C D]
//   thread C:     Submit -> queues ............... answered by B
//   thread D:       Submit -> queues ............. answered by B
//
// Nobody is answered before the transaction that holds their submission
// committed; a failed transaction answers every waiter of its batch with
// the failure. Called by the HTTP server's request threads at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scoreservice/store.h"

namespace scoreservice {

class GroupCommit {
 public:
  // `places` per game type are read for the answers; a busy writer waits up
  // to `gather` for more submissions, or until `enough` are waiting.
  GroupCommit(ScoreStore& store, int places, std::chrono::microseconds gather = {}, std::size_t enough = 1)
      : store_(store), places_(places), gather_(gather), enough_(enough) {}
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Files `submission` (nullptr: nothing to file, only the board is wanted)
  // together with whatever else is waiting, and returns the board read
  // right after the transaction that holds it. Blocks until then. Throws
  // StoreError when that transaction failed (each waiter its own, with the
  // text of what the store threw).
  std::shared_ptr<const Board> Submit(const Submission* submission);

  // Submissions queued and not yet taken by a writer (for tests).
  std::size_t Waiting() const;

 private:
  // One request thread's place in the queue; lives on that thread's stack
  // until it is answered. Its fields are written under mutex_.
  struct Waiter {
    const Submission* submission = nullptr;  // nullptr: only the board
    bool answered = false;                   // board or error is set
    bool writes = false;                     // handed the writing of the next batch
    std::shared_ptr<const Board> board;      // the answer on success
    std::optional<std::string> error;        // the failure's text otherwise
    std::condition_variable wake;            // signalled when answered or handed the writing
  };

  // Files one batch (taken from the queue by the calling thread, which is
  // the writer), answers every waiter in it and hands the writing on to the
  // first of the queue, if any.
  void Write(const std::vector<Waiter*>& batch);

  ScoreStore& store_;
  const int places_;
  const std::chrono::microseconds gather_;  // longest wait of a busy writer for more
  const std::size_t enough_;                // a waiting writer starts when this many wait
  mutable std::mutex mutex_;                // guards everything below and the waiters' fields
  std::vector<Waiter*> queue_;              // waiting for the next batch, in arrival order
  bool writing_ = false;                    // a thread writes a batch or has been handed the next one
  Waiter* gatherer_ = nullptr;              // the writer while it waits for more, else nullptr
  std::size_t lastBatch_ = 0;               // waiters in the batch written last
};

}  // namespace scoreservice
