// Worker threads: BBThread runs its Run__UNSAFE__ once on a detached
// operating-system thread. The async operation queues are its main users.
// Start, IsRunning and Result are called on the main thread; Run__UNSAFE__
// and SetResult on the worker.
#pragma once

#include <atomic>  // running is written by both threads
#include <memory>  // the worker keeps a shared reference to its thread object

class BBThread : public std::enable_shared_from_this<BBThread> {
 public:
  static constexpr int kNeverStarted = 0;
  static constexpr int kRunning = 1;
  static constexpr int kFinished = 2;

  BBThread() = default;
  virtual ~BBThread() = default;
  BBThread(const BBThread&) = delete;
  BBThread& operator=(const BBThread&) = delete;

  // Does nothing while running. Otherwise clears the result and starts a
  // detached thread that runs Run__UNSAFE__ and then marks the thread
  // finished. A shared-owned thread object is kept alive by its worker.
  // When the operating system cannot start a thread, prints
  // "CreateThread failed!" and ends the process with exit status -1.
  virtual void Start();
  virtual bool IsRunning();
  // The result is published by the worker's finish: read it once IsRunning
  // has turned false.
  virtual std::shared_ptr<void> Result();
  virtual void SetResult(std::shared_ptr<void> result);
  // The worker's work; nothing unless overridden.
  virtual void Run__UNSAFE__();

 protected:
  std::atomic<int> running_{kNeverStarted};  // kNeverStarted/kRunning by the main thread, kFinished by the worker
  std::shared_ptr<void> result_;             // cleared by Start, set by the worker
};

class Thread : public BBThread {};
