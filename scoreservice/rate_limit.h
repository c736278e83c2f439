// A per-address rate limit: each client address has a bucket of `burst`
// requests that refills at `perMinute` requests a minute. Called by every
// request thread before anything else is read; thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scoreservice {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // perMinute 0 turns the limit off. At most `maxAddresses` buckets are
  // kept: when the table is full, buckets that have refilled are dropped,
  // and if none has, all are (a flood of addresses then gets a fresh start
  // rather than growing memory without end).
  RateLimiter(int perMinute, int burst, std::size_t maxAddresses = 65536);

  // True when the address may make one more request at `now` (and takes a
  // token for it); false when its bucket is empty.
  bool Allow(const std::string& address, Clock::time_point now);

  std::size_t TrackedAddresses();

 private:
  struct Bucket {
    double tokens = 0;           // requests left, 0..burst_
    Clock::time_point updated;  // when tokens was last refilled
  };

  double Refilled(const Bucket& bucket, Clock::time_point now) const;

  const double perSecond_;    // refill rate
  const double burst_;        // bucket size
  const std::size_t maxAddresses_;
  std::mutex mutex_;          // guards buckets_
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace scoreservice
