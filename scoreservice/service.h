// The request logic of the score service, apart from the HTTP server so
// that tests can call it directly: one GET target in, one status and plain
// text out. Called by the HTTP server's request threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "scoreservice/group_commit.h"
#include "scoreservice/store.h"
#include "scoreservice/submission.h"

namespace scoreservice {

struct Reply {
  int status = 200;  // 200 with the online tables, 400 refused, 503 storage failed
  std::string body;  // "OnlineScores{..." or a one-line error text
};

class ScoreService {
 public:
  // `onStoreError` (may be empty) hears the text of every storage failure.
  // A busy writer waits up to `gather` for more submissions, or until
  // `enough` wait (see GroupCommit).
  ScoreService(ScoreStore& store, const PayloadRules& rules,
               std::function<void(const std::string&)> onStoreError = {}, std::chrono::microseconds gather = {},
               std::size_t enough = 1)
      : commit_(store, kPlaces, gather, enough), rules_(rules), onStoreError_(std::move(onStoreError)) {}

  // Parses and checks the raw target; a valid kind-0 submission is filed
  // (with the others waiting at the same moment, in one transaction), then
  // every valid request gets the tables as they stand after it. A refused
  // one stores nothing.
  Reply HandleScores(std::string_view target);

 private:
  GroupCommit commit_;
  const PayloadRules rules_;
  const std::function<void(const std::string&)> onStoreError_;
};

}  // namespace scoreservice
