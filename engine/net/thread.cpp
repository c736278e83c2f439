// Worker threads (see thread.h).
#include "engine/net/thread.h"

#include <system_error>  // std::thread reports a failed start as system_error
#include <thread>

#include "engine/host/runtime.h"

void BBThread::Start() {
  if (running_.load(std::memory_order_acquire) == kRunning) return;
  result_.reset();
  running_.store(kRunning, std::memory_order_release);
  // The worker's copy keeps a shared-owned object alive until the worker finishes; it is empty
  // when no shared_ptr owns the object.
  std::shared_ptr<BBThread> self = weak_from_this().lock();
  try {
    std::thread([this, self] {
      Run__UNSAFE__();
      // This release store pairs with the acquire load in IsRunning, so a result set by the worker
      // is visible once IsRunning turns false.
      running_.store(kFinished, std::memory_order_release);
    }).detach();
  } catch (const std::system_error&) {
    bbPrint("CreateThread failed!");
    bbExitProcess(-1);
  }
}

bool BBThread::IsRunning() { return running_.load(std::memory_order_acquire) == kRunning; }

std::shared_ptr<void> BBThread::Result() { return result_; }

void BBThread::SetResult(std::shared_ptr<void> result) { result_ = std::move(result); }

void BBThread::Run__UNSAFE__() {}
