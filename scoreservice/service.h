// The request logic of the score service, apart from the HTTP server so
// that tests can call it directly: one GET target in, one status and plain
// text out. Called by the HTTP server's request threads at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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
  ScoreService(ScoreStore& store, const PayloadRules& rules,
               std::function<void(const std::string&)> onStoreError = {})
      : store_(store), rules_(rules), onStoreError_(std::move(onStoreError)) {}

  // Parses and checks the raw target; a valid kind-0 submission is filed,
  // then every valid request gets the current tables. A refused one stores
  // nothing.
  Reply HandleScores(std::string_view target);

 private:
  ScoreStore& store_;
  const PayloadRules rules_;
  const std::function<void(const std::string&)> onStoreError_;
};

}  // namespace scoreservice
