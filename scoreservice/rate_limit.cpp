// The per-address rate limit (see rate_limit.h).
#include "scoreservice/rate_limit.h"

#include <algorithm>  // std::min, std::max

namespace scoreservice {

// A negative perMinute counts as 0, which turns the limit off; burst and maxAddresses are raised
// to at least 1. For example, perMinute 30 gives perSecond_ 0.5.
RateLimiter::RateLimiter(int perMinute, int burst, std::size_t maxAddresses)
    : perSecond_(std::max(perMinute, 0) / 60.0),
      burst_(std::max(burst, 1)),
      maxAddresses_(std::max<std::size_t>(maxAddresses, 1)) {}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  // Negative elapsed time adds nothing. For example, 0.2 tokens after 3 seconds at 0.5 a second
  // gives 1.7, capped at burst_.
  return std::min(burst_, bucket.tokens + std::max(seconds, 0.0) * perSecond_);
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) {
      // A bucket that has refilled to burst_ is the same as a new one, so dropping it changes no
      // later answer.
      std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, now) >= burst_; });
      if (buckets_.size() >= maxAddresses_) buckets_.clear();
    }
    it = buckets_.emplace(address, Bucket{burst_, now}).first;
  }
  Bucket& bucket = it->second;
  bucket.tokens = Refilled(bucket, now);
  bucket.updated = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::TrackedAddresses() {
  std::lock_guard<std::mutex> lock(mutex_);
  return buckets_.size();
}

}  // namespace scoreservice
