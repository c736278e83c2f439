// Group commit of submissions (see group_commit.h).
#include "scoreservice/group_commit.h"

#include <exception>  // std::exception, caught from any store

namespace scoreservice {

std::shared_ptr<const Board> GroupCommit::Submit(const Submission* submission) {
  Waiter me;
  me.submission = submission;
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.push_back(&me);
  if (gatherer_ && queue_.size() >= enough_) gatherer_->wake.notify_one();
  if (writing_) {
    // Each waiter is woken on its own (not all at once): by the writer of
    // its batch with the answer, or by the writer before it with the
    // writing of the next batch.
    me.wake.wait(lock, [&] { return me.answered || me.writes; });
  } else {
    writing_ = true;
    me.writes = true;
  }
  if (!me.answered) {
    if (gather_.count() > 0 && (queue_.size() > 1 || lastBatch_ > 1)) {
      gatherer_ = &me;
      me.wake.wait_for(lock, gather_, [&] { return queue_.size() >= enough_; });
      gatherer_ = nullptr;
    }
    std::vector<Waiter*> batch;
    batch.swap(queue_);  // this thread's own entry included
    lastBatch_ = batch.size();
    lock.unlock();
    Write(batch);
    lock.lock();
  }
  if (me.error) throw StoreError(*me.error);
  return me.board;
}

void GroupCommit::Write(const std::vector<Waiter*>& batch) {
  std::shared_ptr<const Board> board;
  std::optional<std::string> error;
  // Whatever goes wrong is caught: every waiter must hear an answer.
  try {
    std::vector<const Submission*> submissions;
    submissions.reserve(batch.size());
    for (const Waiter* waiter : batch) {
      if (waiter->submission) submissions.push_back(waiter->submission);
    }
    if (submissions.empty()) {
      board = std::make_shared<const Board>(store_.Top(places_));
    } else {
      board = std::make_shared<const Board>(store_.RecordBatch(submissions, places_));
    }
  } catch (const std::exception& failure) {
    error = failure.what();
  } catch (...) {
    error = "score storage: an unknown failure";
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (Waiter* waiter : batch) {
    waiter->board = board;
    waiter->error = error;
    waiter->answered = true;
    // Notified under the lock: once it sees `answered` the waiter returns
    // and its condition variable is gone.
    waiter->wake.notify_one();
  }
  if (queue_.empty()) {
    writing_ = false;
  } else {
    queue_.front()->writes = true;
    queue_.front()->wake.notify_one();
  }
}

std::size_t GroupCommit::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace scoreservice
